#pragma once

#include "core/database/tables.h"
#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

/// The common rule of every database form: the server's time when the row
/// has one, else the local one, in UTC.
namespace DbTimes {
inline QDateTime pick(const std::optional<QDateTime> &server, const QDateTime &local)
{
    return (server ? *server : local).toUTC();
}
template <typename Row>
QDateTime createdAt(const Row &row)
{
    return pick(row.createdAtServer, row.createdAtLocal);
}
template <typename Row>
QDateTime updatedAt(const Row &row)
{
    return pick(row.updatedAtServer, row.updatedAtLocal);
}
} // namespace DbTimes

class UserDbDTO : public UserDTO {
public:
    struct Fields {
        qint64 id = 0;
        QString username;
        bool active = false;
        QString firstname;
        QString lastname;
        QString email;
        QDateTime createdAt;
        QDateTime updatedAt;
        Role role = Role::technician;
        bool hasCloud = false;
    };
    explicit UserDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    static UserDbDTO fromDb(const UserData &user);

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &username() const { return m_f.username; }
    [[nodiscard]] bool active() const { return m_f.active; }
    [[nodiscard]] QString firstname() const override { return m_f.firstname; }
    [[nodiscard]] QString lastname() const override { return m_f.lastname; }
    [[nodiscard]] QString email() const override { return m_f.email; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
    [[nodiscard]] Role role() const override { return m_f.role; }
    [[nodiscard]] bool hasCloud() const override { return m_f.hasCloud; }

private:
    Fields m_f;
};

/// The user as seen from a saved entry.
class UserRelationDbDTO : public UserRelationDTO {
public:
    struct Fields {
        qint64 id = 0;
        QString firstname;
        QString lastname;
        QString email;
        Role role = Role::technician;
        QDateTime createdAt;
        QDateTime updatedAt;
    };
    explicit UserRelationDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    static UserRelationDbDTO fromDb(const UserData &user);

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString firstname() const override { return m_f.firstname; }
    [[nodiscard]] QString lastname() const override { return m_f.lastname; }
    [[nodiscard]] QString email() const override { return m_f.email; }
    [[nodiscard]] Role role() const override { return m_f.role; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }

private:
    Fields m_f;
};
