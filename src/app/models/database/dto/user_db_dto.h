#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/user_dto.h"
#include "models/common/field_record.h"

#include <QDateTime>
#include <QString>

struct UserDbFields {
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

class UserDbDTO : public UserDTO, public FieldRecord<UserDbFields> {
public:
    using FieldRecord::FieldRecord;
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
};

struct UserRelationDbFields {
    qint64 id = 0;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;
    QDateTime createdAt;
    QDateTime updatedAt;
};

/// The user as seen from a saved entry.
class UserRelationDbDTO : public UserRelationDTO, public FieldRecord<UserRelationDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString firstname() const override { return m_f.firstname; }
    [[nodiscard]] QString lastname() const override { return m_f.lastname; }
    [[nodiscard]] QString email() const override { return m_f.email; }
    [[nodiscard]] Role role() const override { return m_f.role; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
};
