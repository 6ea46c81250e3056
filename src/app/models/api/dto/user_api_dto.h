#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/user_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

struct UserApiFields {
    qint64 id = 0;
    QString documentId;
    QString username;
    bool active = false;
    QString firstname;
    QString lastname;
    QString email;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
    Role role = Role::technician;
    bool hasCloud = false;
};

/// The full user: answer of the user lookup, "user" of the sign-in answer and
/// of a full memory record.
class UserApiDTO : public UserDTO, public ApiJson::ApiRecord<UserApiDTO, UserApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "UserApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("username", &Fields::username),
        ApiJson::field("active", &Fields::active),
        ApiJson::field("firstname", &Fields::firstname),
        ApiJson::field("lastname", &Fields::lastname),
        ApiJson::field("email", &Fields::email),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
        ApiJson::field("role", &Fields::role),
        ApiJson::field("hasCloud", &Fields::hasCloud),
    };

    /// Server id.
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] const QString &username() const { return m_f.username; }
    [[nodiscard]] bool active() const { return m_f.active; }
    [[nodiscard]] QString firstname() const override { return m_f.firstname; }
    [[nodiscard]] QString lastname() const override { return m_f.lastname; }
    [[nodiscard]] QString email() const override { return m_f.email; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
    [[nodiscard]] const UtcDateTime &createdAtPrecise() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAtPrecise() const { return m_f.updatedAt; }
    [[nodiscard]] Role role() const override { return m_f.role; }
    [[nodiscard]] bool hasCloud() const override { return m_f.hasCloud; }
};

struct UserRelationApiFields {
    qint64 id = 0;
    QString documentId;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

/// The owner nested in an entry.
class UserRelationApiDTO : public UserRelationDTO,
                           public ApiJson::ApiRecord<UserRelationApiDTO, UserRelationApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "UserRelationApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("firstname", &Fields::firstname),
        ApiJson::field("lastname", &Fields::lastname),
        ApiJson::field("email", &Fields::email),
        ApiJson::field("role", &Fields::role),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString firstname() const override { return m_f.firstname; }
    [[nodiscard]] QString lastname() const override { return m_f.lastname; }
    [[nodiscard]] QString email() const override { return m_f.email; }
    [[nodiscard]] Role role() const override { return m_f.role; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
};
