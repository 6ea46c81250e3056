/*
 * Converts the full user and the shorter owner record between JSON and their classes, and turns a
 * full user into a database record. Each reader wraps the object in a JsonReader named after its
 * class and passes the values straight to the constructor. Each writer emits the keys in the same
 * order as its reader takes them, with times and roles converted to their JSON form.
 */
#include "models/api/dto/user_api_dto.h"

#include "models/api/api_json.h"

using namespace ApiJson;

UserApiDTO UserApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("UserApiDTO"));
    // Values are matched to constructor parameters by position, and many neighbours are strings,
    // so swapping two of them would still compile. Items in braces are evaluated left to right, so
    // with several bad keys the first one listed is reported.
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("username")),
            r.requireBool(QStringLiteral("active")),
            r.requireString(QStringLiteral("firstname")),
            r.requireString(QStringLiteral("lastname")),
            r.requireString(QStringLiteral("email")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt")),
            ApiJson::role(r, QStringLiteral("role")),
            r.requireBool(QStringLiteral("hasCloud"))};
}

OrderedJsonObject UserApiDTO::toJson() const
{
    OrderedJsonObject json;
    // Here the role follows the two times, while the owner record below writes it before them.
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("username"), m_username)
        .insert(QStringLiteral("active"), m_active)
        .insert(QStringLiteral("firstname"), m_firstname)
        .insert(QStringLiteral("lastname"), m_lastname)
        .insert(QStringLiteral("email"), m_email)
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson())
        .insert(QStringLiteral("role"), roleValue(m_role))
        .insert(QStringLiteral("hasCloud"), m_hasCloud);
    return json;
}

UserRelationApiDTO UserRelationApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("UserRelationApiDTO"));
    // Takes no username, active or hasCloud, so an owner object without those keys reads fine. The
    // role comes before the times, matching this constructor.
    return {integer(r, QStringLiteral("id")),
            r.requireString(QStringLiteral("documentId")),
            r.requireString(QStringLiteral("firstname")),
            r.requireString(QStringLiteral("lastname")),
            r.requireString(QStringLiteral("email")),
            ApiJson::role(r, QStringLiteral("role")),
            date(r, QStringLiteral("createdAt")),
            date(r, QStringLiteral("updatedAt"))};
}

OrderedJsonObject UserRelationApiDTO::toJson() const
{
    OrderedJsonObject json;
    // roleValue turns the enum into the value that the role reader takes back.
    json.insert(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("documentId"), m_documentId)
        .insert(QStringLiteral("firstname"), m_firstname)
        .insert(QStringLiteral("lastname"), m_lastname)
        .insert(QStringLiteral("email"), m_email)
        .insert(QStringLiteral("role"), roleValue(m_role))
        .insert(QStringLiteral("createdAt"), m_createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), m_updatedAt.toJson());
    return json;
}

// Starts from the id, document id and two times that backend records share, then sets the user's
// own columns. The enum role is assigned as it is, without the conversion used for JSON.
UserCompanion UserApiDTO::toDb() const
{
    auto c = ApiJson::serverRecord<UserCompanion>(m_id, m_documentId, m_createdAt, m_updatedAt);
    c.username = m_email;
    c.active = m_active;
    c.firstname = m_firstname;
    c.lastname = m_lastname;
    c.email = m_email;
    c.role = m_role;
    c.hasCloud = m_hasCloud;
    return c;
}
