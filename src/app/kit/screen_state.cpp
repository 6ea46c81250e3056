// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/screen_state.h"

#include "kit/text_translator.h"
#include "kit/error_message.h"
#include "kit/custom_toast.h"

QString screenErrorText(const CustomException *failure)
{
    if (!failure)
        return {};
    const TextTranslator &translator = TextTranslator::current();
    const QString message = ErrorUtils::getErrorMessage(failure);
    const auto detail = ErrorUtils::getErrorDetail(failure);
    if (!detail)
        return translator.tr(message);
    // A failure the program could not classify but whose cause it names (the
    // server's error 500) is told by that cause alone: "an unexpected error"
    // above it would say less, and first.
    const QString cause = translator.tr(detail->key, detail->arguments);
    if (message == UnknownFailure().toString())
        return cause;
    return translator.tr(message) + QLatin1Char('\n') + cause; // a sentence of its own
}

bool screenErrorNamesPath(const CustomException *failure)
{
    const auto detail = ErrorUtils::getErrorDetail(failure);
    return detail && detail->arguments.contains(QStringLiteral("path"));
}

QString ScreenState::errorText() const
{
    return screenErrorText(exception.get());
}

int ScreenState::errorLifetime() const
{
    return screenErrorNamesPath(exception.get()) ? CustomToast::UntilDismissed : CustomToast::Timed;
}
