#include "models/api/dto/memory_api_dto.h"

#include "models/api/api_json.h"
#include "models/entities/remote.h"

using namespace ApiJson;

MemoryTypeApiDTO MemoryTypeApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("MemoryTypeApiDTO"));
    return {integer(r, QStringLiteral("id")),    r.requireString(QStringLiteral("documentId")),
            integer(r, QStringLiteral("size")),  r.requireString(QStringLiteral("type")),
            date(r, QStringLiteral("createdAt")), date(r, QStringLiteral("updatedAt"))};
}

OrderedJsonObject MemoryTypeApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("size"), m_size)
        .insert(QStringLiteral("type"), m_type)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

RemoteButtonApiDTO RemoteButtonApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("RemoteButtonApiDTO"));
    return {integer(r, QStringLiteral("id")),     r.requireString(QStringLiteral("documentId")),
            integer(r, QStringLiteral("order")),  integer(r, QStringLiteral("channel")),
            date(r, QStringLiteral("createdAt")), date(r, QStringLiteral("updatedAt"))};
}

OrderedJsonObject RemoteButtonApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("order"), m_order)
        .insert(QStringLiteral("channel"), m_channel)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

RemoteApiDTO RemoteApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("RemoteApiDTO"));
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("name")),
            r.requireString(QStringLiteral("code")),
            r.optString(QStringLiteral("counter")),
            remoteType(r, QStringLiteral("type")),
            optObjectArray<RemoteButtonApiDTO>(r, QStringLiteral("remoteButtons")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt"))};
}

std::vector<RemoteApiDTO> RemoteApiDTO::listFromJson(const QJsonArray &json)
{
    return readObjects<RemoteApiDTO>(json, QStringLiteral("RemoteApiDTO list"),
                                     [](const QJsonObject &item) { return RemoteApiDTO::fromJson(item); });
}

OrderedJsonObject RemoteApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("name"), m_name)
        .insert(QStringLiteral("code"), m_code)
        .insertOptional(QStringLiteral("counter"), m_counter)
        .insert(QStringLiteral("type"), RemoteTypes::value(m_type));
    insertOptionalArray(json, QStringLiteral("remoteButtons"), m_remoteButtons);
    json.insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

std::optional<std::vector<const RemoteButtonDTO *>> RemoteApiDTO::remoteButtons() const
{
    if (!m_remoteButtons)
        return std::nullopt;
    return pointers<RemoteButtonDTO>(*m_remoteButtons);
}

MemoryApiDTO MemoryApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("MemoryApiDTO"));
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("name")),
            r.optString(QStringLiteral("address")),
            object<MemoryTypeApiDTO>(r, QStringLiteral("memoryType")),
            object<UserApiDTO>(r, QStringLiteral("user")),
            optObjectArray<RemoteApiDTO>(r, QStringLiteral("remotes")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt")),
            r.requireBool(QStringLiteral("isDeleted")),
            r.requireBool(QStringLiteral("isBlocked"))};
}

OrderedJsonObject MemoryApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("name"), m_name)
        .insertOptional(QStringLiteral("address"), m_address)
        .insert(QStringLiteral("memoryType"), m_memoryType.toJson())
        .insert(QStringLiteral("user"), m_user.toJson());
    insertOptionalArray(json, QStringLiteral("remotes"), m_remotes);
    json.insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson())
        .insert(QStringLiteral("isDeleted"), m_isDeleted)
        .insert(QStringLiteral("isBlocked"), m_isBlocked);
    return json;
}

std::optional<std::vector<const RemoteDTO *>> MemoryApiDTO::remotes() const
{
    if (!m_remotes)
        return std::nullopt;
    return pointers<RemoteDTO>(*m_remotes);
}

MemorySimpleApiDTO MemorySimpleApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("MemorySimpleApiDTO"));
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("name")),
            r.optString(QStringLiteral("address")),
            r.requireBool(QStringLiteral("isBlocked")),
            object<MemoryTypeApiDTO>(r, QStringLiteral("memoryType")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt"))};
}

OrderedJsonObject MemorySimpleApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("name"), m_name)
        .insertOptional(QStringLiteral("address"), m_address)
        .insert(QStringLiteral("isBlocked"), m_isBlocked)
        .insert(QStringLiteral("memoryType"), m_memoryType.toJson())
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

MemoryTypeCompanion MemoryTypeApiDTO::toDb() const
{
    auto c = ApiJson::serverRecord<MemoryTypeCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.size = m_size;
    c.type = m_type;
    return c;
}

RemoteButtonCompanion RemoteButtonApiDTO::toDb() const
{
    auto c = ApiJson::serverRecord<RemoteButtonCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.order = m_order;
    c.channel = m_channel;
    return c;
}

RemoteCompanion RemoteApiDTO::toDb() const
{
    auto c = ApiJson::serverRecord<RemoteCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.name = m_name;
    c.code = m_code;
    c.counter = Value<QString>(m_counter);
    c.type = RemoteTypes::value(m_type);
    return c;
}

MemoryCompanion MemoryApiDTO::toDb() const
{
    auto c = ApiJson::serverRecord<MemoryCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.name = m_name;
    c.address = Value<QString>::absentIfNull(m_address);
    c.isBlocked = m_isBlocked;
    return c;
}
