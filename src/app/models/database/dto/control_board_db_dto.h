#pragma once

#include "models/abstract/dto/control_board_dto.h"
#include "models/common/field_record.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/api/requests/control_board_entry_api_requests.h"
#include "models/database/dto/user_db_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Database forms of board models and saved entries: built from the local rows,
// read by the entities through the same interfaces as the REST records. Every
// id is a local row id; times are the server's when the row has them, else the
// local ones, in UTC.

struct ControlBoardModelRelationDbFields {
    qint64 id = 0;
    QString externalCode;
    QString name;
};

class ControlBoardModelRelationDbDTO : public ControlBoardModelRelationDTO, public FieldRecord<ControlBoardModelRelationDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const { return m_f.id; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
};

struct ControlBoardModelDbFields {
    qint64 id = 0;
    QString externalCode;
    QString name;
    ControlBoardModelSettingsApiDTO settings;
};

class ControlBoardModelDbDTO : public ControlBoardModelDTO, public FieldRecord<ControlBoardModelDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] const ControlBoardModelSettingsApiDTO &settings() const override { return m_f.settings; }
};

struct ControlBoardEntryDbFields {
    qint64 id = 0;
    std::optional<QString> documentId;
    QString name;
    QString address;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isDeleted = false;
    UserRelationDbDTO user;
    ControlBoardModelRelationDbDTO controlBoardModel;
    QString configuration;
    QString firmwareVersion;
};

class ControlBoardEntryDbDTO : public ControlBoardEntryDTO, public FieldRecord<ControlBoardEntryDbFields> {
public:
    using FieldRecord::FieldRecord;
    /// The create body of the upload; a local entry records no gateway.
    [[nodiscard]] CreateControlBoardEntryApiRequest toApiCreateRequest() const;
    /// The update body of the upload; throws std::runtime_error without a document id.
    [[nodiscard]] UpdateControlBoardEntryApiRequest toApiUpdateRequest() const;

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] std::optional<QString> documentId() const override { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString address() const override { return m_f.address; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
    [[nodiscard]] bool isDeleted() const override { return m_f.isDeleted; }
    [[nodiscard]] const UserRelationDbDTO &user() const override { return m_f.user; }
    [[nodiscard]] const ControlBoardModelRelationDbDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
    [[nodiscard]] QString configuration() const override { return m_f.configuration; }
    [[nodiscard]] QString firmwareVersion() const override { return m_f.firmwareVersion; }
};

struct ControlBoardEntrySimpleDbFields {
    qint64 id = 0;
    QString name;
    QString address;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isDeleted = false;
    UserRelationDbDTO user;
    ControlBoardModelRelationDbDTO controlBoardModel;
};

/// The list form: no document id, configuration or firmware version.
class ControlBoardEntrySimpleDbDTO : public ControlBoardEntrySimpleDTO, public FieldRecord<ControlBoardEntrySimpleDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString address() const override { return m_f.address; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_f.updatedAt; }
    [[nodiscard]] bool isDeleted() const { return m_f.isDeleted; }
    [[nodiscard]] const UserRelationDbDTO &user() const { return m_f.user; }
    [[nodiscard]] const ControlBoardModelRelationDbDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
};
