#pragma once

#include "core/database/daos/control_board_dao.h"
#include "models/abstract/dto/control_board_dto.h"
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

class ControlBoardModelRelationDbDTO : public ControlBoardModelRelationDTO {
public:
    struct Fields {
        qint64 id = 0;
        QString externalCode;
        QString name;
    };
    explicit ControlBoardModelRelationDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    static ControlBoardModelRelationDbDTO fromDb(const ControlBoardModelData &model);

    [[nodiscard]] qint64 id() const { return m_f.id; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }

private:
    Fields m_f;
};

class ControlBoardModelDbDTO : public ControlBoardModelDTO {
public:
    struct Fields {
        qint64 id = 0;
        QString externalCode;
        QString name;
        ControlBoardModelSettingsApiDTO settings;
    };
    explicit ControlBoardModelDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    /// Parses the row's stored settings text; throws JsonFormatError when it is
    /// not a JSON object and the reading errors of the settings record.
    static ControlBoardModelDbDTO fromDb(const ControlBoardModelData &model);

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString externalCode() const override { return m_f.externalCode; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] const ControlBoardModelSettingsApiDTO &settings() const override { return m_f.settings; }

private:
    Fields m_f;
};

class ControlBoardEntryDbDTO : public ControlBoardEntryDTO {
public:
    struct Fields {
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
    explicit ControlBoardEntryDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    static ControlBoardEntryDbDTO fromDb(const ControlBoardEntryData &entry, const UserData &user, const ControlBoardModelData &model);
    static ControlBoardEntryDbDTO fromRow(const ControlBoardJoinedRow &row) { return fromDb(row.entry, row.user, row.model); }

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

private:
    Fields m_f;
};

/// The list form: no document id, configuration or firmware version.
class ControlBoardEntrySimpleDbDTO : public ControlBoardEntrySimpleDTO {
public:
    struct Fields {
        qint64 id = 0;
        QString name;
        QString address;
        QDateTime createdAt;
        QDateTime updatedAt;
        bool isDeleted = false;
        UserRelationDbDTO user;
        ControlBoardModelRelationDbDTO controlBoardModel;
    };
    explicit ControlBoardEntrySimpleDbDTO(Fields fields)
        : m_f(std::move(fields))
    {
    }
    static ControlBoardEntrySimpleDbDTO fromDb(const ControlBoardEntryData &entry, const UserData &user, const ControlBoardModelData &model);
    static ControlBoardEntrySimpleDbDTO fromRow(const ControlBoardJoinedRow &row) { return fromDb(row.entry, row.user, row.model); }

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

private:
    Fields m_f;
};
