// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/screen_state.h"

#include "kit/text_translator.h"
#include "kit/error_message.h"

QString screenErrorText(const CustomException *failure)
{
    if (!failure)
        return {};
    const TextTranslator &translator = TextTranslator::current();
    QString text = translator.tr(ErrorUtils::getErrorMessage(failure));
    if (const auto detail = ErrorUtils::getErrorDetail(failure))
        text += QLatin1Char('\n') + translator.tr(detail->key, detail->arguments); // a sentence of its own
    return text;
}

QString ScreenState::errorText() const
{
    return screenErrorText(exception.get());
}
