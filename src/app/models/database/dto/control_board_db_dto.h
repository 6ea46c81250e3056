// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/abstract/dto/control_board_entry_dto.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/api/requests/control_board_entry_api_requests.h"
#include "models/common/field_record.h"
#include "models/database/dto/user_db_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Database forms of board models and saved entries: built from the local rows,
// read by the entities through the same accessors as the REST records. Every
// id is a local row id; times are the server's when the row has them, else the
// local ones, in UTC.

struct ControlBoardModelRelationDbFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    qint64 id = 0;
    QString externalCode;
    QString name;
};

using ControlBoardModelRelationDbDTO = RecordAccessors<ControlBoardModelRelationDbFields>;

struct ControlBoardModelDbFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    qint64 id = 0;
    QString externalCode;
    QString name;
    ControlBoardModelSettingsApiDTO settings;
};

using ControlBoardModelDbDTO = RecordAccessors<ControlBoardModelDbFields>;

struct ControlBoardEntryDbFields {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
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

/// The list form's fields: no document id, configuration or firmware version.
struct ControlBoardEntrySimpleDbFields {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
    qint64 id = 0;
    QString name;
    QString address;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isDeleted = false;
    UserRelationDbDTO user;
    ControlBoardModelRelationDbDTO controlBoardModel;
};

class ControlBoardEntryDbDTO : public RecordAccessors<ControlBoardEntryDbFields> {
public:
    using RecordAccessors::RecordAccessors;
    /// The create body of the upload; a local entry records no gateway.
    [[nodiscard]] CreateControlBoardEntryApiRequest toApiCreateRequest() const;
    /// The update body of the upload; throws std::runtime_error without a document id.
    [[nodiscard]] UpdateControlBoardEntryApiRequest toApiUpdateRequest() const;
};

/// The list form.
using ControlBoardEntrySimpleDbDTO = RecordAccessors<ControlBoardEntrySimpleDbFields>;
