// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/utils/models_synchronisation.h"

#include "core/utils/async.h"
#include "features/control_boards_discovery/exceptions/discovery_exceptions.h"
#include "kit/custom_toast.h"
#include "platform/connectivity/network_info.h"

void ModelsSynchronisation::request(QObject *page, std::function<void()> go)
{
    if (std::exchange(*m_checking, true))
        return;
    fireAndForget(checkThenGo(QPointer<QObject>(page), std::move(go), m_checking));
}

QCoro::Task<void> ModelsSynchronisation::checkThenGo(QPointer<QObject> page, std::function<void()> go,
                                                     std::shared_ptr<bool> checking)
{
    bool online = false;
    try {
        NetworkInfo network; // lives while its check runs
        auto check = network.isOnline();
        online = co_await std::move(check);
    } catch (...) {
        // No checker at all: counted as offline, as a failed check is.
    }
    if (!page)
        co_return;
    if (!online) {
        // Pressed again once connected, it is taken.
        *checking = false;
        FailureToast::show(std::make_shared<ModelsSynchronisationOfflineWarning>(QStringLiteral("No internet connection")));
        co_return;
    }
    // The page leaves: a press meanwhile starts nothing more.
    go();
}
