// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Built on macOS only (see src/app/CMakeLists.txt).
#include "platform/notifications/macos_local_notifications.h"

#include "core/utils/logging.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#import <Foundation/Foundation.h>
#import <UserNotifications/UserNotifications.h>

namespace {

/// Carries a completion handler's answer back to the UI event loop.
class Completion : public QObject {
    Q_OBJECT
public:
    void finish(bool ok, QString error)
    {
        QMetaObject::invokeMethod(this, [this, ok, error] { Q_EMIT finished(ok, error); }, Qt::QueuedConnection);
    }
Q_SIGNALS:
    void finished(bool ok, QString error);
};

NSString *identifierFor(int id)
{
    return [NSString stringWithFormat:@"orvapp.%d", id];
}

QCoro::Task<std::tuple<bool, QString>> wait(Completion *completion)
{
    auto result = co_await qCoro(completion, &Completion::finished);
    completion->deleteLater();
    co_return result;
}

} // namespace

QCoro::Task<bool> MacLocalNotifications::initialize()
{
    // A program without a bundle has no notification centre.
    co_return [[NSBundle mainBundle] bundleIdentifier] != nil;
}

QCoro::Task<bool> MacLocalNotifications::requestPermission(NotificationPresentation kinds)
{
    UNAuthorizationOptions options = 0;
    if (kinds.alert)
        options |= UNAuthorizationOptionAlert;
    if (kinds.sound)
        options |= UNAuthorizationOptionSound;
    if (kinds.badge)
        options |= UNAuthorizationOptionBadge;
    auto *completion = new Completion;
    [[UNUserNotificationCenter currentNotificationCenter]
        requestAuthorizationWithOptions:options
                      completionHandler:^(BOOL granted, NSError *error) {
                        completion->finish(granted, error ? QString::fromNSString(error.localizedDescription) : QString());
                      }];
    const auto [granted, error] = co_await wait(completion);
    if (!error.isEmpty())
        qCWarning(lcSync).noquote() << "Notification permission request failed:" << error;
    co_return granted;
}

QCoro::Task<void> MacLocalNotifications::show(int id, QString title, QString body, QString payload,
                                              NotificationPresentation presentation)
{
    UNMutableNotificationContent *content = [[UNMutableNotificationContent alloc] init];
    content.title = title.toNSString();
    content.body = body.toNSString();
    if (!payload.isEmpty())
        content.userInfo = @{@"payload" : payload.toNSString()};
    content.sound = presentation.sound ? [UNNotificationSound defaultSound] : nil;
    content.badge = nil;
    UNNotificationRequest *request = [UNNotificationRequest requestWithIdentifier:identifierFor(id)
                                                                          content:content
                                                                          trigger:nil];
    auto *completion = new Completion;
    [[UNUserNotificationCenter currentNotificationCenter]
        addNotificationRequest:request
         withCompletionHandler:^(NSError *error) {
           completion->finish(error == nil, error ? QString::fromNSString(error.localizedDescription) : QString());
         }];
    const auto [ok, error] = co_await wait(completion);
    if (!ok)
        throw LocalNotificationError(error.toStdString());
}

QCoro::Task<void> MacLocalNotifications::cancel(int id)
{
    NSArray<NSString *> *ids = @[ identifierFor(id) ];
    UNUserNotificationCenter *centre = [UNUserNotificationCenter currentNotificationCenter];
    [centre removePendingNotificationRequestsWithIdentifiers:ids];
    [centre removeDeliveredNotificationsWithIdentifiers:ids];
    co_return;
}

#include "macos_local_notifications.moc"
