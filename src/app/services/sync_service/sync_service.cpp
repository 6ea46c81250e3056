// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sync_service/sync_service.h"

#include "core/config/app_crashlytics.h"
#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "core/storage/preferences.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "services/app_service.h"
#include "services/user_service.h"

#include <QCryptographicHash>

#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/firmware_service.h"
#include "services/memory_service.h"
#include "services/memory_type_service.h"
#include "services/remote_service.h"

namespace {

/// How a failure of the synchronisation is told: "<reason>: <error>" at
/// error level in the log, and a crash report (not fatal) with `reason`.
ErrorUtils::FailureReport failureReport(const QString &reason)
{
    return {reason + QStringLiteral(": "), reason, lcSync};
}

QCoro::Task<void> reportFailure(std::exception_ptr error, const QString &reason)
{
    return ErrorUtils::reportFailure(error, failureReport(reason));
}

/// A phase of the synchronisation: runs `operation`, then logs "<completed>".
/// A failure is told as failureReport(reason) says and rethrown.
QCoro::Task<void> phase(std::function<QCoro::Task<void>()> operation, QString reason, QString completed)
{
    co_await ErrorUtils::reported(std::move(operation), failureReport(reason));
    qCInfo(lcSync).noquote() << completed;
}

/// A step of the synchronisation: logged and left in the crash log.
QCoro::Task<void> milestone(const QString &text)
{
    qCInfo(lcSync).noquote() << text;
    co_await AppCrashlytics::instance().log(text);
}

QString ownerDigest(const QString &email)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(email.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

SyncService::SyncService()
    : SyncService(containerOperations())
{
}

SyncService::SyncService(Operations operations)
    : m_operations(std::move(operations))
{
}

QCoro::Task<void> SyncService::syncAll()
{
    if (m_running) {
        // One synchronisation at a time: wait for the running one and end as
        // it ended.
        qCInfo(lcSync) << "A full sync is already running; waiting for it";
        const AsyncCompleter running = *m_running;
        co_await running.future();
        co_return;
    }
    AsyncCompleter completion;
    m_running = completion;
    m_modelsStored = AsyncCompleter();
    std::exception_ptr error;
    try {
        co_await runSyncAll();
    } catch (...) {
        error = std::current_exception();
    }
    settleBoardModels();
    m_modelsStored.reset();
    m_running.reset();
    if (error) {
        completion.completeError(error);
        std::rethrow_exception(error);
    }
    completion.complete();
}

QCoro::Task<void> SyncService::runSyncAll()
{
    co_await milestone(QStringLiteral("Starting full sync"));
    std::exception_ptr error;
    try {
        co_await pullAll();
        co_await uploadAll();
        co_await checkTasks();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        co_await reportFailure(error, QStringLiteral("Full sync failed"));
        std::rethrow_exception(error);
    }
    co_await milestone(QStringLiteral("Full sync completed"));
}

void SyncService::settleBoardModels()
{
    if (m_modelsStored && !m_modelsStored->isCompleted())
        m_modelsStored->complete();
}

QCoro::Task<void> SyncService::boardModelsSettled()
{
    if (!m_modelsStored || m_modelsStored->isCompleted())
        co_return;
    // A copy: the synchronisation lets go of its own when it ends.
    const AsyncCompleter stored = *m_modelsStored;
    co_await stored.future();
}

QCoro::Task<void> SyncService::pullAll()
{
    co_await milestone(QStringLiteral("Starting pull from server"));
    const Operations &ops = m_operations;
    co_await phase(
        [this, &ops]() -> QCoro::Task<void> {
            co_await resetMarksOnUserChange();
            // Types before the memories that refer to them, models before the
            // entries.
            co_await ops.pullMemoryTypes();
            co_await ops.pullRemotes();
            co_await ops.pullControlBoardModels();
            settleBoardModels();
            co_await ops.pullMemories();
            co_await ops.pullControlBoardEntries();
        },
        QStringLiteral("Pull failed"), QStringLiteral("Pull from server completed"));
}

QCoro::Task<void> SyncService::uploadAll()
{
    co_await milestone(QStringLiteral("Starting upload to server"));
    // A failure to read the user is reported by syncAll only.
    const User me = co_await service<UserService>().findMe();
    if (!me.hasCloud()) {
        qCInfo(lcSync) << "The user has no cloud option: nothing is uploaded";
        co_return;
    }
    const Operations &ops = m_operations;
    co_await phase(
        [&ops]() -> QCoro::Task<void> {
            co_await ops.uploadMemories();
            co_await ops.uploadControlBoardEntries();
        },
        QStringLiteral("Upload failed"), QStringLiteral("Upload to server completed"));
}

QCoro::Task<void> SyncService::checkTasks()
{
    co_await milestone(QStringLiteral("Starting check tasks"));
    const Operations &ops = m_operations;
    co_await phase([&ops]() -> QCoro::Task<void> { co_await ops.checkFirmwareOrphans(); },
                   QStringLiteral("Check tasks failed"), QStringLiteral("Check tasks completed"));
}

QCoro::Task<void> SyncService::resetMarksOnUserChange()
{
    ServiceContainer &container = ServiceContainer::instance();
    if (!container.isRegistered<AppService>() || !container.isRegistered<AppDatabase>())
        co_return;
    const std::optional<QString> email = co_await container.get<AppService>().getCurrentUserEmail();
    if (!email || email->isEmpty())
        co_return;
    const QString owner = ownerDigest(*email);
    if (Preferences::open()->value(kMarksOwnerKey).toString() == owner)
        co_return;
    // Another account (or one not known): its records are pulled whole.
    qCInfo(lcSync) << "Another account signed in: pulling its records from the start";
    co_await container.get<AppDatabase>().execute(QStringLiteral("UPDATE \"sync_status\" SET \"last_sync_server\" = NULL"));
    auto preferences = Preferences::open();
    preferences->setValue(kMarksOwnerKey, owner);
    preferences->sync();
}

SyncService::Operations SyncService::containerOperations()
{
    // Each operation looks its service up when it runs.
    Operations ops;
    ops.pullMemoryTypes = []() -> QCoro::Task<void> { co_await service<MemoryTypeService>().pull(); };
    ops.pullRemotes = []() -> QCoro::Task<void> { co_await service<RemoteService>().pull(); };
    ops.pullControlBoardModels = []() -> QCoro::Task<void> { co_await service<ControlBoardModelService>().pull(); };
    ops.pullMemories = []() -> QCoro::Task<void> { co_await service<MemoryService>().pull(); };
    ops.uploadMemories = []() -> QCoro::Task<void> { co_await service<MemoryService>().upload(); };
    ops.pullControlBoardEntries = []() -> QCoro::Task<void> { co_await service<ControlBoardEntryService>().pull(); };
    ops.uploadControlBoardEntries = []() -> QCoro::Task<void> { co_await service<ControlBoardEntryService>().upload(); };
    ops.checkFirmwareOrphans = []() -> QCoro::Task<void> { co_await service<FirmwareService>().checkOrphans(); };
    return ops;
}
