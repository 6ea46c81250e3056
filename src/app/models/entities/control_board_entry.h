#pragma once

#include "models/abstract/dto/control_board_dto.h"
#include "models/database/requests/control_board_entry_db_requests.h"
#include "models/entities/control_board_model.h"
#include "models/entities/user.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// A saved board configuration.
class ControlBoardEntry {
public:
    /// Fields to replace in copyWith; unset ones keep their value.
    struct Changes {
        std::optional<std::optional<qint64>> id;
        std::optional<QString> name;
        std::optional<QString> address;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        std::optional<bool> isDeleted;
        std::optional<UserRelation> user;
        std::optional<ControlBoardModelRelation> controlBoardModel;
        std::optional<QString> configuration;
        std::optional<QString> firmwareVersion;
    };

    ControlBoardEntry(std::optional<qint64> id, QString name, QString address, QDateTime createdAt,
                      QDateTime updatedAt, bool isDeleted, UserRelation user,
                      ControlBoardModelRelation controlBoardModel, QString configuration, QString firmwareVersion)
        : m_id(id)
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_isDeleted(isDeleted)
        , m_user(user)
        , m_controlBoardModel(std::move(controlBoardModel))
        , m_configuration(std::move(configuration))
        , m_firmwareVersion(std::move(firmwareVersion))
    {
    }
    /// The owner of the form is not carried: `user` is always a new UserRelation.
    static ControlBoardEntry fromDTO(const ControlBoardEntryDTO &dto);

    [[nodiscard]] ControlBoardEntry copyWith(const Changes &changes) const;

    [[nodiscard]] CreateControlBoardEntryDbRequest toCreateDbRequest() const;
    /// Throws std::invalid_argument when the entry has no id.
    [[nodiscard]] UpdateControlBoardEntryDbRequest toUpdateDbRequest() const;

    /// Local row id; none before the entry is stored.
    [[nodiscard]] const std::optional<qint64> &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }
    [[nodiscard]] bool isDeleted() const { return m_isDeleted; }
    [[nodiscard]] const UserRelation &user() const { return m_user; }
    [[nodiscard]] const ControlBoardModelRelation &controlBoardModel() const { return m_controlBoardModel; }
    /// JSON object {"parameters": [hex...], "parametersM2": [hex...] or null}.
    [[nodiscard]] const QString &configuration() const { return m_configuration; }
    [[nodiscard]] const QString &firmwareVersion() const { return m_firmwareVersion; }

private:
    std::optional<qint64> m_id;
    QString m_name;
    QString m_address;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_isDeleted;
    UserRelation m_user;
    ControlBoardModelRelation m_controlBoardModel;
    QString m_configuration;
    QString m_firmwareVersion;
};

/// A saved entry in lists.
class ControlBoardEntrySimple {
public:
    ControlBoardEntrySimple(qint64 id, QString name, QString address, ControlBoardModelRelation controlBoardModel)
        : m_id(id)
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_controlBoardModel(std::move(controlBoardModel))
    {
    }
    static ControlBoardEntrySimple fromDTO(const ControlBoardEntrySimpleDTO &dto);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] const ControlBoardModelRelation &controlBoardModel() const { return m_controlBoardModel; }

private:
    qint64 m_id;
    QString m_name;
    QString m_address;
    ControlBoardModelRelation m_controlBoardModel;
};
