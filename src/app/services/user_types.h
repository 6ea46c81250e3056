/*
 * Supplies the two user types under a single include: it forwards to the model headers only when
 * both are found, since finding just one selects the definitions below for both types. In those, a
 * UserApiDTO is filled from JSON by its static factory, while a User takes ready values through
 * its constructor. Neither class has setters, so the fields of an object change only when the
 * whole object is assigned or moved from. Nothing here converts one type into the other.
 */
#pragma once

// The user entity and the backend's user record come with the domain model.
// Until it is part of the tree, the two minimal forms below stand in for it,
// with the same names and members, so sign-in and the current-user service
// build either way.
#if __has_include("models/entities/user.h") && __has_include("models/api/dto/user_api_dto.h")
#include "models/api/dto/user_api_dto.h"
#include "models/entities/user.h"
#else
#include "core/enums/enums.h"
#include "core/utils/json_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

/// Placeholder until the domain model lands: the backend's user record.
class UserApiDTO {
public:
    // Starts from a default record and fills the private members one by one, which a static member
    // may do without setters.
    static UserApiDTO fromJson(const QJsonObject &json)
    {
        const JsonReader r(json, QStringLiteral("UserApiDTO"));
        UserApiDTO u;
        u.m_id = r.requireInt(QStringLiteral("id"));
        u.m_documentId = r.requireString(QStringLiteral("documentId"));
        u.m_username = r.requireString(QStringLiteral("username"));
        u.m_active = r.requireBool(QStringLiteral("active"));
        u.m_firstname = r.requireString(QStringLiteral("firstname"));
        u.m_lastname = r.requireString(QStringLiteral("lastname"));
        u.m_email = r.requireString(QStringLiteral("email"));
        u.m_createdAt = r.requireDateTime(QStringLiteral("createdAt"));
        u.m_updatedAt = r.requireDateTime(QStringLiteral("updatedAt"));
        // The role arrives as text and is matched against the names of Role. An unknown name goes
        // to fail(), and the dereference after it relies on that call not returning.
        const auto role = Enums::fromName<Role>(r.requireString(QStringLiteral("role")));
        if (!role)
            r.fail(QStringLiteral("role"), QStringLiteral("is not a known role"));
        u.m_role = *role;
        u.m_hasCloud = r.requireBool(QStringLiteral("hasCloud"));
        return u;
    }
    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] const QString &username() const { return m_username; }
    [[nodiscard]] bool active() const { return m_active; }
    // From here to updatedAt() the getters return copies, which stay valid after the record is
    // gone; the references from documentId() and username() do not.
    [[nodiscard]] QString firstname() const { return m_firstname; }
    [[nodiscard]] QString lastname() const { return m_lastname; }
    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }
    [[nodiscard]] QDateTime updatedAt() const { return m_updatedAt; }
    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] bool hasCloud() const { return m_hasCloud; }

private:
    // The record can be default-constructed, so the number and the flags need initialisers to have
    // a defined value.
    qint64 m_id = 0;
    QString m_documentId, m_username, m_firstname, m_lastname, m_email;
    bool m_active = false;
    QDateTime m_createdAt, m_updatedAt;
    // Only a starting value: fromJson replaces it with the parsed role before it returns.
    Role m_role = Role::technician;
    bool m_hasCloud = false;
};

/// Placeholder until the domain model lands: the signed-in user as stored locally.
class User {
public:
    // The three strings and the two dates follow each other with equal types, so swapped arguments
    // still compile.
    User(qint64 id, QString firstname, QString lastname, QString email, QDateTime createdAt, QDateTime updatedAt,
         Role role, bool hasCloud)
        : m_id(id)
        , m_firstname(std::move(firstname))
        , m_lastname(std::move(lastname))
        , m_email(std::move(email))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_role(role)
        , m_hasCloud(hasCloud)
    {
    }
    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &firstname() const { return m_firstname; }
    [[nodiscard]] const QString &lastname() const { return m_lastname; }
    [[nodiscard]] const QString &email() const { return m_email; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }
    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] bool hasCloud() const { return m_hasCloud; }

private:
    // No initialisers are needed here, because the only way to make a User from values sets all
    // members.
    qint64 m_id;
    QString m_firstname, m_lastname, m_email;
    QDateTime m_createdAt, m_updatedAt;
    Role m_role;
    bool m_hasCloud;
};
#endif
