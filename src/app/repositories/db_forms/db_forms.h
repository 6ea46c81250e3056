// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/control_board_dao.h"
#include "core/database/daos/memory_dao.h"
#include "core/database/daos/remote_dao.h"
#include "core/database/tables.h"
#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/database/dto/user_db_dto.h"

#include <optional>
#include <utility>
#include <vector>

// Where the records meet the local rows. The records know nothing of the
// database; the repositories build the database forms from the rows and joined
// reads of the data access objects here, and the partial rows that store a
// record received from the backend. Every id of a database form is a local row
// id; its times are the server's when the row has them, else the local ones,
// in UTC.

/// DbForm<Record>: the database side of one record type.
template <typename Record>
struct DbForm;

template <>
struct DbForm<UserDbDTO> {
    static UserDbDTO fromDb(const UserData &user);
};

template <>
struct DbForm<UserRelationDbDTO> {
    static UserRelationDbDTO fromDb(const UserData &user);
};

template <>
struct DbForm<ControlBoardModelRelationDbDTO> {
    static ControlBoardModelRelationDbDTO fromDb(const ControlBoardModelData &model);
};

template <>
struct DbForm<ControlBoardModelDbDTO> {
    /// Parses the row's stored settings text; throws JsonFormatError when it is
    /// not a JSON object and the reading errors of the settings record.
    static ControlBoardModelDbDTO fromDb(const ControlBoardModelData &model);
};

template <>
struct DbForm<ControlBoardEntryDbDTO> {
    static ControlBoardEntryDbDTO fromDb(const ControlBoardEntryData &entry, const UserData &user,
                                         const ControlBoardModelData &model);
    static ControlBoardEntryDbDTO fromRow(const ControlBoardJoinedRow &row)
    {
        return fromDb(row.entry, row.user, row.model);
    }
};

template <>
struct DbForm<ControlBoardEntrySimpleDbDTO> {
    static ControlBoardEntrySimpleDbDTO fromDb(const ControlBoardEntryData &entry, const UserData &user,
                                               const ControlBoardModelData &model);
    static ControlBoardEntrySimpleDbDTO fromRow(const ControlBoardJoinedRow &row)
    {
        return fromDb(row.entry, row.user, row.model);
    }
};

template <>
struct DbForm<MemoryTypeDbDTO> {
    static MemoryTypeDbDTO fromDb(const MemoryTypeData &memoryType);
};

template <>
struct DbForm<RemoteButtonDbDTO> {
    static RemoteButtonDbDTO fromDb(const RemoteButtonData &button);
};

template <>
struct DbForm<RemoteDbDTO> {
    /// `remoteButtonsData` none gives no button list, empty gives an empty one.
    /// Throws std::invalid_argument when the stored type text is no RemoteType value.
    static RemoteDbDTO fromDb(const RemoteData &remote,
                              const std::optional<std::vector<RemoteButtonData>> &remoteButtonsData = std::nullopt);
    /// A remote from the rows of RemoteDao::findOne / findOneByCode: the remote
    /// of the first row with the buttons of all rows (duplicates kept, [] when
    /// none); none without rows.
    static std::optional<RemoteDbDTO> fromRows(const std::vector<RemoteJoinedRow> &rows);
};

template <>
struct DbForm<MemoryDbDTO> {
    /// A remote record with its buttons in this memory (none: no button list).
    using RemoteRows = std::pair<RemoteData, std::optional<std::vector<RemoteButtonData>>>;
    /// `remotes` in order; none when the memory has no remote.
    static MemoryDbDTO fromDb(const MemoryData &memory, const MemoryTypeData &memoryType,
                              const std::optional<std::vector<RemoteRows>> &remotes, const UserData &user);
    /// A memory from the rows of MemoryDao::findOne: remotes grouped by local
    /// id in order of first appearance, each with its distinct buttons (none
    /// when it has none); remotes none when no row has one. None without rows.
    static std::optional<MemoryDbDTO> fromRows(const std::vector<MemoryJoinedRow> &rows);
};

template <>
struct DbForm<MemorySimpleDbDTO> {
    static MemorySimpleDbDTO fromDb(const MemoryData &memory, const MemoryTypeData &memoryType);
};

template <>
struct DbForm<FileSystemEntryDbDTO> {
    static FileSystemEntryDbDTO fromDb(const FileData &file) { return {file.id, file.path}; }
};

// The partial rows that store a backend record: server id, server document id
// and the backend's two times, with the record's own columns.

/// The local row keeps the e-mail as its user name.
UserCompanion toDb(const UserApiDTO &user);
ControlBoardEntryCompanion toDb(const ControlBoardEntryApiDTO &entry);
/// Server ids, external code, name and the settings as stored text (no times).
ControlBoardModelCompanion toDb(const ControlBoardModelApiDTO &model);
/// The record names its model by backend ids only: the local model link is
/// `modelId`, the model's local row when the caller knows it, else absent.
GatewaysCompanion toDb(const GatewayRelationApiDTO &gateway, std::optional<qint64> modelId = std::nullopt);
MemoryTypeCompanion toDb(const MemoryTypeApiDTO &memoryType);
RemoteButtonCompanion toDb(const RemoteButtonApiDTO &button);
RemoteCompanion toDb(const RemoteApiDTO &remote);
/// An address of null stays absent (the column keeps what it has).
MemoryCompanion toDb(const MemoryApiDTO &memory);
