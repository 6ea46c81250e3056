#include "models/database/dto/memory_db_dto.h"

#include "models/api/api_json.h"
#include "models/database/dto/row_grouping.h"
#include "models/entities/remote.h"

#include <stdexcept>

std::optional<std::vector<const RemoteButtonDTO *>> RemoteDbDTO::remoteButtons() const
{
    if (!m_f.remoteButtons)
        return std::nullopt;
    return ApiJson::pointers<RemoteButtonDTO>(*m_f.remoteButtons);
}

UpsertRemoteApiRequest RemoteDbDTO::toUpsertApiRequest() const
{
    std::vector<UpdateRemoteButtonApiRequest> buttons;
    if (m_f.remoteButtons) {
        buttons.reserve(m_f.remoteButtons->size());
        for (const RemoteButtonDbDTO &b : *m_f.remoteButtons)
            buttons.push_back(b.toCreateApiRequest());
    }
    return {m_f.documentId, m_f.name, m_f.code, m_f.counter, m_f.type, std::move(buttons)};
}

std::optional<std::vector<const RemoteDTO *>> MemoryDbDTO::remotes() const
{
    if (!m_f.remotes)
        return std::nullopt;
    return ApiJson::pointers<RemoteDTO>(*m_f.remotes);
}

std::optional<std::vector<UpsertRemoteApiRequest>> MemoryDbDTO::remoteUpserts() const
{
    if (!m_f.remotes)
        return std::nullopt;
    std::vector<UpsertRemoteApiRequest> remotes;
    remotes.reserve(m_f.remotes->size());
    for (const RemoteDbDTO &r : *m_f.remotes)
        remotes.push_back(r.toUpsertApiRequest());
    return remotes;
}

CreateMemoryApiRequest MemoryDbDTO::toCreateApiRequest() const
{
    if (!m_f.memoryType.documentId())
        throw std::runtime_error("MemoryType documentId is required for API create request");
    return {m_f.name, m_f.address, *m_f.memoryType.documentId(), remoteUpserts(), m_f.isBlocked};
}

UpdateMemoryApiRequest MemoryDbDTO::toUpdateApiRequest() const
{
    if (!m_f.documentId)
        throw std::runtime_error("Memory documentId is required for API update request");
    return {*m_f.documentId, m_f.name, m_f.address, m_f.isDeleted, remoteUpserts(), m_f.isBlocked};
}

MemoryTypeDbDTO MemoryTypeDbDTO::fromDb(const MemoryTypeData &t)
{
    return MemoryTypeDbDTO({.id = t.id,
                            .documentId = t.serverDocumentId,
                            .size = t.size,
                            .type = t.type,
                            .createdAt = DbTimes::createdAt(t),
                            .updatedAt = DbTimes::updatedAt(t)});
}

RemoteButtonDbDTO RemoteButtonDbDTO::fromDb(const RemoteButtonData &b)
{
    return RemoteButtonDbDTO({.id = b.id,
                              .order = b.order,
                              .channel = b.channel,
                              .createdAt = DbTimes::createdAt(b),
                              .updatedAt = DbTimes::updatedAt(b)});
}

RemoteDbDTO RemoteDbDTO::fromDb(const RemoteData &r, const std::optional<std::vector<RemoteButtonData>> &remoteButtonsData)
{
    std::optional<std::vector<RemoteButtonDbDTO>> buttons;
    if (remoteButtonsData) {
        buttons.emplace();
        buttons->reserve(remoteButtonsData->size());
        for (const RemoteButtonData &b : *remoteButtonsData)
            buttons->push_back(RemoteButtonDbDTO::fromDb(b));
    }
    return RemoteDbDTO({.id = r.id,
                        .documentId = r.serverDocumentId,
                        .name = r.name,
                        .code = r.code,
                        .counter = r.counter,
                        .type = RemoteTypes::fromValue(r.type),
                        .remoteButtons = std::move(buttons),
                        .createdAt = DbTimes::createdAt(r),
                        .updatedAt = DbTimes::updatedAt(r)});
}

std::optional<RemoteDbDTO> RemoteDbDTO::fromRows(const std::vector<RemoteJoinedRow> &rows)
{
    const auto group = RowGrouping::assembleRemote<RemoteData, RemoteButtonData>(
        rows, [](const RemoteJoinedRow &row) { return &row.remote; },
        [](const RemoteJoinedRow &row) { return row.button ? &*row.button : nullptr; });
    if (!group)
        return std::nullopt;
    return fromDb(group->remote, group->buttons);
}

MemoryDbDTO MemoryDbDTO::fromDb(const MemoryData &memory, const MemoryTypeData &memoryType,
                                const std::optional<std::vector<RemoteRows>> &remotes, const UserData &user)
{
    std::optional<std::vector<RemoteDbDTO>> forms;
    if (remotes) {
        forms.emplace();
        forms->reserve(remotes->size());
        for (const auto &[remote, buttons] : *remotes)
            forms->push_back(RemoteDbDTO::fromDb(remote, buttons));
    }
    return MemoryDbDTO({.id = memory.id,
                        .documentId = memory.serverDocumentId,
                        .name = memory.name,
                        .address = memory.address,
                        .memoryType = MemoryTypeDbDTO::fromDb(memoryType),
                        .user = UserDbDTO::fromDb(user),
                        .remotes = std::move(forms),
                        .createdAt = DbTimes::createdAt(memory),
                        .updatedAt = DbTimes::updatedAt(memory),
                        .isDeleted = memory.isDeleted,
                        .isBlocked = memory.isBlocked});
}

std::optional<MemoryDbDTO> MemoryDbDTO::fromRows(const std::vector<MemoryJoinedRow> &rows)
{
    if (rows.empty())
        return std::nullopt;
    const auto groups = RowGrouping::groupMemoryRemotes<RemoteData, RemoteButtonData>(
        rows, [](const MemoryJoinedRow &row) { return row.remote ? &*row.remote : nullptr; },
        [](const MemoryJoinedRow &row) { return row.button ? &*row.button : nullptr; },
        [](const RemoteData &remote) { return remote.id; });
    std::optional<std::vector<RemoteRows>> remotes;
    if (groups) {
        remotes.emplace();
        remotes->reserve(groups->size());
        for (const auto &g : *groups)
            remotes->emplace_back(g.remote, g.buttons);
    }
    const MemoryJoinedRow &first = rows.front();
    return fromDb(first.memory, first.memoryType, remotes, first.user);
}

MemorySimpleDbDTO MemorySimpleDbDTO::fromDb(const MemoryData &memory, const MemoryTypeData &memoryType)
{
    return MemorySimpleDbDTO({.id = memory.id,
                              .name = memory.name,
                              .address = memory.address,
                              .isBlocked = memory.isBlocked,
                              .memoryType = MemoryTypeDbDTO::fromDb(memoryType),
                              .createdAt = DbTimes::createdAt(memory),
                              .updatedAt = DbTimes::updatedAt(memory)});
}
