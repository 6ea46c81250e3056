#pragma once

#include "core/database/tables.h"
#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

#include <optional>

/// A saved board configuration as the backend holds it.
class ControlBoardEntryApiDTO : public ControlBoardEntryDTO {
public:
    ControlBoardEntryApiDTO(qint64 id, QString documentId, QString name, QString address, UtcDateTime createdAt,
                            UtcDateTime updatedAt, bool isDeleted, UserRelationApiDTO user,
                            ControlBoardModelRelationApiDTO controlBoardModel,
                            std::optional<GatewayRelationApiDTO> gateway, QString configuration,
                            QString firmwareVersion)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_isDeleted(isDeleted)
        , m_user(std::move(user))
        , m_controlBoardModel(std::move(controlBoardModel))
        , m_gateway(std::move(gateway))
        , m_configuration(std::move(configuration))
        , m_firmwareVersion(std::move(firmwareVersion))
    {
    }
    static ControlBoardEntryApiDTO fromJson(const QJsonObject &json);
    /// The partial row stored from this record: server ids and times, deletion
    /// flag, name, address, configuration and firmware version. Owner, model
    /// and gateway are linked by the caller.
    [[nodiscard]] ControlBoardEntryCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] std::optional<QString> documentId() const override { return m_documentId; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] QString address() const override { return m_address; }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }
    [[nodiscard]] const UtcDateTime &createdAtPrecise() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAtPrecise() const { return m_updatedAt; }
    [[nodiscard]] bool isDeleted() const override { return m_isDeleted; }
    [[nodiscard]] const UserRelationApiDTO &user() const override { return m_user; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_controlBoardModel;
    }
    [[nodiscard]] const std::optional<GatewayRelationApiDTO> &gateway() const { return m_gateway; }
    [[nodiscard]] QString configuration() const override { return m_configuration; }
    [[nodiscard]] QString firmwareVersion() const override { return m_firmwareVersion; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_name;
    QString m_address;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
    bool m_isDeleted;
    UserRelationApiDTO m_user;
    ControlBoardModelRelationApiDTO m_controlBoardModel;
    std::optional<GatewayRelationApiDTO> m_gateway;
    QString m_configuration;
    QString m_firmwareVersion;
};

/// Item of the entry list: the first nine keys of the full record.
class ControlBoardEntrySimpleApiDTO : public ControlBoardEntrySimpleDTO {
public:
    ControlBoardEntrySimpleApiDTO(qint64 id, QString documentId, QString name, QString address, UtcDateTime createdAt,
                                  UtcDateTime updatedAt, bool isDeleted, UserRelationApiDTO user,
                                  ControlBoardModelRelationApiDTO controlBoardModel)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_isDeleted(isDeleted)
        , m_user(std::move(user))
        , m_controlBoardModel(std::move(controlBoardModel))
    {
    }
    static ControlBoardEntrySimpleApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] QString address() const override { return m_address; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_updatedAt; }
    [[nodiscard]] bool isDeleted() const { return m_isDeleted; }
    [[nodiscard]] const UserRelationApiDTO &user() const { return m_user; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_controlBoardModel;
    }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_name;
    QString m_address;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
    bool m_isDeleted;
    UserRelationApiDTO m_user;
    ControlBoardModelRelationApiDTO m_controlBoardModel;
};
