#include "repositories/control_board_entry_repository/control_board_entry_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/repository_support.h"
#include "services/user_service.h"

using namespace RepositorySupport;

namespace {
const QString kEntries = QStringLiteral("/control-board-entries");
}

QCoro::Task<FindAllResponse<ControlBoardEntrySimpleApiDTO>> ControlBoardEntryOnlineRepository::findAll(
    FindAllRequest request)
{
    const HttpResponse response = co_await http().get(kEntries, query(request));
    co_return FindAllResponse<ControlBoardEntrySimpleApiDTO>::fromJson(
        object(response.data, QStringLiteral("control board entries")));
}

QCoro::Task<ControlBoardEntryApiDTO> ControlBoardEntryOnlineRepository::findOne(QString documentId)
{
    const HttpResponse response = co_await http().get(withId(kEntries, documentId));
    co_return ControlBoardEntryApiDTO::fromJson(object(response.data, QStringLiteral("control board entry")));
}

QCoro::Task<ControlBoardEntryApiDTO> ControlBoardEntryOnlineRepository::create(CreateControlBoardEntryApiRequest request)
{
    const HttpResponse response = co_await http().post(kEntries, request.toJson());
    co_return ControlBoardEntryApiDTO::fromJson(object(response.data, QStringLiteral("control board entry")));
}

QCoro::Task<ControlBoardEntryApiDTO> ControlBoardEntryOnlineRepository::update(UpdateControlBoardEntryApiRequest request)
{
    const HttpResponse response = co_await http().put(withId(kEntries, request.id), request.toJson());
    co_return ControlBoardEntryApiDTO::fromJson(object(response.data, QStringLiteral("control board entry")));
}

// ---- offline -------------------------------------------------------------------

QCoro::Task<FindAllResponse<ControlBoardEntrySimpleDbDTO>> ControlBoardEntryOfflineRepository::findAll(
    FindAllRequest request, Tx *tx)
{
    const std::optional<QString> search = searchFilter(request);
    const auto rows = co_await db().controlBoardDao().findAll(page(request), search, daoFilters(request), tx);
    FindAllResponse<ControlBoardEntrySimpleDbDTO> out;
    out.data.reserve(rows.size());
    for (const ControlBoardJoinedRow &row : rows)
        out.data.push_back(ControlBoardEntrySimpleDbDTO::fromRow(row));
    const auto n = static_cast<qint64>(rows.size());
    out.pagination = Pagination{n, 10, request.offset(), (request.offset() + 1) * 10 >= n};
    co_return out;
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::findOne(qint64 id, Tx *tx)
{
    const auto row = co_await db().controlBoardDao().findOne(id, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Control board entry with id ") + QString::number(id)
                                + QStringLiteral(" not found in local database."));
    co_return ControlBoardEntryDbDTO::fromRow(*row);
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::create(CreateControlBoardEntryDbRequest request)
{
    const User user = co_await service<UserService>().findMe();
    const ControlBoardModelDbDTO model = co_await ControlBoardModelRepository::offline().findOneByBoardId(request.boardId);
    AppDatabase &database = db();
    const qint64 userId = user.id();
    const qint64 modelId = model.id();
    const qint64 id = co_await database.transaction([&database, &request, userId, modelId](Tx &tx) -> QCoro::Task<qint64> {
        ControlBoardDao &dao = database.controlBoardDao();
        const qint64 entryId = co_await dao.insert(request.name, request.address, request.configuration,
                                                   request.firmwareVersion, &tx);
        co_await dao.insertOrReplaceUser(entryId, userId, &tx);
        co_await dao.insertOrReplaceModel(entryId, modelId, &tx);
        co_return entryId;
    });
    co_return co_await findOne(id);
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::update(UpdateControlBoardEntryDbRequest request,
                                                                              Tx *tx)
{
    co_await db().controlBoardDao().updateLocal(request.id, request.name, request.address, tx);
    co_return co_await findOne(request.id, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::remove(qint64 id, Tx *tx)
{
    co_await db().controlBoardDao().deleteLocal(id, tx);
}

QCoro::Task<std::vector<ControlBoardEntryDbDTO>> ControlBoardEntryOfflineRepository::findAllToExport(
    std::optional<qint64> userId, Tx *tx)
{
    const auto rows = co_await db().controlBoardDao().findAllToExport(tx);
    std::vector<ControlBoardEntryDbDTO> out;
    for (const ControlBoardJoinedRow &row : rows) {
        if (!userId || row.user.id == *userId)
            out.push_back(ControlBoardEntryDbDTO::fromRow(row));
    }
    co_return out;
}

QCoro::Task<std::vector<qint64>> ControlBoardEntryOfflineRepository::markAsExported(std::vector<qint64> ids,
                                                                                    LocalEdits::Stamp sentAt, Tx *tx)
{
    co_return co_await db().controlBoardDao().markAsExported(std::move(ids), sentAt, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::updateServerMetadata(qint64 id, qint64 serverId, QString documentId,
                                                                          Tx *tx)
{
    co_await db().controlBoardDao().updateServerMetadata(id, serverId, documentId, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::linkUser(qint64 entryId, qint64 userId, Tx *tx)
{
    co_await db().controlBoardDao().insertOrReplaceUser(entryId, userId, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::linkModel(qint64 entryId, qint64 modelId, Tx *tx)
{
    co_await db().controlBoardDao().insertOrReplaceModel(entryId, modelId, tx);
}

QCoro::Task<std::optional<qint64>> ControlBoardEntryOfflineRepository::findWaitingForUpload(QString documentId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.controlBoardDao().findOneBy(documentId, database.controlBoardEntry().serverDocumentId, tx);
    if (!row || !row->toExport)
        co_return std::nullopt;
    co_return row->id;
}

QCoro::Task<bool> ControlBoardEntryOfflineRepository::existsFromServer(QString documentId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.controlBoardDao().findOneBy(documentId, database.controlBoardEntry().serverDocumentId, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> ControlBoardEntryOfflineRepository::createFromServer(ControlBoardEntryApiDTO dto, Tx *tx)
{
    co_return co_await db().controlBoardDao().insertFromServer(dto.toDb(), tx);
}

QCoro::Task<qint64> ControlBoardEntryOfflineRepository::updateFromServer(ControlBoardEntryApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    const QString documentId = dto.documentId().value_or(QString());
    const auto row = co_await database.controlBoardDao().findOneBy(documentId, database.controlBoardEntry().serverDocumentId, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Control board entry with documentId ") + documentId
                                + QStringLiteral(" not found in local database."));
    const qint64 id = row->id;
    co_return co_await database.controlBoardDao().updateFromServer(
        dto.toDb().copyWith([id](ControlBoardEntryCompanion &c) { c.id = id; }), tx);
}

QCoro::Task<std::optional<QDateTime>> ControlBoardEntryOfflineRepository::getLastSyncDate(Tx *tx)
{
    co_return co_await db().controlBoardDao().getServerSyncDate(tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::updateServerSyncDate(std::optional<QDateTime> newest, Tx *tx)
{
    if (!newest)
        co_return;
    co_await db().controlBoardDao().updateServerSyncDate(newest->toUTC(), tx);
}
