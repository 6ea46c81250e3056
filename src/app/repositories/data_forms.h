#pragma once

#include "core/database/daos/all_daos.h"
#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/database/dto/user_db_dto.h"

#include <optional>
#include <vector>

/// The two translations the repositories make: rows read from the local
/// database into database forms, and REST records into the partial records
/// that the data access objects write. Times of a form are the server's when
/// the row has them, else the local ones, in UTC.
namespace DataForms {

// ---- rows -> database forms --------------------------------------------------
UserDbDTO user(const UserData &row);
UserRelationDbDTO userRelation(const UserData &row);
ControlBoardModelDbDTO model(const ControlBoardModelData &row);
ControlBoardEntryDbDTO entry(const ControlBoardJoinedRow &row);
ControlBoardEntrySimpleDbDTO entrySimple(const ControlBoardJoinedRow &row);
MemoryTypeDbDTO memoryType(const MemoryTypeData &row);
MemorySimpleDbDTO memorySimple(const MemoryData &memory, const MemoryTypeData &type);
/// One memory from the rows of MemoryDao::findOne; none for no row.
std::optional<MemoryDbDTO> memory(const std::vector<MemoryJoinedRow> &rows);
RemoteButtonDbDTO button(const RemoteButtonData &row);
/// Throws std::invalid_argument when the stored type is neither "virtual" nor "physical".
RemoteDbDTO remote(const RemoteData &row, std::optional<std::vector<RemoteButtonDbDTO>> buttons);
/// One remote from the rows of RemoteDao::findOne/findOneByCode; none for no row.
std::optional<RemoteDbDTO> remote(const std::vector<RemoteJoinedRow> &rows);
FileSystemEntryDbDTO file(const FileData &row);

// ---- REST records -> partial records -----------------------------------------
ControlBoardEntryCompanion toDb(const ControlBoardEntryApiDTO &dto);
ControlBoardModelCompanion toDb(const ControlBoardModelApiDTO &dto);
UserCompanion toDb(const UserApiDTO &dto);
/// `modelId`: the local row of the gateway's board model; none leaves the column alone.
GatewaysCompanion toDb(const GatewayRelationApiDTO &dto, std::optional<qint64> modelId);
/// Memory type and user are set by the caller; the deleted flag is not carried.
MemoryCompanion toDb(const MemoryApiDTO &dto);
MemoryTypeCompanion toDb(const MemoryTypeApiDTO &dto);
RemoteCompanion toDb(const RemoteApiDTO &dto);
/// Remote and memory are set by the caller.
RemoteButtonCompanion toDb(const RemoteButtonApiDTO &dto);

} // namespace DataForms
