/*
 * Reads and writes the three JSON forms of a board model and turns the full one into a database
 * companion. All three start with the same four keys: the nested form stops there, the full form
 * adds the settings and the list form adds the two times. Each reader requires all of its keys, so
 * one form cannot be read from the JSON of a shorter one. The settings are a nested record with
 * its own reader and writer, and are stored in the database as text.
 */
#include "models/api/dto/control_board_model_api_dto.h"

#include "models/api/api_json.h"

using namespace ApiJson;

ControlBoardModelRelationApiDTO ControlBoardModelRelationApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardModelRelationApiDTO"));
    // Values go in by position, and the last three are all strings, so their order must follow the
    // declared fields.
    return {integer(r, QStringLiteral("id")), r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("externalCode")), r.requireString(QStringLiteral("name"))};
}

OrderedJsonObject ControlBoardModelRelationApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("externalCode"), m_externalCode)
        .insert(QStringLiteral("name"), m_name);
    return json;
}

// The settings are read through object(), so an error inside them is prefixed with
// "ControlBoardModelApiDTO.settings > " and then names the inner key.
ControlBoardModelApiDTO ControlBoardModelApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardModelApiDTO"));
    return {integer(r, QStringLiteral("id")), r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("externalCode")), r.requireString(QStringLiteral("name")),
            object<ControlBoardModelSettingsApiDTO>(r, QStringLiteral("settings"))};
}

OrderedJsonObject ControlBoardModelApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("externalCode"), m_externalCode)
        .insert(QStringLiteral("name"), m_name)
        .insert(QStringLiteral("settings"), m_settings.toJson());
    return json;
}

// The list form carries times but no settings, which is why it offers no conversion to the
// database form here.
ControlBoardModelSimpleApiDTO ControlBoardModelSimpleApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardModelSimpleApiDTO"));
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("externalCode")),
            r.requireString(QStringLiteral("name")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt"))};
}

OrderedJsonObject ControlBoardModelSimpleApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("externalCode"), m_externalCode)
        .insert(QStringLiteral("name"), m_name)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

// The backend's ids go into the server fields, and no local id is set. This form has no times, so
// none are passed on either.
ControlBoardModelCompanion ControlBoardModelApiDTO::toDb() const
{
    ControlBoardModelCompanion c;
    c.serverId = m_id;
    c.serverDocumentId = m_documentId;
    c.externalCode = m_externalCode;
    // The settings are flattened to one JSON text.
    // ControlBoardModelSettingsApiDTO::fromStoredText() reads that text back.
    c.settings = m_settings.toStoredText();
    c.name = m_name;
    return c;
}
