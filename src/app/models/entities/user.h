#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

/// The owner of a saved entry: a marker without data (the service links the
/// entry to the signed-in user itself).
class UserRelation {
};

/// The signed-in user as stored locally.
class User {
public:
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
    static User fromDTO(const UserDTO &dto);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &firstname() const { return m_firstname; }
    [[nodiscard]] const QString &lastname() const { return m_lastname; }
    [[nodiscard]] const QString &email() const { return m_email; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }
    [[nodiscard]] Role role() const { return m_role; }
    /// The account has the cloud option (uploads are enabled).
    [[nodiscard]] bool hasCloud() const { return m_hasCloud; }
    [[nodiscard]] UserRelation toRelation() const { return {}; }

private:
    qint64 m_id;
    QString m_firstname;
    QString m_lastname;
    QString m_email;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    Role m_role;
    bool m_hasCloud;
};
