// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/remote_button_service.h"

#include "repositories/remote_repository/remote_repository.h"
#include "repositories/repository_support.h"

// Stores the buttons of a remote within a memory, passing the caller's transaction on to
// RemoteButtonRepository. The single insert and the delete are one repository call each, while
// pullOne groups its lookup, optional delete and insert in one transaction and returns the new
// row's id.
QCoro::Task<qint64> RemoteButtonService::create(RemoteButton button, qint64 remoteId, qint64 memoryId, Tx *tx)
{
    const RemoteButtonDbDTO stored = co_await RemoteButtonRepository::create(button.toCreateDbRequest(remoteId, memoryId), tx);
    co_return stored.id();
}

QCoro::Task<void> RemoteButtonService::deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx)
{
    co_await RemoteButtonRepository::deleteAllByRemoteAndMemory(remoteId, memoryId, tx);
}

QCoro::Task<qint64> RemoteButtonService::pullOne(RemoteButtonApiDTO button, qint64 remoteId, qint64 memoryId, Tx *outer)
{
    // An exception from the insert leaves the lambda, so the delete before it is rolled back too.
    // Capturing button by reference works because this coroutine's frame keeps it until the
    // awaited transaction ends.
    co_return co_await RepositorySupport::db().transaction(
        [&button, remoteId, memoryId](Tx &tx) -> QCoro::Task<qint64> {
            const bool known = co_await RemoteButtonRepository::existsFromServer(button.documentId(), &tx);
            if (known)
                co_await RemoteButtonRepository::deleteAllByRemoteAndMemory(remoteId, memoryId, &tx);
            co_return co_await RemoteButtonRepository::createFromServer(button, remoteId, memoryId, &tx);
        },
        outer);
}
