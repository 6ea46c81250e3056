// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/db_forms/db_forms.h"

#include "models/database/dto/row_grouping.h"
#include "models/entities/remote.h"

namespace {

/// The common rule of every database form: the server's time when the row
/// has one, else the local one, in UTC.
QDateTime pickTime(const std::optional<QDateTime> &server, const QDateTime &local)
{
    // The zone conversion comes after the choice, so both sources end up in UTC: a local 09:30 at
    // +01:00 gives 08:30 UTC.
    return (server ? *server : local).toUTC();
}
// Row types need matching member names for this template: an optional createdAtServer and a plain
// createdAtLocal.
template <typename Row>
QDateTime createdAt(const Row &row)
{
    return pickTime(row.createdAtServer, row.createdAtLocal);
}
// Decided independently of the creation time. A row with only a server creation time shows that
// one next to its local update time.
template <typename Row>
QDateTime updatedAt(const Row &row)
{
    return pickTime(row.updatedAtServer, row.updatedAtLocal);
}

/// The four fields that every backend record carries alike: server id,
/// server document id and the backend's two times.
template <typename Companion, typename Record>
Companion serverRecord(const Record &record)
{
    // Starts with all columns absent and fills only these four, so the callers add their own
    // columns afterwards. The backend id goes to serverId, never to the local row id. Both times
    // go to the server columns, which pickTime prefers once the row is read back.
    Companion c;
    c.serverId = record.id();
    c.serverDocumentId = record.documentId();
    c.createdAtServer = record.createdAt();
    c.updatedAtServer = record.updatedAt();
    return c;
}

} // namespace

UserDbDTO DbForm<UserDbDTO>::fromDb(const UserData &user)
{
    // Designated initializers have to follow the declaration order of the record's fields; a
    // reordered record stops this from compiling instead of swapping values silently.
    return UserDbDTO({.id = user.id,
                      .username = user.username,
                      .active = user.active,
                      .firstname = user.firstname,
                      .lastname = user.lastname,
                      .email = user.email,
                      .createdAt = createdAt(user),
                      .updatedAt = updatedAt(user),
                      .role = user.role,
                      .hasCloud = user.hasCloud});
}

// The short user form that is nested in board entries; it drops the user name, the active flag and
// the cloud flag.
UserRelationDbDTO DbForm<UserRelationDbDTO>::fromDb(const UserData &user)
{
    return UserRelationDbDTO({.id = user.id,
                              .firstname = user.firstname,
                              .lastname = user.lastname,
                              .email = user.email,
                              .role = user.role,
                              .createdAt = createdAt(user),
                              .updatedAt = updatedAt(user)});
}

// Does not touch the settings text, so an entry can be read even when its model's settings cannot
// be parsed.
ControlBoardModelRelationDbDTO DbForm<ControlBoardModelRelationDbDTO>::fromDb(const ControlBoardModelData &model)
{
    return ControlBoardModelRelationDbDTO({.id = model.id, .externalCode = model.externalCode, .name = model.name});
}

ControlBoardModelDbDTO DbForm<ControlBoardModelDbDTO>::fromDb(const ControlBoardModelData &model)
{
    return ControlBoardModelDbDTO({.id = model.id,
                                   .externalCode = model.externalCode,
                                   .name = model.name,
                                   .settings = ControlBoardModelSettingsApiDTO::fromStoredText(model.settings)});
}

// Takes the three rows separately, so it also serves callers that have no joined row; fromRow only
// unpacks one and calls this. User and model are nested in their short relation forms.
ControlBoardEntryDbDTO DbForm<ControlBoardEntryDbDTO>::fromDb(const ControlBoardEntryData &entry, const UserData &user,
                                                              const ControlBoardModelData &model)
{
    return ControlBoardEntryDbDTO({.id = entry.id,
                                   .documentId = entry.serverDocumentId,
                                   .name = entry.name,
                                   .address = entry.address,
                                   .createdAt = createdAt(entry),
                                   .updatedAt = updatedAt(entry),
                                   .isDeleted = entry.isDeleted,
                                   .user = DbForm<UserRelationDbDTO>::fromDb(user),
                                   .controlBoardModel = DbForm<ControlBoardModelRelationDbDTO>::fromDb(model),
                                   .configuration = entry.configuration,
                                   .firmwareVersion = entry.firmwareVersion});
}

// Same sources as the full entry form, but without document id, configuration and firmware
// version.
ControlBoardEntrySimpleDbDTO DbForm<ControlBoardEntrySimpleDbDTO>::fromDb(const ControlBoardEntryData &entry,
                                                                          const UserData &user,
                                                                          const ControlBoardModelData &model)
{
    return ControlBoardEntrySimpleDbDTO({.id = entry.id,
                                         .name = entry.name,
                                         .address = entry.address,
                                         .createdAt = createdAt(entry),
                                         .updatedAt = updatedAt(entry),
                                         .isDeleted = entry.isDeleted,
                                         .user = DbForm<UserRelationDbDTO>::fromDb(user),
                                         .controlBoardModel = DbForm<ControlBoardModelRelationDbDTO>::fromDb(model)});
}

MemoryTypeDbDTO DbForm<MemoryTypeDbDTO>::fromDb(const MemoryTypeData &t)
{
    return MemoryTypeDbDTO({.id = t.id,
                            .documentId = t.serverDocumentId,
                            .size = t.size,
                            .type = t.type,
                            .createdAt = createdAt(t),
                            .updatedAt = updatedAt(t)});
}

RemoteButtonDbDTO DbForm<RemoteButtonDbDTO>::fromDb(const RemoteButtonData &b)
{
    // The order is passed on as a field only; nothing here sorts buttons by it.
    return RemoteButtonDbDTO(
        {.id = b.id, .order = b.order, .channel = b.channel, .createdAt = createdAt(b), .updatedAt = updatedAt(b)});
}

RemoteDbDTO DbForm<RemoteDbDTO>::fromDb(const RemoteData &r,
                                        const std::optional<std::vector<RemoteButtonData>> &remoteButtonsData)
{
    // Three cases have to stay distinct: none gives no list, an empty vector gives an empty list,
    // and two rows give two forms in the same order.
    std::optional<std::vector<RemoteButtonDbDTO>> buttons;
    if (remoteButtonsData) {
        buttons.emplace();
        buttons->reserve(remoteButtonsData->size());
        for (const RemoteButtonData &b : *remoteButtonsData)
            buttons->push_back(DbForm<RemoteButtonDbDTO>::fromDb(b));
    }
    // `buttons` is not used again after this, so its list is moved rather than copied.
    return RemoteDbDTO({.id = r.id,
                        .documentId = r.serverDocumentId,
                        .name = r.name,
                        .code = r.code,
                        .counter = r.counter,
                        .type = RemoteTypes::fromValue(r.type),
                        .remoteButtons = std::move(buttons),
                        .createdAt = createdAt(r),
                        .updatedAt = updatedAt(r)});
}

// Folds the joined rows first and then uses the same fromDb as a remote with separately read
// buttons, so both ways give equal forms.
std::optional<RemoteDbDTO> DbForm<RemoteDbDTO>::fromRows(const std::vector<RemoteJoinedRow> &rows)
{
    // The accessors return addresses inside `rows`, which is why they take the row by reference; a
    // copy would be gone when the pointer is used. A null button marks a row whose join found
    // none. One row without a button therefore gives the remote with an empty list.
    const auto group = RowGrouping::assembleRemote<RemoteData, RemoteButtonData>(
        rows, [](const RemoteJoinedRow &row) { return &row.remote; },
        [](const RemoteJoinedRow &row) { return row.button ? &*row.button : nullptr; });
    // No group means there were no rows, which the caller sees as "not found" rather than as an
    // error.
    if (!group)
        return std::nullopt;
    return fromDb(group->remote, group->buttons);
}

// Expects the remotes already grouped, with one pair for each remote. The pairs keep their order,
// and a bad type text in any of them makes the whole conversion throw.
MemoryDbDTO DbForm<MemoryDbDTO>::fromDb(const MemoryData &memory, const MemoryTypeData &memoryType,
                                        const std::optional<std::vector<RemoteRows>> &remotes, const UserData &user)
{
    std::optional<std::vector<RemoteDbDTO>> forms;
    // none is passed on as none, so the form can tell "no remotes" from a list that is empty.
    if (remotes) {
        forms.emplace();
        forms->reserve(remotes->size());
        for (const auto &[remote, buttons] : *remotes)
            forms->push_back(DbForm<RemoteDbDTO>::fromDb(remote, buttons));
    }
    return MemoryDbDTO({.id = memory.id,
                        .documentId = memory.serverDocumentId,
                        .name = memory.name,
                        .address = memory.address,
                        .memoryType = DbForm<MemoryTypeDbDTO>::fromDb(memoryType),
                        .user = DbForm<UserDbDTO>::fromDb(user),
                        .remotes = std::move(forms),
                        .createdAt = createdAt(memory),
                        .updatedAt = updatedAt(memory),
                        .isDeleted = memory.isDeleted,
                        .isBlocked = memory.isBlocked});
}

std::optional<MemoryDbDTO> DbForm<MemoryDbDTO>::fromRows(const std::vector<MemoryJoinedRow> &rows)
{
    // Guards the front() call below, which is undefined on an empty vector.
    if (rows.empty())
        return std::nullopt;
    // The join gives one row for each combination of remote and button. For example, remote 5 with
    // buttons 1 and 2 and remote 8 without a button make three rows: the result is two groups, 5
    // with two buttons and 8 with no button list. Grouping goes by the local row id, not by code
    // or name.
    const auto groups = RowGrouping::groupMemoryRemotes<RemoteData, RemoteButtonData>(
        rows, [](const MemoryJoinedRow &row) { return row.remote ? &*row.remote : nullptr; },
        [](const MemoryJoinedRow &row) { return row.button ? &*row.button : nullptr; },
        [](const RemoteData &remote) { return remote.id; });
    std::optional<std::vector<RemoteRows>> remotes;
    if (groups) {
        remotes.emplace();
        remotes->reserve(groups->size());
        // Builds the pair in place from the remote and its optional button list; a missing list
        // stays missing and is not turned into an empty one.
        for (const auto &g : *groups)
            remotes->emplace_back(g.remote, g.buttons);
    }
    // The joined rows repeat memory, type and user, so they are taken from the first row alone.
    const MemoryJoinedRow &first = rows.front();
    return fromDb(first.memory, first.memoryType, remotes, first.user);
}

// Needs only the memory and its type, so lists can be built without reading users or remotes.
MemorySimpleDbDTO DbForm<MemorySimpleDbDTO>::fromDb(const MemoryData &memory, const MemoryTypeData &memoryType)
{
    return MemorySimpleDbDTO({.id = memory.id,
                              .name = memory.name,
                              .address = memory.address,
                              .isBlocked = memory.isBlocked,
                              .memoryType = DbForm<MemoryTypeDbDTO>::fromDb(memoryType),
                              .createdAt = createdAt(memory),
                              .updatedAt = updatedAt(memory)});
}

UserCompanion toDb(const UserApiDTO &user)
{
    auto c = serverRecord<UserCompanion>(user);
    c.username = user.email();
    c.active = user.active();
    c.firstname = user.firstname();
    c.lastname = user.lastname();
    c.email = user.email();
    c.role = user.role();
    c.hasCloud = user.hasCloud();
    return c;
}

// Sets neither the user nor the model link; both stay absent until the caller fills them with
// local row ids.
ControlBoardEntryCompanion toDb(const ControlBoardEntryApiDTO &entry)
{
    auto c = serverRecord<ControlBoardEntryCompanion>(entry);
    c.isDeleted = entry.isDeleted();
    c.name = entry.name();
    c.address = entry.address();
    c.configuration = entry.configuration();
    c.firmwareVersion = entry.firmwareVersion();
    return c;
}

ControlBoardModelCompanion toDb(const ControlBoardModelApiDTO &model)
{
    // Filled by hand instead of through serverRecord, because that would also set the two server
    // times, which this row does not get.
    ControlBoardModelCompanion c;
    c.serverId = model.id();
    c.serverDocumentId = model.documentId();
    c.externalCode = model.externalCode();
    // The counterpart of fromStoredText in the model form; the two have to agree on the text
    // format.
    c.settings = model.settings().toStoredText();
    c.name = model.name();
    return c;
}

GatewaysCompanion toDb(const GatewayRelationApiDTO &gateway, std::optional<qint64> modelId)
{
    auto c = serverRecord<GatewaysCompanion>(gateway);
    c.gatewayId = gateway.gatewayId();
    // Assigned only when the local row is known. With none the column is absent, so an update does
    // not cut an existing link.
    if (modelId)
        c.controlBoardModel = *modelId;
    return c;
}

MemoryTypeCompanion toDb(const MemoryTypeApiDTO &memoryType)
{
    auto c = serverRecord<MemoryTypeCompanion>(memoryType);
    c.size = memoryType.size();
    c.type = memoryType.type();
    return c;
}

// The links to the remote and the memory are not part of the result and have to be added before a
// new row is stored.
RemoteButtonCompanion toDb(const RemoteButtonApiDTO &button)
{
    auto c = serverRecord<RemoteButtonCompanion>(button);
    c.order = button.order();
    c.channel = button.channel();
    return c;
}

RemoteCompanion toDb(const RemoteApiDTO &remote)
{
    auto c = serverRecord<RemoteCompanion>(remote);
    c.name = remote.name();
    c.code = remote.code();
    c.counter = Value<QString>(remote.counter());
    // The enum is stored as its text value, which DbForm<RemoteDbDTO>::fromDb turns back with
    // fromValue.
    c.type = RemoteTypes::value(remote.type());
    return c;
}

MemoryCompanion toDb(const MemoryApiDTO &memory)
{
    // Memory type, user and the deleted flag stay absent here, so updating with this partial row
    // alone leaves those columns as they are.
    auto c = serverRecord<MemoryCompanion>(memory);
    c.name = memory.name();
    c.address = Value<QString>::absentIfNull(memory.address());
    c.isBlocked = memory.isBlocked();
    return c;
}
