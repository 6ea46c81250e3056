// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/// The full synchronisation with the backend: pull the user's records, upload
/// what changed here (cloud accounts only), drop firmware files the backend
/// no longer offers. The entity services do the work; this fixes the order,
/// the crash-report breadcrumbs and the reports of failures.
///
/// Only one full synchronisation runs at a time: a syncAll that starts while
/// one is running waits for it and ends as it ended, without running again.
class SyncService {
public:
    /// The entity operations the synchronisation runs. By default each looks
    /// its service up in the service container when it runs.
    struct Operations {
        std::function<QCoro::Task<void>()> pullMemoryTypes;
        std::function<QCoro::Task<void>()> pullRemotes;
        std::function<QCoro::Task<void>()> pullControlBoardModels;
        std::function<QCoro::Task<void>()> pullMemories;
        std::function<QCoro::Task<void>()> pullControlBoardEntries;
        std::function<QCoro::Task<void>()> uploadMemories;
        std::function<QCoro::Task<void>()> uploadControlBoardEntries;
        std::function<QCoro::Task<void>()> checkFirmwareOrphans;
    };

    /// Preferences key of the account whose records the pull marks belong to
    /// (a digest of its e-mail, not the address itself).
    static inline const QString kMarksOwnerKey = QStringLiteral("SYNC_MARKS_OWNER");

    SyncService();
    explicit SyncService(Operations operations);
    virtual ~SyncService() = default;

    /// pullAll, uploadAll and checkTasks, each after the previous completed.
    virtual QCoro::Task<void> syncAll();
    virtual QCoro::Task<void> pullAll();
    virtual QCoro::Task<void> uploadAll();
    virtual QCoro::Task<void> checkTasks();

    /// Whether a full synchronisation is running.
    [[nodiscard]] bool isRunning() const { return m_running.has_value(); }
    /// Whether a running full synchronisation has still to store the board
    /// models (a board met meanwhile may be of a model on its way).
    [[nodiscard]] bool isPullingBoardModels() const { return m_modelsStored && !m_modelsStored->isCompleted(); }
    /// Completes once no running full synchronisation has still to store
    /// the board models: at once when none runs, else when its model pull
    /// ended or the synchronisation stopped before it. Never fails.
    QCoro::Task<void> boardModelsSettled();

    /// The entity services of the service container.
    static Operations containerOperations();

private:
    QCoro::Task<void> runSyncAll();
    /// When another account than the one whose records were last pulled is
    /// signed in, the pull marks start again from none.
    QCoro::Task<void> resetMarksOnUserChange();

    void settleBoardModels();

    Operations m_operations;
    std::optional<AsyncCompleter> m_running;
    std::optional<AsyncCompleter> m_modelsStored; // while a full synchronisation runs
};
