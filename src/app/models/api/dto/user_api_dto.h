#pragma once

#include "core/database/tables.h"
#include "core/utils/ordered_json.h"
#include "models/abstract/dto/user_dto.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

struct UserCompanion;

/// The full user: answer of the user lookup, "user" of the sign-in answer and
/// of a full memory record.
class UserApiDTO : public UserDTO {
public:
    UserApiDTO(qint64 id, QString documentId, QString username, bool active, QString firstname, QString lastname,
               QString email, UtcDateTime createdAt, UtcDateTime updatedAt, Role role, bool hasCloud)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_username(std::move(username))
        , m_active(active)
        , m_firstname(std::move(firstname))
        , m_lastname(std::move(lastname))
        , m_email(std::move(email))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_role(role)
        , m_hasCloud(hasCloud)
    {
    }
    static UserApiDTO fromJson(const QJsonObject &json);
    /// The partial row. The local row keeps the e-mail as its user name.
    [[nodiscard]] UserCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    /// Server id.
    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] const QString &username() const { return m_username; }
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] QString firstname() const override { return m_firstname; }
    [[nodiscard]] QString lastname() const override { return m_lastname; }
    [[nodiscard]] QString email() const override { return m_email; }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }
    [[nodiscard]] const UtcDateTime &createdAtPrecise() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAtPrecise() const { return m_updatedAt; }
    [[nodiscard]] Role role() const override { return m_role; }
    [[nodiscard]] bool hasCloud() const override { return m_hasCloud; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_username;
    bool m_active;
    QString m_firstname;
    QString m_lastname;
    QString m_email;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
    Role m_role;
    bool m_hasCloud;
};

/// The owner nested in an entry.
class UserRelationApiDTO : public UserRelationDTO {
public:
    UserRelationApiDTO(qint64 id, QString documentId, QString firstname, QString lastname, QString email, Role role,
                       UtcDateTime createdAt, UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_firstname(std::move(firstname))
        , m_lastname(std::move(lastname))
        , m_email(std::move(email))
        , m_role(role)
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static UserRelationApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString firstname() const override { return m_firstname; }
    [[nodiscard]] QString lastname() const override { return m_lastname; }
    [[nodiscard]] QString email() const override { return m_email; }
    [[nodiscard]] Role role() const override { return m_role; }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_firstname;
    QString m_lastname;
    QString m_email;
    Role m_role;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};
