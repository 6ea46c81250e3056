// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/qml_singleton.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

/// One open confirmation dialog: the translated texts, and the answer the
/// view gives back: true (confirm), false (cancel), or nothing (dismissed).
class ConfirmRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ConfirmDialog::show")
    Q_PROPERTY(QString title MEMBER m_title CONSTANT)
    Q_PROPERTY(QString content MEMBER m_content CONSTANT)
    Q_PROPERTY(QString cancelText MEMBER m_cancelText CONSTANT)
    Q_PROPERTY(QString confirmText MEMBER m_confirmText CONSTANT)
    Q_PROPERTY(bool hideCancelButton MEMBER m_hideCancel CONSTANT)
    Q_PROPERTY(bool answered READ isAnswered NOTIFY answeredChanged)

public:
    ConfirmRequest(QString title, QString content, QString cancelText, QString confirmText, bool hideCancel,
                   QObject *parent = nullptr);

    /// The view's answer: a boolean for a button, anything else for a
    /// dismissal. Only the first answer counts.
    Q_INVOKABLE void answer(const QVariant &result);
    [[nodiscard]] bool isAnswered() const { return m_answered; }
    [[nodiscard]] std::optional<bool> result() const { return m_result; }

Q_SIGNALS:
    void answeredChanged();

private:
    QString m_title, m_content, m_cancelText, m_confirmText;
    bool m_hideCancel;
    bool m_answered = false;
    std::optional<bool> m_result;
};

/// One open PIN sheet. The expected code stays on this side: the view hands
/// each complete entry to verify() and tells finish() when the sheet has
/// closed, however it closed; the request then runs exactly one of the two
/// callbacks.
class PinSheetRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by PasswordBottomSheet::show")
    Q_PROPERTY(QString title MEMBER m_title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER m_subtitle CONSTANT)
    Q_PROPERTY(QString errorText MEMBER m_errorText CONSTANT)
    Q_PROPERTY(int codeLength READ codeLength CONSTANT)

public:
    static constexpr int kCodeLength = 6;

    PinSheetRequest(QString title, QString subtitle, QString errorText, QString expectedCode,
                    std::function<void()> onSuccess, std::function<void()> onPop, QObject *parent = nullptr);

    [[nodiscard]] int codeLength() const { return kCodeLength; }
    /// Whether `code` equals the expected code exactly (case-sensitive).
    /// A match marks the sheet as succeeded; the view then closes it.
    Q_INVOKABLE bool verify(const QString &code);
    /// The sheet has closed: runs the success action after a match, onPop
    /// otherwise. Later calls do nothing.
    Q_INVOKABLE void finish();
    [[nodiscard]] bool succeeded() const { return m_succeeded; }
    [[nodiscard]] bool isFinished() const { return m_finished; }

private:
    QString m_title, m_subtitle, m_errorText, m_expected;
    std::function<void()> m_onSuccess, m_onPop;
    bool m_succeeded = false;
    bool m_finished = false;
};

/// The hand-over between the C++ side that asks for a dialog or a sheet and
/// the application overlay (AppOverlay.qml) that shows it.
class OverlayRequests : public QObject, public QmlSingleton<OverlayRequests> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:

    /// Whether a view listens (an overlay is on screen).
    [[nodiscard]] bool hasConfirmView() const;
    [[nodiscard]] bool hasPinSheetView() const;

    /// QML entry of ConfirmDialog::show: `callback(result)` receives true,
    /// false or null. `options`: cancelText, confirmText, hideCancelButton.
    Q_INVOKABLE void confirm(const QString &content, const QString &title, const QVariantMap &options,
                             const QJSValue &callback);

Q_SIGNALS:
    void confirmRequested(ConfirmRequest *request);
    void pinSheetRequested(PinSheetRequest *request);

private:
    // Private: QML must use create(), which hands out the one instance.
    friend class QmlSingleton<OverlayRequests>;
    OverlayRequests() = default;
};

struct ConfirmDialogOptions {
    QString cancelText;  ///< key; default "miscellaneous.buttons.cancel"
    QString confirmText; ///< key; default "miscellaneous.buttons.save"
    bool hideCancelButton = false;
    /// Named arguments of the content key ("{file}" in its text).
    QVariantMap contentArgs = {};
};

#include <QCoro/QCoroTask>

/// A modal yes/no question. Takes translation keys (a text that is no key is
/// shown as it is). Completes with true (confirm), false (cancel) or nothing
/// (closed by a tap outside or Escape). Without an overlay on screen it
/// completes with nothing at once.
class ConfirmDialog {
public:
    static QCoro::Task<std::optional<bool>> show(const QString &content, const QString &title,
                                                 ConfirmDialogOptions options = {});
    /// Builds the request with its texts translated (also used by QML).
    static ConfirmRequest *makeRequest(const QString &content, const QString &title, const ConfirmDialogOptions &options);
};

/// The codes the PIN sheet asks for. Each names itself on the sheet, so that
/// the person knows which of the three to type.
enum class PinSheetCode {
    boardPassword,    ///< the board password, when connecting to a board
    advancedModeCode, ///< the account's access code of the advanced mode
    memoryPassword,   ///< the password of a locked receiver memory
};

/// The six-character PIN sheet. Returns at once; the outcome arrives through
/// `onSuccess` (correct entry, after the sheet closed) or `onPop` (closed any
/// other way). Without an overlay on screen the sheet counts as abandoned and
/// `onPop` runs.
class PasswordBottomSheet {
public:
    /// The sheet with the given display texts.
    static void show(const QString &errorText, std::function<void()> onSuccess, const QString &expectedCode,
                     const QString &subtitle, const QString &title, std::function<void()> onPop = {});
    /// The sheet asking for `code`, with its own title, subtitle and error text.
    static void show(PinSheetCode code, std::function<void()> onSuccess, const QString &expectedCode,
                     std::function<void()> onPop = {});

    /// The translated texts of the sheet asking for `code`.
    struct Texts {
        QString title;
        QString subtitle;
        QString error;
    };
    [[nodiscard]] static Texts texts(PinSheetCode code);
};
