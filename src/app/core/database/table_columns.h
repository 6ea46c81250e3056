// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one description of the version-16 tables. Every record, partial record,
// descriptor, DDL statement and integrity check is generated from these lists.
//
// Column entry: C(field, "column", C++ type, nullable, "default", "constraint",
//                 autoincrement, required on insert, checked by the integrity check)
// An empty default or constraint means none.

#define ORV_NOW_DEFAULT "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"
// The name is pasted between string literals, so `col` has to be a literal itself, not a variable.
// ORV_BOOL_CHECK("active") becomes CHECK ("active" IN (0, 1)), which makes SQLite refuse a 2 in a
// column that is otherwise a plain INTEGER.
#define ORV_BOOL_CHECK(col) "CHECK (\"" col "\" IN (0, 1))"

// The order of the entries matters: presentColumns() numbers columns by their place in the list,
// and appendValues() emits values in that order. These nine take places 0 to 8, so a table's own
// columns start at 9, and an entry added here shifts them all. The local times fall back to the
// current time in seconds when an insert leaves them out, while the server times stay NULL until a
// value is given.
#define ORV_COMMON_COLUMNS(C)                                                                                \
    C(id, "id", qint64, false, "", "PRIMARY KEY AUTOINCREMENT", true, false, true)                            \
    C(serverId, "server_id", qint64, true, "", "", false, false, true)                                        \
    C(serverDocumentId, "server_document_id", QString, true, "", "", false, false, true)                      \
    C(createdAtLocal, "created_at_local", QDateTime, false, ORV_NOW_DEFAULT, "", false, false, true)          \
    C(updatedAtLocal, "updated_at_local", QDateTime, false, ORV_NOW_DEFAULT, "", false, false, true)          \
    C(createdAtServer, "created_at_server", QDateTime, true, "", "", false, false, true)                      \
    C(updatedAtServer, "updated_at_server", QDateTime, true, "", "", false, false, true)                      \
    C(isDeleted, "is_deleted", bool, false, "0", ORV_BOOL_CHECK("is_deleted"), false, false, true)            \
    C(toExport, "to_export", bool, false, "0", ORV_BOOL_CHECK("to_export"), false, false, true)

// name and address have no default and are required on insert. configuration and firmware_version
// default to '', two SQL quote characters: that text is not empty in C++, so definition() does
// write DEFAULT ''. A plain "" there would leave the column without a default, and an insert
// without the value would then break NOT NULL.
#define ORV_COLUMNS_CONTROL_BOARD_ENTRY(C)                                                                   \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(name, "name", QString, false, "", "", false, true, true)                                                \
    C(address, "address", QString, false, "", "", false, true, true)                                          \
    C(configuration, "configuration", QString, false, "''", "", false, false, true)                          \
    C(firmwareVersion, "firmware_version", QString, false, "''", "", false, false, true)

// external_code is UNIQUE, so inserting a second model with the same code fails even when the
// first is marked in is_deleted, because the marked row still holds the code.
#define ORV_COLUMNS_CONTROL_BOARD_MODEL(C)                                                                   \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(externalCode, "external_code", QString, false, "", "UNIQUE", false, true, true)                        \
    C(settings, "settings", QString, false, "", "", false, true, true)                                        \
    C(name, "name", QString, false, "", "", false, true, true)

// role is marked as required but not as checked, and ORV_CHECK_FIELD tests the check flag first. A
// companion without a role therefore passes validateIntegrity(), and it is the NOT NULL column
// without a default that rejects the insert. Two users with an empty email also collide on UNIQUE,
// since an empty string is a value like another.
#define ORV_COLUMNS_USER(C)                                                                                  \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(username, "username", QString, false, "", "", false, true, true)                                        \
    C(active, "active", bool, false, "0", ORV_BOOL_CHECK("active"), false, false, true)                       \
    C(firstname, "firstname", QString, false, "", "", false, true, true)                                      \
    C(lastname, "lastname", QString, false, "", "", false, true, true)                                        \
    C(email, "email", QString, false, "", "UNIQUE", false, true, true)                                        \
    C(role, "role", Role, false, "", "", false, true, false)                                                  \
    C(hasCloud, "has_cloud", bool, false, "0", ORV_BOOL_CHECK("has_cloud"), false, false, true)

// A link row has no id, dates or flags of its own; its identity is the pair of columns. Both are
// required, so an insert that lacks either is reported by validateIntegrity(). Where foreign keys
// are enforced, which SQLite decides per connection, the entry and the user have to exist first.
#define ORV_COLUMNS_CONTROL_BOARD_ENTRY_USER_RELATION(C)                                                     \
    C(controlBoardEntry, "control_board_entry", qint64, false, "", "REFERENCES control_board_entry (id)",    \
      false, true, true)                                                                                     \
    C(user, "user", qint64, false, "", "REFERENCES user (id)", false, true, true)

// Neither column is UNIQUE alone, so an entry may be linked to several models and a model to
// several entries; the composite key refuses a repeated pair. Linking entry 1 to models 4 and 5
// gives two valid rows, but a second (1, 4) fails.
#define ORV_COLUMNS_CONTROL_BOARD_ENTRY_MODEL_RELATION(C)                                                    \
    C(controlBoardEntry, "control_board_entry", qint64, false, "", "REFERENCES control_board_entry (id)",    \
      false, true, true)                                                                                     \
    C(controlBoardModel, "control_board_model", qint64, false, "", "REFERENCES control_board_model (id)",    \
      false, true, true)

// The common columns are left out, so stampServerInsert() finds nothing to stamp on this table.
// UNIQUE on entity allows one row per entity, hence a later sync has to update that row rather
// than insert another. The two times have no default, and a NULL in them reads back as
// std::nullopt.
#define ORV_COLUMNS_SYNC_STATUS(C)                                                                           \
    C(id, "id", qint64, false, "", "PRIMARY KEY AUTOINCREMENT", true, false, true)                            \
    C(entity, "entity", QString, false, "", "UNIQUE", false, true, true)                                      \
    C(lastSyncServer, "last_sync_server", QDateTime, true, "", "", false, false, true)                        \
    C(lastSyncLocal, "last_sync_local", QDateTime, true, "", "", false, false, true)

// The model link is nullable, so a gateway can be stored without a model: NULL satisfies the
// foreign key. gateway_id is required text and separate from the local integer id that
// AUTOINCREMENT assigns.
#define ORV_COLUMNS_GATEWAYS(C)                                                                              \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(gatewayId, "gateway_id", QString, false, "", "UNIQUE", false, true, true)                               \
    C(controlBoardModel, "control_board_model", qint64, true, "", "REFERENCES control_board_model (id)",     \
      false, false, true)

// Rows of memory point here through memory_type, so a type has to be stored before the first
// memory that uses it. Neither size nor type is limited by a CHECK; the integrity check looks at
// presence and null, not at the value.
#define ORV_COLUMNS_MEMORY_TYPE(C)                                                                           \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(size, "size", qint64, false, "", "", false, true, true)                                                 \
    C(type, "type", QString, false, "", "", false, true, true)

// address is nullable here, unlike the required address of control_board_entry, so a partial
// record may set it to null. memory_type and user are required: a memory cannot be inserted
// without naming both.
#define ORV_COLUMNS_MEMORY(C)                                                                                \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(name, "name", QString, false, "", "", false, true, true)                                                \
    C(address, "address", QString, true, "", "", false, false, true)                                         \
    C(memoryType, "memory_type", qint64, false, "", "REFERENCES memory_type (id)", false, true, true)        \
    C(user, "user", qint64, false, "", "REFERENCES user (id)", false, true, true)                             \
    C(isBlocked, "is_blocked", bool, false, "0", ORV_BOOL_CHECK("is_blocked"), false, false, true)

// counter is nullable text: a remote without one maps to std::nullopt, which differs from an empty
// string. name, code and type have no default, so an insert has to bring all three.
#define ORV_COLUMNS_REMOTE(C)                                                                                \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(name, "name", QString, false, "", "", false, true, true)                                                \
    C(code, "code", QString, false, "", "", false, true, true)                                                \
    C(counter, "counter", QString, true, "", "", false, false, true)                                          \
    C(type, "type", QString, false, "", "", false, true, true)

// ORDER is an SQL keyword, so hand-written statements have to quote this column as "order". remote
// and memory are both nullable and no CHECK ties them together, so the schema accepts a button
// with either link, both or neither.
#define ORV_COLUMNS_REMOTE_BUTTON(C)                                                                         \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(order, "order", qint64, false, "", "", false, true, true)                                               \
    C(channel, "channel", qint64, false, "", "", false, true, true)                                           \
    C(remote, "remote", qint64, true, "", "REFERENCES remote (id)", false, false, true)                       \
    C(memory, "memory", qint64, true, "", "REFERENCES memory (id)", false, false, true)

// Neither column is autoincrement, so fromServer() copies both as they come. The references point
// at the local id columns, so the values have to be the ids of local rows, not those in server_id.
#define ORV_COLUMNS_MEMORY_REMOTE_RELATION(C)                                                                \
    C(memory, "memory", qint64, false, "", "REFERENCES memory (id)", false, true, true)                       \
    C(remote, "remote", qint64, false, "", "REFERENCES remote (id)", false, true, true)

// path is not UNIQUE, so several rows may name the same path. scope follows the same rule as the
// user's role: required, but skipped by the integrity check, so a missing scope is refused by NOT
// NULL in the database.
#define ORV_COLUMNS_FILE(C)                                                                                  \
    ORV_COMMON_COLUMNS(C)                                                                                    \
    C(path, "path", QString, false, "", "", false, true, true)                                                \
    C(scope, "scope", FileScope, false, "", "", false, true, false)

// Extra partial-record fields that are not columns: the relation tables'
// implicit row number, always absent.
#define ORV_NO_EXTRA(X, Companion)
// In tables.cpp the extra is expanded in the companion's toString() alone. rowid therefore appears
// in the text after the columns, but toColumns(), presentColumns() and appendValues() do not carry
// it into a statement.
#define ORV_ROWID_EXTRA(X, Companion) X(rowid, Companion)

// Composite primary keys (empty: the AUTOINCREMENT id is the key).
#define ORV_PK_ID() QStringList{}
// The key lists are macros passed by name and called as PK() in the constructor. Written out
// inside ORV_TABLES they would split into two arguments, because braces do not protect a comma
// from the preprocessor. The names have to match the column strings above, since createStatement()
// puts them into PRIMARY KEY as they are.
#define ORV_PK_ENTRY_USER() QStringList{QStringLiteral("control_board_entry"), QStringLiteral("user")}
// The first name leads the index SQLite keeps for the key, so finding the models of an entry can
// use it directly, while finding the entries of a model cannot in the same way.
#define ORV_PK_ENTRY_MODEL() QStringList{QStringLiteral("control_board_entry"), QStringLiteral("control_board_model")}
// Memory 3 may be linked once to remote 7; memory 3 with remote 8 is a different key and is
// accepted.
#define ORV_PK_MEMORY_REMOTE() QStringList{QStringLiteral("memory"), QStringLiteral("remote")}

// The thirteen tables in creation order:
// T(Descriptor, Record, Companion, "table", accessor, COLUMNS, EXTRA, PRIMARY KEY)
#define ORV_TABLES(T)                                                                                        \
    T(ControlBoardEntryTable, ControlBoardEntryData, ControlBoardEntryCompanion, "control_board_entry",      \
      controlBoardEntry, ORV_COLUMNS_CONTROL_BOARD_ENTRY, ORV_NO_EXTRA, ORV_PK_ID)                           \
    T(ControlBoardModelTable, ControlBoardModelData, ControlBoardModelCompanion, "control_board_model",      \
      controlBoardModel, ORV_COLUMNS_CONTROL_BOARD_MODEL, ORV_NO_EXTRA, ORV_PK_ID)                           \
    T(UserTable, UserData, UserCompanion, "user", user, ORV_COLUMNS_USER, ORV_NO_EXTRA, ORV_PK_ID)           \
    T(ControlBoardEntryUserRelationTable, ControlBoardEntryUserRelationData,                                 \
      ControlBoardEntryUserRelationCompanion, "control_board_entry_user_relation",                           \
      controlBoardEntryUserRelation, ORV_COLUMNS_CONTROL_BOARD_ENTRY_USER_RELATION, ORV_ROWID_EXTRA,         \
      ORV_PK_ENTRY_USER)                                                                                     \
    T(ControlBoardEntryModelRelationTable, ControlBoardEntryModelRelationData,                               \
      ControlBoardEntryModelRelationCompanion, "control_board_entry_model_relation",                         \
      controlBoardEntryModelRelation, ORV_COLUMNS_CONTROL_BOARD_ENTRY_MODEL_RELATION, ORV_ROWID_EXTRA,       \
      ORV_PK_ENTRY_MODEL)                                                                                    \
    T(SyncStatusTable, SyncStatusData, SyncStatusCompanion, "sync_status", syncStatus,                       \
      ORV_COLUMNS_SYNC_STATUS, ORV_NO_EXTRA, ORV_PK_ID)                                                      \
    T(GatewaysTable, Gateway, GatewaysCompanion, "gateways", gateways, ORV_COLUMNS_GATEWAYS, ORV_NO_EXTRA,   \
      ORV_PK_ID)                                                                                             \
    T(MemoryTypeTable, MemoryTypeData, MemoryTypeCompanion, "memory_type", memoryType,                       \
      ORV_COLUMNS_MEMORY_TYPE, ORV_NO_EXTRA, ORV_PK_ID)                                                      \
    T(MemoryTable, MemoryData, MemoryCompanion, "memory", memory, ORV_COLUMNS_MEMORY, ORV_NO_EXTRA,          \
      ORV_PK_ID)                                                                                             \
    T(RemoteTable, RemoteData, RemoteCompanion, "remote", remote, ORV_COLUMNS_REMOTE, ORV_NO_EXTRA,          \
      ORV_PK_ID)                                                                                             \
    T(RemoteButtonTable, RemoteButtonData, RemoteButtonCompanion, "remote_button", remoteButton,             \
      ORV_COLUMNS_REMOTE_BUTTON, ORV_NO_EXTRA, ORV_PK_ID)                                                    \
    T(MemoryRemoteRelationTable, MemoryRemoteRelationData, MemoryRemoteRelationCompanion,                    \
      "memory_remote_relation", memoryRemoteRelation, ORV_COLUMNS_MEMORY_REMOTE_RELATION, ORV_ROWID_EXTRA,   \
      ORV_PK_MEMORY_REMOTE)                                                                                  \
    T(FileTable, FileData, FileCompanion, "file", file, ORV_COLUMNS_FILE, ORV_NO_EXTRA, ORV_PK_ID)
