// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

/// The way from the unknown-models notice of the scan pages to the
/// synchronisation that brings the board models. Offline, the start-up
/// synchronisation would skip its work and end on the home screen, the scan
/// gone for nothing: a warning says there is no connection instead, and the
/// page stays as it is. A press while the connection is being checked, or
/// once the synchronisation has been asked for, is dropped.
class ModelsSynchronisation {
public:
    /// Checks the connection; online, `go` runs (unless `page` has gone meanwhile).
    void request(QObject *page, std::function<void()> go);

private:
    static QCoro::Task<void> checkThenGo(QPointer<QObject> page, std::function<void()> go,
                                         std::shared_ptr<bool> checking);

    // Shared with a check that outlives the page.
    std::shared_ptr<bool> m_checking = std::make_shared<bool>(false);
};
