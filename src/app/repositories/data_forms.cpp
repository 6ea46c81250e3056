/*
 * Translates between three shapes of the same data: rows read from the local database, the nested
 * forms built from them, and partial rows made from backend records. Nested forms are put together
 * from smaller converters, so a memory uses those for its type, its user and its remotes, and a
 * remote takes a finished button list. Where a join spreads one object over several rows,
 * RowGrouping folds them before the converters run. The functions share no state and can be called
 * in any order. The toDb overloads leave the local row id unset, and except for the gateway's
 * model they leave links to other rows unset too.
 */
#include "repositories/data_forms.h"

#include "models/database/dto/row_grouping.h"
#include "models/entities/remote.h"

namespace DataForms {

namespace {

QDateTime utc(const QDateTime &t)
{
    // Converts the instant, not just the label: 12:00 at offset +02:00 becomes 10:00 UTC.
    return t.toUTC();
}

// Works for any row type with an optional server time and a local time that is always there.
// Creation and update time are chosen separately, so one form can mix a server time with a local
// one.
template <typename Row>
QDateTime createdAt(const Row &row)
{
    return utc(row.createdAtServer ? *row.createdAtServer : row.createdAtLocal);
}

template <typename Row>
QDateTime updatedAt(const Row &row)
{
    return utc(row.updatedAtServer ? *row.updatedAtServer : row.updatedAtLocal);
}

// Carries no settings, so entry forms are built without parsing the model's stored settings text.
ControlBoardModelRelationDbDTO modelRelation(const ControlBoardModelData &row)
{
    return ControlBoardModelRelationDbDTO({row.id, row.externalCode, row.name});
}

} // namespace

UserDbDTO user(const UserData &row)
{
    // The values are matched to the record's fields by position, so a change in the record's field
    // order has to be repeated here.
    return UserDbDTO({row.id, row.username, row.active, row.firstname, row.lastname, row.email, createdAt(row),
                      updatedAt(row), row.role, row.hasCloud});
}

UserRelationDbDTO userRelation(const UserData &row)
{
    return UserRelationDbDTO(
        {row.id, row.firstname, row.lastname, row.email, row.role, createdAt(row), updatedAt(row)});
}

ControlBoardModelDbDTO model(const ControlBoardModelData &row)
{
    // The settings are parsed from text on each call, the reverse of toStoredText in toDb. A
    // parsing error passes through to the caller.
    return ControlBoardModelDbDTO(
        {row.id, row.externalCode, row.name, ControlBoardModelSettingsApiDTO::fromStoredText(row.settings)});
}

ControlBoardEntryDbDTO entry(const ControlBoardJoinedRow &row)
{
    const ControlBoardEntryData &e = row.entry;
    return ControlBoardEntryDbDTO({e.id, e.serverDocumentId, e.name, e.address, createdAt(e), updatedAt(e), e.isDeleted,
                                   userRelation(row.user), modelRelation(row.model), e.configuration,
                                   e.firmwareVersion});
}

// Leaves out the document id, configuration and firmware version that the full entry form has.
ControlBoardEntrySimpleDbDTO entrySimple(const ControlBoardJoinedRow &row)
{
    const ControlBoardEntryData &e = row.entry;
    return ControlBoardEntrySimpleDbDTO({e.id, e.name, e.address, createdAt(e), updatedAt(e), e.isDeleted,
                                         userRelation(row.user), modelRelation(row.model)});
}

MemoryTypeDbDTO memoryType(const MemoryTypeData &row)
{
    return MemoryTypeDbDTO({row.id, row.serverDocumentId, row.size, row.type, createdAt(row), updatedAt(row)});
}

MemorySimpleDbDTO memorySimple(const MemoryData &m, const MemoryTypeData &type)
{
    return MemorySimpleDbDTO({m.id, m.name, m.address, m.isBlocked, memoryType(type), createdAt(m), updatedAt(m)});
}

RemoteButtonDbDTO button(const RemoteButtonData &row)
{
    return RemoteButtonDbDTO({row.id, row.order, row.channel, createdAt(row), updatedAt(row)});
}

RemoteDbDTO remote(const RemoteData &row, std::optional<std::vector<RemoteButtonDbDTO>> buttons)
{
    // The type text is turned back into its enum value here. `buttons` is the function's own copy,
    // so it can be moved into the record.
    return RemoteDbDTO({row.id, row.serverDocumentId, row.name, row.code, row.counter,
                        RemoteTypes::fromValue(row.type), std::move(buttons), createdAt(row), updatedAt(row)});
}

namespace {
// Keeps "no list" apart from "empty list": none stays none, and an empty vector gives an empty
// vector.
std::optional<std::vector<RemoteButtonDbDTO>> buttons(const std::optional<std::vector<RemoteButtonData>> &rows)
{
    if (!rows)
        return std::nullopt;
    std::vector<RemoteButtonDbDTO> out;
    out.reserve(rows->size());
    for (const RemoteButtonData &b : *rows)
        out.push_back(button(b));
    return out;
}
} // namespace

std::optional<MemoryDbDTO> memory(const std::vector<MemoryJoinedRow> &rows)
{
    // Must come first, because front() on an empty vector is undefined.
    if (rows.empty())
        return std::nullopt;
    const MemoryJoinedRow &first = rows.front();
    // A remote with two buttons fills two rows that repeat the memory and the remote. The
    // accessors return null where the join found no remote or no button, and the last one gives
    // the id that tells remotes apart.
    const auto groups = RowGrouping::groupMemoryRemotes<RemoteData, RemoteButtonData>(
        rows, [](const MemoryJoinedRow &r) { return r.remote ? &*r.remote : nullptr; },
        [](const MemoryJoinedRow &r) { return r.button ? &*r.button : nullptr; },
        [](const RemoteData &r) { return r.id; });
    // Stays none when no row has a remote, so the form does not show an empty list in that case.
    std::optional<std::vector<RemoteDbDTO>> remotes;
    if (groups) {
        remotes.emplace();
        for (const auto &g : *groups)
            remotes->push_back(remote(g.remote, buttons(g.buttons)));
    }
    // Memory, type and user are the same on each row of one memory, so the first row is enough.
    const MemoryData &m = first.memory;
    return MemoryDbDTO({m.id, m.serverDocumentId, m.name, m.address, memoryType(first.memoryType), user(first.user),
                        std::move(remotes), createdAt(m), updatedAt(m), m.isDeleted, m.isBlocked});
}

std::optional<RemoteDbDTO> remote(const std::vector<RemoteJoinedRow> &rows)
{
    // The remote is present in each joined row, so its accessor never returns null; only the
    // button can be missing.
    const auto group = RowGrouping::assembleRemote<RemoteData, RemoteButtonData>(
        rows, [](const RemoteJoinedRow &r) { return &r.remote; },
        [](const RemoteJoinedRow &r) { return r.button ? &*r.button : nullptr; });
    if (!group)
        return std::nullopt;
    return remote(group->remote, buttons(group->buttons));
}

FileSystemEntryDbDTO file(const FileData &row)
{
    return FileSystemEntryDbDTO(row.id, row.path);
}

// ---- toDb ----------------------------------------------------------------------

ControlBoardEntryCompanion toDb(const ControlBoardEntryApiDTO &dto)
{
    // Columns that are not assigned stay absent in the partial row. That includes the user and
    // model links, which the caller has to add.
    ControlBoardEntryCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = *dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    c.isDeleted = dto.isDeleted();
    c.name = dto.name();
    c.address = dto.address();
    c.configuration = dto.configuration();
    c.firmwareVersion = dto.firmwareVersion();
    return c;
}

ControlBoardModelCompanion toDb(const ControlBoardModelApiDTO &dto)
{
    ControlBoardModelCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.externalCode = dto.externalCode();
    // Stored as text in the form that fromStoredText reads back in model().
    c.settings = dto.settings().toStoredText();
    c.name = dto.name();
    return c;
}

UserCompanion toDb(const UserApiDTO &dto)
{
    UserCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    // The local user name is filled from the e-mail, so both columns get the same value.
    c.username = dto.email();
    c.active = dto.active();
    c.firstname = dto.firstname();
    c.lastname = dto.lastname();
    c.email = dto.email();
    c.role = dto.role();
    c.hasCloud = dto.hasCloud();
    return c;
}

GatewaysCompanion toDb(const GatewayRelationApiDTO &dto, std::optional<qint64> modelId)
{
    GatewaysCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    c.gatewayId = dto.gatewayId();
    if (modelId)
        c.controlBoardModel = *modelId;
    return c;
}

MemoryCompanion toDb(const MemoryApiDTO &dto)
{
    MemoryCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    c.name = dto.name();
    // Without an address the column stays absent, so an update keeps the stored address instead of
    // clearing it.
    if (dto.address())
        c.address = *dto.address();
    c.isBlocked = dto.isBlocked();
    return c;
}

MemoryTypeCompanion toDb(const MemoryTypeApiDTO &dto)
{
    MemoryTypeCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt().value;
    c.updatedAtServer = dto.updatedAt().value;
    c.size = dto.size();
    c.type = dto.type();
    return c;
}

RemoteCompanion toDb(const RemoteApiDTO &dto)
{
    RemoteCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    c.name = dto.name();
    c.code = dto.code();
    c.counter = Value<QString>(dto.counter());
    // Written as the text that RemoteTypes::fromValue accepts when the row is read again.
    c.type = RemoteTypes::value(dto.type());
    return c;
}

RemoteButtonCompanion toDb(const RemoteButtonApiDTO &dto)
{
    RemoteButtonCompanion c;
    c.serverId = dto.id();
    c.serverDocumentId = dto.documentId();
    c.createdAtServer = dto.createdAt();
    c.updatedAtServer = dto.updatedAt();
    c.order = dto.order();
    c.channel = dto.channel();
    return c;
}

} // namespace DataForms
