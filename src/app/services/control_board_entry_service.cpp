// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/control_board_entry_service.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "repositories/control_board_entry_repository/control_board_entry_repository.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/repository_support.h"
#include "repositories/user_repository/user_repository.h"
#include "services/control_board_model_service.h"
#include "services/pull_loop.h"
#include "services/service_lists.h"
#include "services/user_service.h"

#include <stdexcept>

namespace {

// Reads and writes entries in the local database and exchanges them with the backend. Listing,
// creating and uploading first ask UserService who is signed in and use that user's id to choose
// or own the rows. pull hands the service itself to the shared PullLoop, while pullOne stores a
// backend entry together with the owner and model it refers to. upload takes a version stamp,
// reads the waiting rows, sends them through uploadOne and clears their marks last, so that
// sequence has to stay as it is.
QString requestText(const FindAllRequest &request)
{
    return QStringLiteral("{offset: ") + QString::number(request.offset()) + QStringLiteral(", filters: ")
        + QString::number(request.filters() ? request.filters()->size() : 0) + QLatin1Char('}');
}

} // namespace

QCoro::Task<std::vector<ControlBoardEntrySimple>> ControlBoardEntryService::findAll(FindAllRequest request)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding all control board entries with request: ") + requestText(request);
    // Only the signed-in user's entries: another account on this machine
    // never sees them.
    const User me = co_await service<UserService>().findMe();
    // ofUser narrows the request to the user's local id only here, after the log line was written.
    // A request with offset 0 and two filters is therefore logged as {offset: 0, filters: 2},
    // although the query is also bound to one user.
    const auto page = co_await ControlBoardEntryRepository::offline().findAll(ServiceLists::ofUser(request, me.id()));
    co_return ServiceLists::entitiesOf<ControlBoardEntrySimple>(page.data);
}

QCoro::Task<ControlBoardEntry> ControlBoardEntryService::findOne(qint64 id)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding control board entry with id: ") + QString::number(id);
    const ControlBoardEntryDbDTO dto = co_await ControlBoardEntryRepository::offline().findOne(id);
    co_return ControlBoardEntry::fromDTO(dto);
}

QCoro::Task<qint64> ControlBoardEntryService::create(ControlBoardEntry entry)
{
    // The owner is looked up before anything is written: if findMe throws, no entry is stored.
    const User me = co_await service<UserService>().findMe();
    const ControlBoardEntryDbDTO stored =
        co_await ControlBoardEntryRepository::offline().create(entry.toCreateDbRequest(), me.id());
    co_return stored.id();
}

QCoro::Task<qint64> ControlBoardEntryService::update(ControlBoardEntry entry)
{
    // As this is a coroutine, the exception reaches the caller when the task is awaited, not at
    // the call itself.
    if (!entry.id())
        throw std::invalid_argument("ControlBoardEntry id cannot be null for update.");
    const ControlBoardEntryDbDTO stored = co_await ControlBoardEntryRepository::offline().update(entry.toUpdateDbRequest());
    co_return stored.id();
}

QCoro::Task<void> ControlBoardEntryService::remove(qint64 id)
{
    co_await ControlBoardEntryRepository::offline().remove(id);
}

QCoro::Task<void> ControlBoardEntryService::pull()
{
    // PullLoop does the paging and gets this service as the target, with the texts for its
    // messages. Unlike the model service, no functions for an item's key and its fetch are passed
    // here, so the loop's defaults apply.
    co_await PullLoop::pullSummaries<ControlBoardEntryRepository, ControlBoardEntrySimpleApiDTO>(
        *this, {QStringLiteral("Fetching control board entries page with offset: "), QStringLiteral("control board entry"),
                "Control board entries pulled"});
}

QCoro::Task<qint64> ControlBoardEntryService::pullOne(ControlBoardEntryApiDTO entry, Tx *outer)
{
    AppDatabase &database = RepositorySupport::db();
    // The lambda holds the entry by reference. That works because the entry lives in this
    // coroutine's frame, which stays alive until the awaited transaction has ended.
    co_return co_await database.transaction(
        [&entry](Tx &tx) -> QCoro::Task<qint64> {
            const QString documentId = entry.documentId();
            ControlBoardEntryOfflineRepository offline = ControlBoardEntryRepository::offline();
            // A local change still waiting for upload wins over the backend's
            // version: it goes up with the next upload.
            const std::optional<qint64> waiting = co_await offline.findWaitingForUpload(documentId, &tx);
            if (waiting) {
                qCInfo(lcData).noquote() << QStringLiteral("Keeping local changes of entry ") + documentId
                        + QStringLiteral(" waiting for upload");
                // Leaves before the owner and the model are fetched, so a kept entry costs no
                // backend request and its links stay as they are.
                co_return *waiting;
            }
            qCInfo(lcData).noquote() << QStringLiteral("Pulling user for entry ") + documentId;
            // The entry only refers to its owner and model, so both full records are fetched and
            // stored first: the links further down need their local ids. Each local step gets &tx,
            // which puts user, model, entry and links into the same transaction. A failed fetch
            // throws before the entry itself is written.
            const UserApiDTO owner = co_await UserRepository::online().findOne(entry.user().documentId());
            const qint64 userId = co_await service<UserService>().pullOne(owner, &tx);
            const ControlBoardModelApiDTO model =
                co_await ControlBoardModelRepository::online().findOneByBoardId(entry.controlBoardModel().externalCode());
            const qint64 modelId = co_await service<ControlBoardModelService>().pullOne(model, &tx);
            const bool known = co_await offline.existsFromServer(documentId, &tx);
            // Storing comes before linking because entryId, which both link calls need, is known
            // only from here on.
            const qint64 entryId = co_await PullLoop::storeRecord(offline, known, entry, &tx);
            co_await offline.linkUser(entryId, userId, &tx);
            co_await offline.linkModel(entryId, modelId, &tx);
            co_return entryId;
        },
        outer);
}

QCoro::Task<void> ControlBoardEntryService::upload()
{
    // Only the signed-in user's rows go to the signed-in account.
    const User me = co_await service<UserService>().findMe();
    // What is read now is what is sent: a row changed after this keeps its mark.
    const LocalEdits::Stamp readAt = RepositorySupport::localVersion();
    const std::vector<ControlBoardEntryDbDTO> rows = co_await ControlBoardEntryRepository::offline().findAllToExport(me.id());
    auto sending = PullLoop::uploadEach<ControlBoardEntryDbDTO>(
        rows,
        [this](const ControlBoardEntryDbDTO &row) -> QCoro::Task<void> {
            // Never reached the backend and gone locally: nothing to send.
            if (!row.documentId() && row.isDeleted())
                co_return;
            co_await uploadOne(row);
        },
        QStringLiteral("control board entry"));
    // The list also holds rows for which the callback returned early, since they ended without an
    // exception; that is how the mark of an entry deleted before its first upload gets cleared.
    // Passing readAt protects later edits: if row 5 is sent and then changed before the next call,
    // the change is newer than the stamp and row 5 stays marked.
    const std::vector<qint64> uploaded = co_await std::move(sending);
    qCInfo(lcData).noquote() << QStringLiteral("Successfully uploaded control board entries: ") + PullLoop::idList(uploaded);
    co_await ControlBoardEntryRepository::offline().markAsExported(uploaded, readAt);
}

QCoro::Task<void> ControlBoardEntryService::uploadOne(ControlBoardEntryDbDTO entry)
{
    AppDatabase &database = RepositorySupport::db();
    // The request is sent inside the transaction, so when it throws, updateServerMetadata is not
    // reached and the row keeps the ids it had.
    co_await database.transaction([&entry](Tx &tx) -> QCoro::Task<void> {
        std::optional<ControlBoardEntryApiDTO> answer;
        // The document id decides the request: a row without one is created on the backend and
        // gets its id stored below, so its next upload takes the update branch.
        if (entry.documentId())
            answer.emplace(co_await ControlBoardEntryRepository::online().update(entry.toApiUpdateRequest()));
        else
            answer.emplace(co_await ControlBoardEntryRepository::online().create(entry.toApiCreateRequest()));
        co_await ControlBoardEntryRepository::offline().updateServerMetadata(
            entry.id(), answer->id(), answer->documentId(), &tx);
    });
}
