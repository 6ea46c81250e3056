#pragma once

#include "core/database/tables.h"
#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_dto.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

/// A board model nested in an entry or a gateway.
class ControlBoardModelRelationApiDTO : public ControlBoardModelRelationDTO {
public:
    ControlBoardModelRelationApiDTO(qint64 id, QString documentId, QString externalCode, QString name)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_externalCode(std::move(externalCode))
        , m_name(std::move(name))
    {
    }
    static ControlBoardModelRelationApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString externalCode() const override { return m_externalCode; }
    [[nodiscard]] QString name() const override { return m_name; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_externalCode;
    QString m_name;
};

/// The full board model with its settings (the lookup by board identifier).
class ControlBoardModelApiDTO : public ControlBoardModelDTO {
public:
    ControlBoardModelApiDTO(qint64 id, QString documentId, QString externalCode, QString name,
                            ControlBoardModelSettingsApiDTO settings)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_externalCode(std::move(externalCode))
        , m_name(std::move(name))
        , m_settings(std::move(settings))
    {
    }
    static ControlBoardModelApiDTO fromJson(const QJsonObject &json);
    /// The partial row: server ids, external code, the stored settings text and
    /// the name (the full model carries no dates).
    [[nodiscard]] ControlBoardModelCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString externalCode() const override { return m_externalCode; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] const ControlBoardModelSettingsApiDTO &settings() const override { return m_settings; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_externalCode;
    QString m_name;
    ControlBoardModelSettingsApiDTO m_settings;
};

/// Item of the board model list.
class ControlBoardModelSimpleApiDTO : public ControlBoardModelSimpleDTO {
public:
    ControlBoardModelSimpleApiDTO(qint64 id, QString documentId, QString externalCode, QString name,
                                  UtcDateTime createdAt, UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_externalCode(std::move(externalCode))
        , m_name(std::move(name))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static ControlBoardModelSimpleApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString externalCode() const override { return m_externalCode; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_updatedAt; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_externalCode;
    QString m_name;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};
