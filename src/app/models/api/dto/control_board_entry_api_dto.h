#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

#include <optional>

struct ControlBoardEntrySimpleApiFields {
    qint64 id = 0;
    QString documentId;
    QString name;
    QString address;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
    bool isDeleted = false;
    UserRelationApiDTO user;
    ControlBoardModelRelationApiDTO controlBoardModel;

    /// The keys of the list item, the first nine of the full record.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &ControlBoardEntrySimpleApiFields::id),
        ApiJson::field("documentId", &ControlBoardEntrySimpleApiFields::documentId),
        ApiJson::field("name", &ControlBoardEntrySimpleApiFields::name),
        ApiJson::field("address", &ControlBoardEntrySimpleApiFields::address),
        ApiJson::field("createdAt", &ControlBoardEntrySimpleApiFields::createdAt),
        ApiJson::field("updatedAt", &ControlBoardEntrySimpleApiFields::updatedAt),
        ApiJson::field("isDeleted", &ControlBoardEntrySimpleApiFields::isDeleted),
        ApiJson::field("user", &ControlBoardEntrySimpleApiFields::user),
        ApiJson::field("controlBoardModel", &ControlBoardEntrySimpleApiFields::controlBoardModel),
    };
};

/// The list item's nine keys, then the rest of the full record.
struct ControlBoardEntryApiFields : ControlBoardEntrySimpleApiFields {
    std::optional<GatewayRelationApiDTO> gateway;
    QString configuration;
    QString firmwareVersion;
};

/// A saved board configuration as the backend holds it.
class ControlBoardEntryApiDTO : public ControlBoardEntryDTO,
                                public ApiJson::ApiRecord<ControlBoardEntryApiDTO, ControlBoardEntryApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardEntryApiDTO";
    static constexpr auto kJson = std::tuple_cat(ControlBoardEntrySimpleApiFields::kJson, std::tuple{
        ApiJson::field("gateway", &Fields::gateway),
        ApiJson::field("configuration", &Fields::configuration),
        ApiJson::field("firmwareVersion", &Fields::firmwareVersion),
    });

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] std::optional<QString> documentId() const override { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString address() const override { return m_f.address; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
    [[nodiscard]] const UtcDateTime &createdAtPrecise() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAtPrecise() const { return m_f.updatedAt; }
    [[nodiscard]] bool isDeleted() const override { return m_f.isDeleted; }
    [[nodiscard]] const UserRelationApiDTO &user() const override { return m_f.user; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
    [[nodiscard]] const std::optional<GatewayRelationApiDTO> &gateway() const { return m_f.gateway; }
    [[nodiscard]] QString configuration() const override { return m_f.configuration; }
    [[nodiscard]] QString firmwareVersion() const override { return m_f.firmwareVersion; }
};

/// Item of the entry list: the first nine keys of the full record.
class ControlBoardEntrySimpleApiDTO
    : public ControlBoardEntrySimpleDTO,
      public ApiJson::ApiRecord<ControlBoardEntrySimpleApiDTO, ControlBoardEntrySimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardEntrySimpleApiDTO";
    static constexpr auto kJson = Fields::kJson;

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString address() const override { return m_f.address; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_f.updatedAt; }
    [[nodiscard]] bool isDeleted() const { return m_f.isDeleted; }
    [[nodiscard]] const UserRelationApiDTO &user() const { return m_f.user; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
};
