// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/field_record.h"
#include "models/common/utc_date_time.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <vector>

// The four server fields come from the base struct, so only the two keys specific to this record
// are declared here.
struct MemoryTypeApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    // Read as a 64-bit integer, unlike the int members of the board settings records.
    qint64 size = 0;
    QString type;
};

class MemoryTypeApiDTO : public ApiJson::ApiRecord<MemoryTypeApiDTO, MemoryTypeApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemoryTypeApiDTO";
    // Concatenation places the record's own keys between the ids and the times: id, documentId,
    // size, type, createdAt, updatedAt. The shared entries point to members of ServerFields, which
    // also work on a struct derived from it.
    static constexpr auto kJson = std::tuple_cat(
        Fields::kIds, std::tuple{ApiJson::field("size", &Fields::size), ApiJson::field("type", &Fields::type)},
        Fields::kTimes);
};

// Both numbers are required, so a button without an order or a channel fails to read and does not
// fall back to 0.
struct RemoteButtonApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 order = 0;
    qint64 channel = 0;
};

class RemoteButtonApiDTO
    : public ApiJson::ApiRecord<RemoteButtonApiDTO, RemoteButtonApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "RemoteButtonApiDTO";
    // Follows the same pattern as the memory type: ids, own keys, times.
    static constexpr auto kJson = std::tuple_cat(
        Fields::kIds, std::tuple{ApiJson::field("order", &Fields::order), ApiJson::field("channel", &Fields::channel)},
        Fields::kTimes);
};

// Nests RemoteButtonApiDTO, which therefore has to be defined above.
struct RemoteApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    QString name;
    QString code;
    // Kept as text, not as a number. A missing key and a null both read as empty, and writing
    // gives null, so a key that was absent comes back as an explicit null.
    std::optional<QString> counter;
    // The default applies only to a struct built in code; "type" is required when reading.
    RemoteType type = RemoteType::physical;
    // Empty means the answer carried no button list, which is different from a remote with an
    // empty list. It is written as null in that case.
    std::optional<std::vector<RemoteButtonApiDTO>> remoteButtons;
};

class RemoteApiDTO : public ApiJson::ApiRecord<RemoteApiDTO, RemoteApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "RemoteApiDTO";
    // "counter" and "remoteButtons" are the only entries that tolerate a missing or null value,
    // which follows from their optional member types and not from anything in the table.
    static constexpr auto kJson = std::tuple_cat(Fields::kIds,
                                                 std::tuple{
                                                     ApiJson::field("name", &Fields::name),
                                                     ApiJson::field("code", &Fields::code),
                                                     ApiJson::field("counter", &Fields::counter),
                                                     ApiJson::field("type", &Fields::type),
                                                     ApiJson::field("remoteButtons", &Fields::remoteButtons),
                                                 },
                                                 Fields::kTimes);
    /// The answer of the virtual-remote creation: a top-level array of remotes.
    static std::vector<RemoteApiDTO> listFromJson(const QJsonArray &json);
};

// Holds the full user and the remotes by value, so reading one memory also reads the buttons
// nested in each remote.
struct MemoryApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    QString name;
    std::optional<QString> address;
    // Required as a whole object: a memory without its type cannot be read.
    MemoryTypeApiDTO memoryType;
    UserApiDTO user;
    // Empty when the answer has no "remotes" or a null there; an empty list is a separate case.
    std::optional<std::vector<RemoteApiDTO>> remotes;
    bool isDeleted = false;
    bool isBlocked = false;
};

/// A receiver memory as the backend holds it.
class MemoryApiDTO : public ApiJson::ApiRecord<MemoryApiDTO, MemoryApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemoryApiDTO";
    // Here the times are not last, since the two flags follow them. The full order is id,
    // documentId, name, address, memoryType, user, remotes, createdAt, updatedAt, isDeleted,
    // isBlocked.
    static constexpr auto kJson = std::tuple_cat(Fields::kIds,
                                                 std::tuple{
                                                     ApiJson::field("name", &Fields::name),
                                                     ApiJson::field("address", &Fields::address),
                                                     ApiJson::field("memoryType", &Fields::memoryType),
                                                     ApiJson::field("user", &Fields::user),
                                                     ApiJson::field("remotes", &Fields::remotes),
                                                 },
                                                 Fields::kTimes,
                                                 std::tuple{
                                                     ApiJson::field("isDeleted", &Fields::isDeleted),
                                                     ApiJson::field("isBlocked", &Fields::isBlocked),
                                                 });
};

// A shorter form of the memory fields without user, remotes and isDeleted. It is a separate struct
// because those keys would otherwise be absent from the record's table while their members still
// looked filled.
struct MemorySimpleApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    QString name;
    std::optional<QString> address;
    bool isBlocked = false;
    MemoryTypeApiDTO memoryType;
};

/// Item of the memory list ("isBlocked" comes before "memoryType" here).
class MemorySimpleApiDTO : public ApiJson::ApiRecord<MemorySimpleApiDTO, MemorySimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemorySimpleApiDTO";
    // The order is set by this table and not by the struct, so reordering the members above would
    // leave the JSON unchanged.
    static constexpr auto kJson = std::tuple_cat(Fields::kIds,
                                                 std::tuple{
                                                     ApiJson::field("name", &Fields::name),
                                                     ApiJson::field("address", &Fields::address),
                                                     ApiJson::field("isBlocked", &Fields::isBlocked),
                                                     ApiJson::field("memoryType", &Fields::memoryType),
                                                 },
                                                 Fields::kTimes);
};
