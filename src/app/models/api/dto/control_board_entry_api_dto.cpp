/*
 * Converts saved board entries between the backend's JSON, typed records and the local database
 * form. Reading goes through a JsonReader that carries the record's name, so an error in a field
 * or a nested record says where it occurred. The full record and the list item share their first
 * nine keys, in the same order, and the full one adds the gateway, configuration and firmware
 * version. Writing mirrors reading key by key, so a new field has to be added to both directions.
 * Only the full record converts to a database companion, because the list item lacks the
 * configuration and firmware version.
 */
#include "models/api/dto/control_board_entry_api_dto.h"

#include "models/api/api_json.h"

using namespace ApiJson;

ControlBoardEntryApiDTO ControlBoardEntryApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardEntryApiDTO"));
    // The values are matched by position, not by name. Neighbours such as documentId, name and
    // address share a type, so a wrong order would compile and mix them up. The gateway is the
    // only part that may be absent.
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("name")),
            r.requireString(QStringLiteral("address")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt")),
            r.requireBool(QStringLiteral("isDeleted")),
            object<UserRelationApiDTO>(r, QStringLiteral("user")),
            object<ControlBoardModelRelationApiDTO>(r, QStringLiteral("controlBoardModel")),
            optObject<GatewayRelationApiDTO>(r, QStringLiteral("gateway")),
            r.requireString(QStringLiteral("configuration")),
            r.requireString(QStringLiteral("firmwareVersion"))};
}

OrderedJsonObject ControlBoardEntryApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("name"), m_name)
        .insert(QStringLiteral("address"), m_address)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson())
        .insert(QStringLiteral("isDeleted"), m_isDeleted)
        .insert(QStringLiteral("user"), m_user.toJson())
        .insert(QStringLiteral("controlBoardModel"), m_controlBoardModel.toJson());
    // An entry without a gateway still writes the key, as null, so the set of keys is the same for
    // every entry.
    if (m_gateway)
        json.insert(QStringLiteral("gateway"), m_gateway->toJson());
    else
        json.insert(QStringLiteral("gateway"), QJsonValue(QJsonValue::Null));
    // The chain of inserts is split around the gateway because the JSON object keeps insertion
    // order, and these two keys follow it.
    json.insert(QStringLiteral("configuration"), m_configuration)
        .insert(QStringLiteral("firmwareVersion"), m_firmwareVersion);
    return json;
}

// Reads the list form, which has no gateway, configuration or firmware version. The user and board
// model are still required, and a failure in either fails the whole item.
ControlBoardEntrySimpleApiDTO ControlBoardEntrySimpleApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardEntrySimpleApiDTO"));
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("name")),
            r.requireString(QStringLiteral("address")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt")),
            r.requireBool(QStringLiteral("isDeleted")),
            object<UserRelationApiDTO>(r, QStringLiteral("user")),
            object<ControlBoardModelRelationApiDTO>(r, QStringLiteral("controlBoardModel"))};
}

// Writes just the nine keys that fromJson() reads, in the same order as the full record begins.
OrderedJsonObject ControlBoardEntrySimpleApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("name"), m_name)
        .insert(QStringLiteral("address"), m_address)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson())
        .insert(QStringLiteral("isDeleted"), m_isDeleted)
        .insert(QStringLiteral("user"), m_user.toJson())
        .insert(QStringLiteral("controlBoardModel"), m_controlBoardModel.toJson());
    return json;
}

// Copies the entry's own values only. The user, board model and gateway are not transferred here,
// so a caller that needs those links in the database has to set them separately.
ControlBoardEntryCompanion ControlBoardEntryApiDTO::toDb() const
{
    // The ids and both times are filled by the shared helper; the lines below add what is specific
    // to an entry.
    auto c = ApiJson::serverRecord<ControlBoardEntryCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.isDeleted = m_isDeleted;
    c.name = m_name;
    c.address = m_address;
    c.configuration = m_configuration;
    c.firmwareVersion = m_firmwareVersion;
    return c;
}
