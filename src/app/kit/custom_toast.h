// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"
#include "kit/kit_clock.h"
#include "kit/qml_singleton.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;
class QJSEngine;

/// The application-wide toasts: short messages shown above every page, each
/// closing by itself after 3 s (the timer pauses while the pointer rests on
/// the toast) or when swiped up. A toast that carries something to read or
/// copy (a path, a count) stays until it is dismissed instead. The model
/// lives outside the pages, so a toast shown just before a navigation stays.
class CustomToast : public QAbstractListModel, public QmlSingleton<CustomToast> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Kind { Error, Success, Info, Warning };
    Q_ENUM(Kind)

    /// How long a toast stays: its 3 s, or until the user dismisses it (a
    /// message to read at leisure or to copy from).
    enum Lifetime { Timed, UntilDismissed };
    Q_ENUM(Lifetime)

    enum Roles { IdRole = Qt::UserRole + 1, KindRole, TitleRole, MessageRole, UntilDismissedRole };

    static constexpr std::chrono::milliseconds kDuration{3000};


    /// Shows a toast of `kind` with display texts `title` and `message`;
    /// returns its id at once.
    Q_INVOKABLE QString show(Kind kind, const QString &title, const QString &message, Lifetime lifetime = Timed);
    /// A failure as every screen shows it (`text` already translated, e.g. a
    /// state's errorText): an error toast, or a warning toast for a warning,
    /// titled with the kind's translated title.
    Q_INVOKABLE QString showFailure(const QString &text, bool warning = false, Lifetime lifetime = Timed);
    /// The failure of a screen state (a ScreenState or a state derived from
    /// it) as every screen shows it: its errorText, a warning toast for a
    /// warning, kept until it is closed when it names a path (errorLifetime).
    Q_INVOKABLE QString showFailureOf(const QVariant &state);
    /// A success toast with the translated title and `text` (already translated).
    Q_INVOKABLE QString showSuccess(const QString &text);
    /// Removes the toast at once (swipe up).
    Q_INVOKABLE void dismiss(const QString &id);
    Q_INVOKABLE void pause(const QString &id);
    Q_INVOKABLE void resume(const QString &id);
    /// Removes every toast (tests, sign-out).
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_toasts.size()); }

    struct Toast {
        QString id;
        Kind kind;
        QString title;
        QString message;
        Lifetime lifetime = Timed;
        KitClock::TimerId timer = 0;
        qint64 remainingMs = 0;
        qint64 startedAt = 0;
        KitClock *clock = nullptr; ///< the clock its timer runs on
    };
    [[nodiscard]] const QList<Toast> &toasts() const { return m_toasts; }

    /// The clock a toast's lifetime starts on: the container's ToastClock
    /// when one is registered, else the real clock.
    [[nodiscard]] static KitClock &clock();

Q_SIGNALS:
    void countChanged();

private:
    // Private: QML must use create(), which hands out the one instance.
    friend class QmlSingleton<CustomToast>;
    CustomToast() = default;
    int indexOf(const QString &id) const;
    void startTimer(Toast &toast);

    QList<Toast> m_toasts;
};

/// Registered in the service container, the clock the toasts' lifetimes run
/// on (a test holds its toasts with a ManualClock, which must outlive them:
/// the test clears the toasts before it goes).
struct ToastClock {
    KitClock &clock;
};

/// The rule every screen applies to a failure state: nothing without an
/// exception; the message is the translation of ErrorUtils::getErrorMessage;
/// an error toast for a failure, a warning toast for a warning; one that
/// names a path stays until it is closed.
namespace FailureToast {

void show(const CustomException *failure);
inline void show(const FailurePtr &failure) { show(failure.get()); }
/// A success toast with the translated `messageKey`.
void showSuccess(const QString &messageKey, const QVariantMap &namedArgs = {});

} // namespace FailureToast
