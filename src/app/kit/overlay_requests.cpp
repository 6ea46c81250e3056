// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/overlay_requests.h"

#include "kit/text_translator.h"
#include "core/utils/logging.h"

#include <QCoroSignal>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>

// Carries questions to whatever view is connected to the overlay's signals, and brings the answers
// back. A request object holds the texts and the outcome: confirm() passes it to a script
// callback, ConfirmDialog::show() returns it from a coroutine, and a PIN sheet runs one of two
// callbacks. Each path checks that a view is connected, since otherwise nobody would answer.
// Requests are owned by C++ and go away through deleteLater() once settled, so a view must not
// hold on to one after that.
ConfirmRequest::ConfirmRequest(QString title, QString content, QString cancelText, QString confirmText,
                               bool hideCancel, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_content(std::move(content))
    , m_cancelText(std::move(cancelText))
    , m_confirmText(std::move(confirmText))
    , m_hideCancel(hideCancel)
{
}

void ConfirmRequest::answer(const QVariant &result)
{
    // The first answer wins; a second signal would run the script callback again.
    if (m_answered)
        return;
    m_answered = true;
    // Only a real bool counts as a choice. Anything else, such as an invalid variant, leaves
    // m_result untouched, which keeps a dismissal distinct from a "no".
    if (result.typeId() == QMetaType::Bool)
        m_result = result.toBool();
    Q_EMIT answeredChanged();
}

PinSheetRequest::PinSheetRequest(QString title, QString subtitle, QString errorText, QString expectedCode,
                                 std::function<void()> onSuccess, std::function<void()> onPop, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_errorText(std::move(errorText))
    , m_expected(std::move(expectedCode))
    , m_onSuccess(std::move(onSuccess))
    , m_onPop(std::move(onPop))
{
}

bool PinSheetRequest::verify(const QString &code)
{
    if (m_finished)
        return false;
    // Each attempt overwrites m_succeeded, so finish() goes by the last one. An expected code
    // whose length is not kCodeLength can never match.
    m_succeeded = code.size() == kCodeLength && code == m_expected;
    return m_succeeded;
}

void PinSheetRequest::finish()
{
    if (m_finished)
        return;
    // Set before the callbacks run, so that a callback reaching finish() again returns at once.
    m_finished = true;
    // Take the callbacks out first: either may open another sheet.
    auto onSuccess = std::move(m_onSuccess);
    auto onPop = std::move(m_onPop);
    m_expected.clear();
    // At most one callback runs: onSuccess after a matching code, otherwise onPop.
    if (m_succeeded) {
        if (onSuccess)
            onSuccess();
    } else if (onPop) {
        onPop();
    }
    // Deferred, because the caller may still be using the request when this returns.
    deleteLater();
}

bool OverlayRequests::hasConfirmView() const
{
    // Any connection to the signal counts as a view. isSignalConnected() is protected in QObject,
    // so ConfirmDialog has to ask through this method.
    return isSignalConnected(QMetaMethod::fromSignal(&OverlayRequests::confirmRequested));
}

bool OverlayRequests::hasPinSheetView() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&OverlayRequests::pinSheetRequested));
}

void OverlayRequests::confirm(const QString &content, const QString &title, const QVariantMap &options,
                              const QJSValue &callback)
{
    // A missing option reads as an empty string or false; makeRequest() then puts the default
    // label in place of an empty one.
    ConfirmDialogOptions opts;
    opts.cancelText = options.value(QStringLiteral("cancelText")).toString();
    opts.confirmText = options.value(QStringLiteral("confirmText")).toString();
    opts.hideCancelButton = options.value(QStringLiteral("hideCancelButton")).toBool();
    ConfirmRequest *request = ConfirmDialog::makeRequest(content, title, opts);
    // Connected before anything can answer, since the branch without a view answers right below
    // and the callback must run there too.
    connect(request, &ConfirmRequest::answeredChanged, this, [request, callback]() mutable {
        const auto result = request->result();
        // The callback gets true, false, or null when no choice was made.
        if (callback.isCallable())
            callback.call({result ? QJSValue(*result) : QJSValue(QJSValue::NullValue)});
        request->deleteLater();
    });
    if (!hasConfirmView()) {
        qCWarning(lcUi) << "Confirmation asked with no overlay on screen";
        // Answering with nothing calls the callback with null and lets the handler above delete
        // the request.
        request->answer({});
        return;
    }
    Q_EMIT confirmRequested(request);
}

ConfirmRequest *ConfirmDialog::makeRequest(const QString &content, const QString &title,
                                           const ConfirmDialogOptions &options)
{
    // Title, content and button labels all pass through the translator, so callers hand over text
    // keys; only the content takes arguments.
    const TextTranslator &t = TextTranslator::current();
    const QString cancel = options.cancelText.isEmpty() ? QStringLiteral("miscellaneous.buttons.cancel") : options.cancelText;
    const QString confirm = options.confirmText.isEmpty() ? QStringLiteral("miscellaneous.buttons.save") : options.confirmText;
    auto *request = new ConfirmRequest(t.tr(title), t.tr(content, options.contentArgs), t.tr(cancel), t.tr(confirm),
                                       options.hideCancelButton, &OverlayRequests::instance());
    // Tells the QML engine that C++ deletes the request, so its garbage collector leaves it alone
    // once the signal has handed it over.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    return request;
}

QCoro::Task<std::optional<bool>> ConfirmDialog::show(const QString &content, const QString &title,
                                                     ConfirmDialogOptions options)
{
    // The pointer turns null if the request is destroyed while the coroutine is suspended.
    // `content` and `title` are references that may dangle after the first co_await, so they are
    // read only here.
    QPointer<ConfirmRequest> request = makeRequest(content, title, options);
    OverlayRequests &overlay = OverlayRequests::instance();
    if (!overlay.hasConfirmView()) {
        qCWarning(lcUi) << "Confirmation asked with no overlay on screen";
        request->deleteLater();
        co_return std::nullopt;
    }
    Q_EMIT overlay.confirmRequested(request);
    // A view may answer while the signal is still being emitted. Waiting then would be for a
    // signal that has already fired, and the coroutine would not resume.
    if (request && !request->isAnswered())
        co_await qCoro(request.data(), &ConfirmRequest::answeredChanged);
    if (!request)
        co_return std::nullopt;
    // Copied out before the request is given up for deletion.
    const auto result = request->result();
    request->deleteLater();
    co_return result;
}

void PasswordBottomSheet::show(const QString &errorText, std::function<void()> onSuccess, const QString &expectedCode,
                               const QString &subtitle, const QString &title, std::function<void()> onPop)
{
    auto *request = new PinSheetRequest(title, subtitle, errorText, expectedCode, std::move(onSuccess),
                                        std::move(onPop), &OverlayRequests::instance());
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    OverlayRequests &overlay = OverlayRequests::instance();
    if (!overlay.hasPinSheetView()) {
        qCWarning(lcUi) << "PIN sheet asked with no overlay on screen";
        // With no view, finish() runs its callback before show() returns, so a caller must be
        // ready for that.
        request->finish();
        return;
    }
    Q_EMIT overlay.pinSheetRequested(request);
}

PasswordBottomSheet::Texts PasswordBottomSheet::texts(PinSheetCode code)
{
    struct Keys {
        const char *title;
        const char *subtitle;
        const char *error;
    };
    // The switch has no default, so a compiler can warn about a new enumerator. memoryPassword
    // leaves it by break to share the final return, which also covers a value outside the
    // enumeration.
    const Keys keys = [code]() -> Keys {
        switch (code) {
        case PinSheetCode::boardPassword:
            return {"core.presentation.widgets.password_bottom_sheet.board_password.title",
                    "core.presentation.widgets.password_bottom_sheet.board_password.subtitle",
                    "core.presentation.widgets.password_bottom_sheet.board_password.error"};
        case PinSheetCode::advancedModeCode:
            return {"core.presentation.widgets.password_bottom_sheet.advanced_mode_code.title",
                    "core.presentation.widgets.password_bottom_sheet.advanced_mode_code.subtitle",
                    "core.presentation.widgets.password_bottom_sheet.advanced_mode_code.error"};
        case PinSheetCode::memoryPassword:
            break;
        }
        return {"core.presentation.widgets.password_bottom_sheet.memory_password.title",
                "core.presentation.widgets.password_bottom_sheet.memory_password.subtitle",
                "core.presentation.widgets.password_bottom_sheet.memory_password.error"};
    }();
    const TextTranslator &t = TextTranslator::current();
    return {t.tr(QString::fromLatin1(keys.title)), t.tr(QString::fromLatin1(keys.subtitle)),
            t.tr(QString::fromLatin1(keys.error))};
}

void PasswordBottomSheet::show(PinSheetCode code, std::function<void()> onSuccess, const QString &expectedCode,
                               std::function<void()> onPop)
{
    // The overload called next takes the error text first and the title after the subtitle. All
    // are strings, so a swapped pair would still compile.
    const Texts shown = texts(code);
    show(shown.error, std::move(onSuccess), expectedCode, shown.subtitle, shown.title, std::move(onPop));
}
