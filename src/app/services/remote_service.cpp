// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/remote_service.h"

#include "core/utils/logging.h"
#include "repositories/remote_repository/remote_repository.h"
#include "repositories/repository_support.h"
#include "services/pull_loop.h"

#include <stdexcept>

namespace {
/// Runs `write` (a local write of one remote) in a transaction (inside
/// `outer` when given) and logs `done` with the stored remote's id.
template <typename Write>
QCoro::Task<qint64> writeRemoteRow(Write write, const char *done, Tx *outer)
{
    // Capturing write by reference is enough, since this coroutine's frame holds it until the
    // transaction has been awaited. When write throws, neither the log line nor the id is reached
    // and the exception goes to the caller.
    co_return co_await RepositorySupport::db().transaction(
        [&write, done](Tx &tx) -> QCoro::Task<qint64> {
            const RemoteDbDTO stored = co_await write(tx);
            qCDebug(lcData) << done << stored.id();
            co_return stored.id();
        },
        outer);
}
} // namespace

QCoro::Task<qint64> RemoteService::create(Remote remote, Tx *outer)
{
    // The request is built before the transaction starts and lives in this frame, which the lambda
    // relies on because it holds only a reference.
    const CreateRemoteDbRequest request = remote.toCreateDbRequest();
    co_return co_await writeRemoteRow(
        [&request](Tx &tx) -> QCoro::Task<RemoteDbDTO> { co_return co_await RemoteRepository::offline().create(request, &tx); },
        "Created remote with id", outer);
}

QCoro::Task<qint64> RemoteService::update(Remote remote, Tx *outer)
{
    const UpdateRemoteDbRequest request = remote.toUpdateDbRequest();
    co_return co_await writeRemoteRow(
        [&request](Tx &tx) -> QCoro::Task<RemoteDbDTO> { co_return co_await RemoteRepository::offline().update(request, &tx); },
        "Updated remote with id", outer);
}

QCoro::Task<Remote> RemoteService::findOneByCode(QString code)
{
    const std::optional<RemoteDbDTO> dto = co_await RemoteRepository::offline().findOneByCode(code);
    // A missing row becomes an exception here, so callers always receive a filled Remote and need
    // no empty case.
    if (!dto)
        throw std::runtime_error(("Remote with code " + code + " not found").toStdString());
    co_return Remote::fromDTO(*dto);
}

QCoro::Task<bool> RemoteService::existsInMemory(QString code, qint64 memoryId)
{
    co_return co_await RemoteRepository::offline().existsInMemory(code, memoryId);
}

QCoro::Task<std::vector<Remote>> RemoteService::createVirtuals(int count)
{
    // The backend is asked before the local transaction opens, so no transaction stays open during
    // the request. An exception from this call lies outside the try block and passes on without
    // the prefix added below.
    const std::vector<RemoteApiDTO> created = co_await RemoteRepository::online().createVirtuals({count});
    std::exception_ptr failure;
    std::vector<Remote> out;
    try {
        out = co_await RepositorySupport::db().transaction([this, &created](Tx &tx) -> QCoro::Task<std::vector<Remote>> {
            std::vector<Remote> stored;
            for (const RemoteApiDTO &remote : created) {
                // Passing tx on makes every remote part of the same transaction: if the third of
                // three fails, the first two are rolled back as well.
                const qint64 id = co_await pullOne(remote, &tx);
                // pullOne gives back only an id, so the row is read again, through the same
                // transaction because it is not committed yet.
                const std::optional<RemoteDbDTO> dto = co_await RemoteRepository::offline().findOne(id, &tx);
                if (!dto)
                    throw std::runtime_error("the stored remote could not be read back");
                stored.push_back(Remote::fromDTO(*dto));
            }
            co_return stored;
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever was caught leaves as a std::runtime_error with its description after the prefix;
    // the original exception type is not kept.
    if (failure)
        throw std::runtime_error(("Failed to create virtual remote: " + PullLoop::describe(failure)).toStdString());
    co_return out;
}

QCoro::Task<void> RemoteService::pull()
{
    co_await PullLoop::pullRecords<RemoteRepository, RemoteApiDTO>(
        *this, {QStringLiteral("Fetching remote entries page with offset: "), QStringLiteral("remote entry"),
                "Remotes pulled"});
}

QCoro::Task<qint64> RemoteService::pullOne(RemoteApiDTO remote, Tx *tx)
{
    RemoteOfflineRepository offline = RemoteRepository::offline();
    // A local change still waiting for upload wins over the backend's version.
    const std::optional<qint64> waiting = co_await offline.findWaitingForUpload(remote.documentId(), tx);
    // Returning early leaves the local row untouched, yet the caller still gets a valid local id.
    // This check has to come before storeRecord, which would otherwise be handed the backend's
    // version.
    if (waiting) {
        qCInfo(lcData).noquote() << QStringLiteral("Keeping local changes of remote ") + remote.documentId()
                + QStringLiteral(" waiting for upload");
        co_return *waiting;
    }
    // The document id is read here because the next statement moves remote away. The lookup uses
    // the same transaction as the store, so it also sees rows written earlier in it.
    const bool known = co_await offline.existsFromServer(remote.documentId(), tx);
    co_return co_await PullLoop::storeRecord(offline, known, std::move(remote), tx);
}
