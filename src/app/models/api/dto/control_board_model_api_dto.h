#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_dto.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

struct ControlBoardModelRelationApiFields {
    qint64 id = 0;
    QString documentId;
    QString externalCode;
    QString name;
};

/// A board model nested in an entry or a gateway.
class ControlBoardModelRelationApiDTO
    : public ControlBoardModelRelationDTO,
      public ApiJson::ApiRecord<ControlBoardModelRelationApiDTO, ControlBoardModelRelationApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardModelRelationApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("externalCode", &Fields::externalCode),
        ApiJson::field("name", &Fields::name),
    };

    [[nodiscard]] qint64 id() const { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
};

struct ControlBoardModelApiFields {
    qint64 id = 0;
    QString documentId;
    QString externalCode;
    QString name;
    ControlBoardModelSettingsApiDTO settings;
};

/// The full board model with its settings (the lookup by board identifier).
class ControlBoardModelApiDTO : public ControlBoardModelDTO,
                                public ApiJson::ApiRecord<ControlBoardModelApiDTO, ControlBoardModelApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardModelApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("externalCode", &Fields::externalCode),
        ApiJson::field("name", &Fields::name),
        ApiJson::field("settings", &Fields::settings),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] const ControlBoardModelSettingsApiDTO &settings() const override { return m_f.settings; }
};

struct ControlBoardModelSimpleApiFields {
    qint64 id = 0;
    QString documentId;
    QString externalCode;
    QString name;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

/// Item of the board model list.
class ControlBoardModelSimpleApiDTO
    : public ControlBoardModelSimpleDTO,
      public ApiJson::ApiRecord<ControlBoardModelSimpleApiDTO, ControlBoardModelSimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardModelSimpleApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("externalCode", &Fields::externalCode),
        ApiJson::field("name", &Fields::name),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_f.updatedAt; }
};
