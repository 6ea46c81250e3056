// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/custom_toast.h"

#include "core/di/service_container.h"
#include "kit/screen_state.h"
#include "kit/text_translator.h"
#include "core/utils/error_utils.h"

#include <QDebug>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QUuid>

// Keeps the toasts on display as rows of a list model, newest last, and removes the timed ones
// when their time is up. Each toast is addressed by a generated id, since its row shifts as
// earlier toasts leave. A timed toast stores its clock, timer handle, start time and remaining
// time, which lets pause() stop the countdown and resume() go on from there; a handle of 0 means
// that no timer runs. The failure and success helpers choose the kind, title and lifetime and then
// go through show().
QString CustomToast::show(Kind kind, const QString &title, const QString &message, Lifetime lifetime)
{
    Toast toast{QUuid::createUuid().toString(QUuid::WithoutBraces), kind, title, message, lifetime};
    toast.remainingMs = kDuration.count();
    const int row = int(m_toasts.size());
    beginInsertRows({}, row, row);
    m_toasts.append(toast);
    endInsertRows();
    // The timer is started on the stored row, not on the local copy, because startTimer() writes
    // the clock and the handle into the toast it is given.
    if (lifetime == Timed)
        startTimer(m_toasts.last());
    Q_EMIT countChanged();
    return toast.id;
}

void CustomToast::startTimer(Toast &toast)
{
    // Remembered with the toast, so that a later cancel goes to the clock that issued the handle,
    // even if clock() would by then return another.
    toast.clock = &clock();
    toast.startedAt = toast.clock->nowMs();
    const QString id = toast.id;
    // The callback captures the id and looks the row up again, as rows may have moved before it
    // fires. It clears the handle first, so dismiss() does not cancel a timer that has already
    // fired.
    toast.timer = toast.clock->schedule(std::chrono::milliseconds(toast.remainingMs), [this, id] {
        const int i = indexOf(id);
        if (i >= 0)
            m_toasts[i].timer = 0;
        dismiss(id);
    });
}

// An unknown id is ignored, so a toast may be dismissed by hand and by its timer in either order.
void CustomToast::dismiss(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    if (m_toasts[i].timer)
        m_toasts[i].clock->cancel(m_toasts[i].timer);
    beginRemoveRows({}, i, i);
    m_toasts.removeAt(i);
    endRemoveRows();
    Q_EMIT countChanged();
}

// Does nothing without a running timer, which covers toasts already paused and those that stay
// until dismissed.
void CustomToast::pause(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0 || !m_toasts[i].timer)
        return;
    Toast &t = m_toasts[i];
    t.clock->cancel(t.timer);
    t.timer = 0;
    // With 4000 ms left at a start time of 10000, a pause at 11500 leaves 2500. A pause that comes
    // later than the time left gives 0 rather than a negative delay, and resume() then schedules
    // the toast to leave at once.
    t.remainingMs = std::max<qint64>(0, t.remainingMs - (t.clock->nowMs() - t.startedAt));
}

// The lifetime test keeps a toast that waits for dismissal from gaining a timer; the handle test
// keeps a running toast from getting a second one.
void CustomToast::resume(const QString &id)
{
    const int i = indexOf(id);
    if (i < 0 || m_toasts[i].timer || m_toasts[i].lifetime != Timed)
        return;
    startTimer(m_toasts[i]);
}

void CustomToast::clear()
{
    // Timers are cancelled while their handles can still be reached; clearing the list first would
    // leave them to fire for toasts that no longer exist.
    for (const Toast &t : std::as_const(m_toasts)) {
        if (t.timer)
            t.clock->cancel(t.timer);
    }
    if (m_toasts.isEmpty())
        return;
    beginResetModel();
    m_toasts.clear();
    endResetModel();
    Q_EMIT countChanged();
}

// A registered ToastClock takes the place of the system clock. It is looked up at each start of a
// timer, so a change applies to toasts started or resumed afterwards.
KitClock &CustomToast::clock()
{
    ServiceContainer &container = ServiceContainer::instance();
    return container.isRegistered<ToastClock>() ? container.get<ToastClock>().clock : KitClock::system();
}

int CustomToast::indexOf(const QString &id) const
{
    for (int i = 0; i < m_toasts.size(); ++i) {
        if (m_toasts[i].id == id)
            return i;
    }
    return -1;
}

// The list is flat: a valid parent is itself a toast and has no children.
int CustomToast::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_toasts.size());
}

QVariant CustomToast::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_toasts.size())
        return {};
    const Toast &t = m_toasts[index.row()];
    switch (role) {
    case IdRole: return t.id;
    case KindRole: return int(t.kind);
    case TitleRole: return t.title;
    case MessageRole: return t.message;
    case UntilDismissedRole: return t.lifetime == UntilDismissed;
    default: return {};
    }
}

QHash<int, QByteArray> CustomToast::roleNames() const
{
    return {{IdRole, "toastId"}, {KindRole, "kind"}, {TitleRole, "title"}, {MessageRole, "message"},
            {UntilDismissedRole, "untilDismissed"}};
}

QString CustomToast::showFailure(const QString &text, bool warning, Lifetime lifetime)
{
    const TextTranslator &t = TextTranslator::current();
    if (warning)
        return show(Warning, t.tr(QStringLiteral("miscellaneous.toasts.warning.title")), text, lifetime);
    return show(Error, t.tr(QStringLiteral("miscellaneous.toasts.error.title")), text, lifetime);
}

QString CustomToast::showFailureOf(const QVariant &state)
{
    // A page's state comes as its own gadget type, derived from ScreenState:
    // its properties are read through its meta-object.
    const QMetaObject *meta = state.metaType().metaObject();
    if (!meta || !meta->inherits(&ScreenState::staticMetaObject)) {
        qWarning() << "Not a screen state:" << state.metaType().name();
        return {};
    }
    const auto read = [&](const char *name) {
        return meta->property(meta->indexOfProperty(name)).readOnGadget(state.constData());
    };
    // The lifetime arrives as a number and is cast back, so errorLifetime must use the values of
    // the Lifetime enum.
    return showFailure(read("errorText").toString(), read("isWarning").toBool(),
                       Lifetime(read("errorLifetime").toInt()));
}

QString CustomToast::showSuccess(const QString &text)
{
    return show(Success, TextTranslator::current().tr(QStringLiteral("miscellaneous.toasts.success.title")), text);
}

namespace FailureToast {

// A null failure shows nothing. One whose isFailure() is false appears as a warning, and one whose
// text names a path stays until dismissed, which leaves time to read or copy it.
void show(const CustomException *failure)
{
    if (!failure)
        return;
    CustomToast::instance().showFailure(screenErrorText(failure), !failure->isFailure(),
                                        screenErrorNamesPath(failure) ? CustomToast::UntilDismissed
                                                                      : CustomToast::Timed);
}

// Takes a translation key and its arguments, whereas CustomToast::showSuccess() expects the
// finished text.
void showSuccess(const QString &messageKey, const QVariantMap &namedArgs)
{
    CustomToast::instance().showSuccess(TextTranslator::current().tr(messageKey, namedArgs));
}

} // namespace FailureToast
