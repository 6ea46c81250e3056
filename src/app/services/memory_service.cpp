// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/memory_service.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "repositories/memory_repository/memory_repository.h"
#include "repositories/remote_repository/remote_repository.h"
#include "repositories/repository_support.h"
#include "services/memory_type_service.h"
#include "services/pull_loop.h"
#include "services/service_lists.h"
#include "services/remote_button_service.h"
#include "services/remote_service.h"
#include "services/user_service.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Moves memories, with their remotes and buttons, between the app's entities, the local database
// and the backend. Saving writes the memory first, because storeRemotes needs its id for the
// buttons and links. pull has each summary's full record stored by pullOne, which stores type and
// user before the row that refers to them. upload reads each waiting memory, sends it through
// uploadOne and marks what was sent after the loop. The two directions meet in the document ids:
// uploadOne stores those the backend gave, and pullOne finds local rows by them.
void addOnce(std::vector<qint64> &ids, qint64 id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

/// The answered remote that each remote sent without a document id became:
/// the one at the same place when its code matches, else the first one with
/// that code not taken yet. Remotes sent with their document id take theirs
/// first. Gives (local id, answered record) pairs.
std::vector<std::pair<qint64, const RemoteApiDTO *>> createdRemotes(const MemoryDbDTO &sent, const MemoryApiDTO &answer)
{
    // The pointers collected here point into the remotes of `answer` and are no copies, so
    // `answer` has to outlive the result.
    std::vector<std::pair<qint64, const RemoteApiDTO *>> out;
    if (!sent.remotes() || !answer.remotes())
        return out;
    const std::vector<RemoteDbDTO> &mine = *sent.remotes();
    const std::vector<RemoteApiDTO> &theirs = *answer.remotes();
    // Each answered remote is given away once at most, so two sent remotes with the same code end
    // up with two different records.
    std::vector<bool> taken(theirs.size(), false);
    // Tries the place `first`, then searches from the start. The bounds check is needed because
    // the answer may hold fewer remotes than were sent.
    const auto take = [&](const std::function<bool(const RemoteApiDTO &)> &matches, std::optional<std::size_t> first) {
        if (first && *first < theirs.size() && !taken[*first] && matches(theirs[*first])) {
            taken[*first] = true;
            return static_cast<const RemoteApiDTO *>(&theirs[*first]);
        }
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            if (!taken[i] && matches(theirs[i])) {
                taken[i] = true;
                return static_cast<const RemoteApiDTO *>(&theirs[i]);
            }
        }
        // The cast gives this return the same type as the ones above; a bare nullptr would break
        // the deduction of the lambda's return type.
        return static_cast<const RemoteApiDTO *>(nullptr);
    };
    // The result is dropped on purpose: this pass only marks records as taken. It has to run
    // before the next one, or a new remote could claim the record of a known remote that has the
    // same code.
    for (const RemoteDbDTO &remote : mine) {
        if (remote.documentId())
            take([&](const RemoteApiDTO &r) { return r.documentId() == *remote.documentId(); }, std::nullopt);
    }
    // Sent codes A, B answered as B, A: for A, place 0 does not match and the search finds place
    // 1; for B, place 1 is taken and the search finds place 0. A remote without any match is left
    // out and gets no server ids.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].documentId())
            continue;
        if (const RemoteApiDTO *record = take([&](const RemoteApiDTO &r) { return r.code() == mine[i].code(); }, i))
            out.emplace_back(mine[i].id(), record);
    }
    return out;
}

} // namespace

// The user is read first because their id goes into the request; when that read throws, no memory
// is looked up.
QCoro::Task<std::vector<MemorySimple>> MemoryService::findAll(FindAllRequest request)
{
    // Only the signed-in user's memories, whatever "userId" asks: another
    // account on this machine never sees them.
    auto findMe = service<UserService>().findMe();
    const User me = co_await std::move(findMe);
    auto find = MemoryRepository::offline().findAll(ServiceLists::ofUser(request, me.id()));
    const auto page = co_await std::move(find);
    co_return ServiceLists::entitiesOf<MemorySimple>(page.data);
}

QCoro::Task<Memory> MemoryService::findOne(qint64 id)
{
    const MemoryDbDTO dto = co_await MemoryRepository::offline().findOne(id);
    co_return Memory::fromDTO(dto);
}

// Writes within the caller's transaction: each remote is updated or created, its buttons for this
// memory are replaced, and the links follow at the end. The arguments are references, so the
// caller has to keep them alive until the task has been awaited.
QCoro::Task<void> MemoryService::storeRemotes(const QList<Remote> &remotes, qint64 memoryId, Tx &tx)
{
    RemoteService &remoteService = service<RemoteService>();
    RemoteButtonService &buttonService = service<RemoteButtonService>();
    std::vector<qint64> ids;
    for (const Remote &remote : remotes) {
        qint64 remoteId = 0;
        bool stored = false;
        // An id alone does not prove that the row exists: a remote with an id unknown here is
        // created and goes on with the id that create returns. The check uses `tx`, so it also
        // sees remotes written earlier in this loop.
        if (remote.id())
            stored = co_await RemoteRepository::offline().exists(*remote.id(), &tx);
        if (stored)
            remoteId = co_await remoteService.update(remote, &tx);
        else
            remoteId = co_await remoteService.create(remote, &tx);
        // Buttons are replaced, not merged, and only for this pair of remote and memory. When the
        // same remote is listed twice, the buttons of its last entry remain, while addOnce keeps a
        // single link.
        co_await buttonService.deleteAllByRemoteAndMemory(remoteId, memoryId, &tx);
        for (const RemoteButton &button : remote.remoteButtons().value_or(QList<RemoteButton>{}))
            co_await buttonService.create(button, remoteId, memoryId, &tx);
        addOnce(ids, remoteId);
    }
    co_await MemoryRepository::offline().linkRemotes(memoryId, std::move(ids), &tx);
}

// The lambda holds `memory` by reference. That works because the parameter lives in this
// coroutine, which awaits the transaction before it ends.
QCoro::Task<qint64> MemoryService::create(Memory memory)
{
    const qint64 id = co_await RepositorySupport::db().transaction([&memory](Tx &tx) -> QCoro::Task<qint64> {
        const MemoryDbDTO stored = co_await MemoryRepository::offline().create(memory.toCreateDbRequest(), &tx);
        // A missing list and an empty one are treated alike: no remote is written and no link is
        // touched.
        if (memory.remotes() && !memory.remotes()->isEmpty())
            co_await storeRemotes(*memory.remotes(), stored.id(), tx);
        co_return stored.id();
    });
    // Read again outside the transaction, so the id returned is that of a row found after the
    // commit.
    const MemoryDbDTO stored = co_await MemoryRepository::offline().findOne(id);
    co_return stored.id();
}

// An empty list of remotes leaves the stored ones as they are, so passing one does not detach the
// remotes of a memory.
QCoro::Task<qint64> MemoryService::update(Memory memory, bool skipRemotes)
{
    // As this is a coroutine, the exception reaches the caller when the task is awaited, not at
    // the call itself.
    if (!memory.id())
        throw std::invalid_argument("Memory id cannot be null for update operation.");
    const qint64 id = co_await RepositorySupport::db().transaction([&memory, skipRemotes](Tx &tx) -> QCoro::Task<qint64> {
        const MemoryDbDTO stored = co_await MemoryRepository::offline().update(memory.toUpdateDbRequest(), &tx);
        if (!skipRemotes && memory.remotes() && !memory.remotes()->isEmpty())
            co_await storeRemotes(*memory.remotes(), stored.id(), tx);
        co_return stored.id();
    });
    const MemoryDbDTO stored = co_await MemoryRepository::offline().findOne(id);
    co_return stored.id();
}

QCoro::Task<bool> MemoryService::existsFromServer(QString documentId)
{
    co_return co_await MemoryRepository::offline().existsFromServer(documentId);
}

// The list holds summaries only, so the loop fetches each whole record by its document id and
// passes it to pullOne without an outer transaction. Each memory thus commits or fails alone, and
// a failed one keeps the sync mark from moving.
QCoro::Task<void> MemoryService::pull()
{
    co_await PullLoop::pullSummaries<MemoryRepository, MemorySimpleApiDTO>(
        *this, {QStringLiteral("Fetching memory entries page with offset: "), QStringLiteral("memory entry"),
                "Memories pulled"});
}

QCoro::Task<qint64> MemoryService::pullOne(MemoryApiDTO memory, Tx *outer)
{
    co_return co_await RepositorySupport::db().transaction(
        [&memory](Tx &tx) -> QCoro::Task<qint64> {
            MemoryOfflineRepository offline = MemoryRepository::offline();
            // A local change still waiting for upload wins over the backend's
            // version (its remotes and buttons included): it goes up with the
            // next upload.
            const std::optional<qint64> waiting = co_await offline.findWaitingForUpload(memory.documentId(), &tx);
            // Returns before type, user or remotes are touched. The pull loop counts this as a
            // stored item.
            if (waiting) {
                qCInfo(lcData).noquote() << QStringLiteral("Keeping local changes of memory ") + memory.documentId()
                        + QStringLiteral(" waiting for upload");
                co_return *waiting;
            }
            const bool exists = co_await offline.existsFromServer(memory.documentId(), &tx);
            // Type and user come before the memory because its row needs their local ids. The
            // user's id is used only for a new row; updateFromServer is not given an owner.
            const qint64 typeId = co_await service<MemoryTypeService>().pullOne(memory.memoryType(), &tx);
            const qint64 userId = co_await service<UserService>().pullOne(memory.user(), &tx);
            qint64 memoryId = 0;
            if (exists)
                memoryId = co_await offline.updateFromServer(memory, typeId, &tx);
            else
                memoryId = co_await offline.createFromServer(memory, typeId, userId, &tx);
            std::vector<qint64> remoteIds;
            for (const RemoteApiDTO &remote : memory.remotes().value_or(std::vector<RemoteApiDTO>{})) {
                // Asked before RemoteService::pullOne runs, so the answer describes the remote as
                // it was before this pull. pullOne is still called for a waiting remote, since its
                // local id is needed for the link.
                const std::optional<qint64> remoteWaiting =
                    co_await RemoteRepository::offline().findWaitingForUpload(remote.documentId(), &tx);
                const qint64 remoteId = co_await service<RemoteService>().pullOne(remote, &tx);
                if (remoteWaiting) {
                    // Its local change (buttons included) goes up with the next upload.
                    addOnce(remoteIds, remoteId);
                    continue;
                }
                // The memory's buttons of this remote become exactly the ones
                // received: replaced once, so none received is lost.
                co_await RemoteButtonRepository::deleteAllByRemoteAndMemory(remoteId, memoryId, &tx);
                // A remote received without a button list counts as one with no buttons: the old
                // ones are deleted and none is added.
                for (const RemoteButtonApiDTO &button : remote.remoteButtons().value_or(std::vector<RemoteButtonApiDTO>{}))
                    co_await RemoteButtonRepository::createFromServer(button, remoteId, memoryId, &tx);
                addOnce(remoteIds, remoteId);
            }
            // Runs even when no remote was received, whereas create and update skip an empty list.
            co_await offline.linkRemotes(memoryId, std::move(remoteIds), &tx);
            co_return memoryId;
        },
        outer);
}

QCoro::Task<void> MemoryService::upload()
{
    // Only the signed-in user's memories go to the signed-in account.
    const User me = co_await service<UserService>().findMe();
    const std::vector<MemorySimpleDbDTO> rows = co_await MemoryRepository::offline().findAllToExport(me.id());
    // Filled by the lambda below only after uploadOne has returned, so a memory whose upload threw
    // is never in it.
    std::vector<MemoryOfflineRepository::Sent> sent;
    auto sending = PullLoop::uploadEach<MemorySimpleDbDTO>(
        rows,
        [this, &sent](const MemorySimpleDbDTO &row) -> QCoro::Task<void> {
            // What is read now is what is sent: a memory, remote or button
            // changed after this keeps its mark.
            const LocalEdits::Stamp readAt = RepositorySupport::localVersion();
            // The stamp has to be taken before this read. The other way round, a change landing
            // between the two would be missing from the upload and yet count as older than the
            // stamp.
            const MemoryDbDTO memory = co_await MemoryRepository::offline().findOne(row.id());
            co_await uploadOne(memory);
            sent.push_back(MemoryOfflineRepository::Sent::of(memory, readAt));
        },
        QStringLiteral("memory"));
    // A failure that ends the whole sync is rethrown here, so markAsExported is not reached, not
    // even for memories already sent. The next upload sends those as updates, because uploadOne
    // has stored their document ids.
    const std::vector<qint64> uploaded = co_await std::move(sending);
    qCInfo(lcData).noquote() << QStringLiteral("Successfully uploaded memory entries: ") + PullLoop::idList(uploaded);
    co_await MemoryRepository::offline().markAsExported(std::move(sent));
}

QCoro::Task<void> MemoryService::uploadOne(MemoryDbDTO memory)
{
    qCInfo(lcData).noquote() << QStringLiteral("Uploading memory id=") + QString::number(memory.id())
            + QStringLiteral(", documentId=") + memory.documentId().value_or(QStringLiteral("null"));
    std::optional<MemoryApiDTO> answer;
    if (memory.documentId())
        answer.emplace(co_await MemoryRepository::online().update(memory.toUpdateApiRequest()));
    else
        answer.emplace(co_await MemoryRepository::online().create(memory.toCreateApiRequest()));
    // The records point into `answer`, which this coroutine keeps until the transaction has been
    // awaited.
    const auto created = createdRemotes(memory, *answer);
    // Opened only after the backend has answered, so no transaction is held during the network
    // call. The ids of the memory and of its new remotes are stored together or not at all.
    auto storing = RepositorySupport::db().transaction([&memory, &answer, &created](Tx &tx) -> QCoro::Task<void> {
        co_await MemoryRepository::offline().updateServerMetadata(memory.id(), answer->id(), answer->documentId(), &tx);
        // Later uploads send these remotes with their ids instead of creating
        // them again, and pulls find them instead of adding copies.
        for (const auto &[localId, record] : created)
            co_await RemoteRepository::offline().updateServerMetadata(localId, record->id(), record->documentId(), &tx);
    });
    co_await std::move(storing);
    qCInfo(lcData).noquote() << QStringLiteral("Metadata updated locally for memory id=") + QString::number(memory.id());
}
