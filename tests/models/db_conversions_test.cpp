// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/database/dto/control_board_db_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/entities/control_board_entry.h"
#include "models/entities/control_board_model.h"
#include "models/entities/memory.h"
#include "repositories/db_forms/db_forms.h"

#include "test_json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// Checks the conversions on both sides of the local database. The row helpers build small records
// that DbForm turns into DTOs, through fromDb for single rows and fromRows for joined ones, and
// fromDTO then makes entities of them. In the other direction toDb turns API DTOs into companions,
// whose toColumns lists the columns to be written. The helper rows refer to each other by fixed
// ids, so changing an id in one means checking the others.
const QDateTime kLocal = QDateTime::fromSecsSinceEpoch(1'700'000'000); // local-time value, as rows hold
// Lies before kLocal, so a test that expects one of the two times cannot pass by picking up the
// other.
const QDateTime kServer = QDateTime::fromSecsSinceEpoch(1'600'000'000);

// The id 1 is what memoryRow refers to as its user. Designated initializers must follow the order
// in which the struct declares its fields, here and in the helpers below.
UserData userRow()
{
    return {.id = 1, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .username = "a@b", .active = true,
            .firstname = "A", .lastname = "B", .email = "a@b", .role = Role::administrator, .hasCloud = true};
}

// The id 2 is what memoryRow refers to as its memory type.
MemoryTypeData typeRow()
{
    return {.id = 2, .serverDocumentId = "mt-2", .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .size = 30, .type = "std"};
}

MemoryData memoryRow()
{
    return {.id = 5, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .name = "Garage", .memoryType = 2, .user = 1};
}

// The code is the id times 111, so remote 1 has "111" and remote 2 has "222", which lets a test
// tell from the code which remote it got.
RemoteData remoteRow(qint64 id, const QString &type = "physical")
{
    return {.id = id, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .name = "R", .code = QString::number(id * 111),
            .type = type};
}

// The channel is one more than the order, so a mix-up of the two fields shows: order 2 gives
// channel 3. The remote and memory ids are fixed, even when a test pairs the button with a
// different remote.
RemoteButtonData buttonRow(qint64 id, qint64 order)
{
    return {.id = id, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .order = order, .channel = order + 1,
            .remote = 1, .memory = 5};
}

// One row of a join: memory, type and user are the same in each call, and just the remote and
// button vary. An empty optional stands for a join that found no match. The values are positional,
// so they must follow the struct's field order.
MemoryJoinedRow joined(std::optional<RemoteData> remote, std::optional<RemoteButtonData> button)
{
    return {memoryRow(), typeRow(), userRow(), std::nullopt, std::move(remote), std::move(button)};
}

// The id 9 differs from the 7 in the model fixture, so a test can tell the local id from the
// server's.
ControlBoardModelData modelRow(const QString &settings)
{
    return {.id = 9, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .externalCode = "12.2", .settings = settings,
            .name = "Duo"};
}

// Server times win when the row has them, and the local ones are used otherwise. The result is in
// UTC either way the fresh row is stored.
TEST(DbForms, TimesFollowTheCommonRule)
{
    ControlBoardEntryData local{.id = 4, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .name = "Gate",
                                .address = "Here", .configuration = "{}", .firmwareVersion = "1.4"};
    // Copied from the local row and changed just in its server fields, so differences between the
    // two results come from those.
    ControlBoardEntryData synced = local;
    synced.serverDocumentId = "e-4";
    synced.createdAtServer = kServer;
    // A minute later than the creation time, so that swapped created and updated fields would be
    // noticed.
    synced.updatedAtServer = kServer.addSecs(60);

    // Empty settings are enough here, although the full model form would reject them for missing
    // keys. The entry form therefore works without reading the settings.
    const auto model = modelRow("{}");
    const auto fresh = DbForm<ControlBoardEntryDbDTO>::fromDb(local, userRow(), model);
    // QDateTime equality compares moments, not time zones, so this holds in any local zone. The
    // zone needs its own check on the next line.
    EXPECT_EQ(fresh.createdAt(), kLocal);
    EXPECT_EQ(fresh.createdAt().timeSpec(), Qt::UTC);
    EXPECT_FALSE(fresh.documentId().has_value());
    const auto uploaded = DbForm<ControlBoardEntryDbDTO>::fromDb(synced, userRow(), model);
    EXPECT_EQ(uploaded.createdAt(), kServer);
    EXPECT_EQ(uploaded.updatedAt(), kServer.addSecs(60));
    EXPECT_EQ(uploaded.documentId(), "e-4");
    // The update request addresses the record by its server document id, while the entity below
    // keeps the local id 4.
    EXPECT_EQ(uploaded.toApiUpdateRequest().id, "e-4");

    const ControlBoardEntry entry = ControlBoardEntry::fromDTO(uploaded);
    EXPECT_EQ(entry.id(), 4);
    EXPECT_EQ(entry.controlBoardModel().externalCode(), "12.2");
    const auto simple = ControlBoardEntrySimple::fromDTO(DbForm<ControlBoardEntrySimpleDbDTO>::fromDb(synced, userRow(), model));
    EXPECT_EQ(simple.id(), 4);
}

// Takes the settings from the API form to a column value and back through a row, so the writer and
// the reader of the stored text are tested together.
TEST(DbForms, ModelSettingsComeFromTheStoredText)
{
    const auto apiModel = ControlBoardModelApiDTO::fromJson(fixture(QStringLiteral("control_board_model.json")));
    const ControlBoardModelCompanion companion = toDb(apiModel);
    // value() itself yields an optional here, because the column can hold null. It must be filled
    // before the row below dereferences it.
    ASSERT_TRUE(companion.settings.value().has_value());

    const ControlBoardModel model =
        ControlBoardModel::fromDTO(DbForm<ControlBoardModelDbDTO>::fromDb(modelRow(*companion.settings.value())));
    EXPECT_EQ(model.id(), 9); // the local id, not the server's 7
    EXPECT_EQ(model.settings().enginesNumber(), 2);
    EXPECT_EQ(model.settings().diagnostics()->trimmers().trimmersNumber(), 2);

    // Text that does not parse, JSON that is not an object and an object without its required keys
    // all fail while the row is converted, not later when the settings are used.
    EXPECT_THROW((void)DbForm<ControlBoardModelDbDTO>::fromDb(modelRow("not json")), JsonFormatError);
    EXPECT_THROW((void)DbForm<ControlBoardModelDbDTO>::fromDb(modelRow("[]")), JsonFormatError);
    EXPECT_THROW((void)DbForm<ControlBoardModelDbDTO>::fromDb(modelRow(R"({"enginesNumber":1})")), JsonFormatError);
}

// A join repeats the memory and the remote for each button, so the rows must be grouped: the three
// rows of remote 1 become one remote, and the repeated button 11 is kept once. Four rows thus give
// two remotes, the first with two buttons.
TEST(DbForms, MemoryRowsAssembleRemotesAndButtons)
{
    // (R1,B1), (R1,B2), (R1,B2 again), (R2,none)
    const auto form = DbForm<MemoryDbDTO>::fromRows({joined(remoteRow(1), buttonRow(10, 1)), joined(remoteRow(1), buttonRow(11, 2)),
                                             joined(remoteRow(1), buttonRow(11, 2)), joined(remoteRow(2), std::nullopt)});
    ASSERT_TRUE(form.has_value());
    const Memory memory = Memory::fromDTO(*form);
    EXPECT_EQ(memory.id(), 5);
    EXPECT_EQ(memory.memoryType().size(), 30);
    EXPECT_EQ(memory.user().email(), "a@b");
    // ASSERT, since the lines below use at() on this list, and that needs a valid index.
    ASSERT_EQ(memory.remotes()->size(), 2);
    EXPECT_EQ(memory.remotes()->at(0).code(), "111");
    ASSERT_EQ(memory.remotes()->at(0).remoteButtons()->size(), 2);
    EXPECT_EQ(memory.remotes()->at(0).remoteButtons()->at(1).channel(), 3);
    // A remote without buttons has no list at all here, while the upload body below writes an
    // empty array for the same remote.
    EXPECT_FALSE(memory.remotes()->at(1).remoteButtons().has_value());

    // One row with neither remote nor button is still a memory, but its remotes are none rather
    // than an empty list. No rows at all give no memory.
    const auto bare = DbForm<MemoryDbDTO>::fromRows({joined(std::nullopt, std::nullopt)});
    EXPECT_FALSE(bare->remotes().has_value());
    EXPECT_FALSE(Memory::fromDTO(*bare).remotes().has_value());
    EXPECT_FALSE(DbForm<MemoryDbDTO>::fromRows({}).has_value());

    // The upload body carries the grouped remotes; the memory has no document id yet.
    EXPECT_TRUE(form->toCreateApiRequest().toJson().toJson().contains(
        R"("remotes":[{"id":null,"name":"R","code":"111","counter":null,"type":"physical","buttons":[{"order":1,"channel":2},{"order":2,"channel":3}]},)"
        R"({"id":null,"name":"R","code":"222","counter":null,"type":"physical","buttons":[]}])"));
}

// Differs from the grouping of memories in two ways: a repeated button is not dropped, and a
// remote without buttons gets an empty list instead of none.
TEST(DbForms, RemoteRowsKeepDuplicatesAndGiveAnEmptyList)
{
    // Button 10 comes with remotes 1 and 3. The result takes its remote from the first row and
    // keeps a button from both rows, so the count is 2 although the button id is the same.
    const auto shared = DbForm<RemoteDbDTO>::fromRows({{remoteRow(1), buttonRow(10, 1)}, {remoteRow(3), buttonRow(10, 1)}});
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->id(), 1);
    EXPECT_EQ(shared->remoteButtons()->size(), 2u);

    const auto alone = DbForm<RemoteDbDTO>::fromRows({{remoteRow(1), std::nullopt}});
    const Remote remote = Remote::fromDTO(*alone);
    ASSERT_TRUE(remote.remoteButtons().has_value());
    EXPECT_TRUE(remote.remoteButtons()->isEmpty());
    EXPECT_FALSE(DbForm<RemoteDbDTO>::fromRows({}).has_value());

    // Type names are matched with case: "virtual" is read, and "Virtual" throws instead of falling
    // back to a default.
    EXPECT_EQ(Remote::fromDTO(DbForm<RemoteDbDTO>::fromDb(remoteRow(1, "virtual"))).type(), RemoteType::virtualRemote);
    EXPECT_THROW((void)DbForm<RemoteDbDTO>::fromDb(remoteRow(1, "Virtual")), std::invalid_argument);
}

// The path has no extension and could pass for a folder, yet a file row must always give the file
// type.
TEST(DbForms, FileRowsAreFiles)
{
    const FileData file{.id = 3, .createdAtLocal = kLocal, .updatedAtLocal = kLocal, .path = "m1/folderish",
                        .scope = FileScope::firmware};
    EXPECT_EQ(DbForm<FileSystemEntryDbDTO>::fromDb(file).type(), FileSystemEntryType::file);
    EXPECT_EQ(DbForm<FileSystemEntryDbDTO>::fromDb(file).id(), 3);
}

// Turns the columns into names that can be compared as a list, in order. A column set to null is
// marked "=null", which keeps it apart from a column that is not in the list at all.
QStringList columnsOf(const ColumnValues &values)
{
    QStringList out;
    for (const auto &[name, value] : values)
        out.append(isSqlNull(value) ? name + "=null" : name);
    return out;
}

const char *kTimes = R"("createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-02T00:00:00Z")";

// The body must be a non-empty run of JSON members without outer braces or a trailing comma, as
// both are added here. The temporary byte array lives until the full expression ends, so the
// pointer stays valid during the call to obj.
QJsonObject jsonWithTimes(const QString &body)
{
    return obj(("{" + body + ", " + kTimes + "}").toUtf8().constData());
}

// Compares complete column lists, so an extra column fails just as a missing one does. Nested
// records such as the user or the model in an entry must add no columns to their parent.
TEST(ToDb, PartialRecordsCarryExactlyTheirFields)
{
    const QStringList serverFields{"server_id", "server_document_id", "created_at_server", "updated_at_server"};

    const auto entryJson = QJsonDocument::fromJson(R"({"id": 11, "documentId": "e-11", "name": "G", "address": "A",
        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-02T00:00:00Z", "isDeleted": true,
        "user": {"id": 3, "documentId": "u-3", "firstname": "A", "lastname": "B", "email": "a@b", "role": "technician",
                 "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"},
        "controlBoardModel": {"id": 7, "documentId": "mdl-7", "externalCode": "12.2", "name": "Duo"},
        "configuration": "{}", "firmwareVersion": "1.0"})").object();
    const ControlBoardEntryCompanion entry = toDb(ControlBoardEntryApiDTO::fromJson(entryJson));
    EXPECT_EQ(columnsOf(entry.toColumns()),
              (serverFields + QStringList{"is_deleted", "name", "address", "configuration", "firmware_version"}));
    // This is 2024-01-02 at midnight UTC, one day after the creation time, so it proves that the
    // updated time went into its own column.
    EXPECT_EQ(entry.updatedAtServer.value()->toSecsSinceEpoch(), 1704153600);

    const ControlBoardModelCompanion model =
        toDb(ControlBoardModelApiDTO::fromJson(fixture(QStringLiteral("control_board_model.json"))));
    // No server times are listed for a model, unlike the other records in this test, so
    // serverFields cannot be used here.
    EXPECT_EQ(columnsOf(model.toColumns()), (QStringList{"server_id", "server_document_id", "external_code", "settings", "name"}));

    const auto user = toDb(UserApiDTO::fromJson(jsonWithTimes(R"("id": 3, "documentId": "u-3", "username": "ada",
        "active": true, "firstname": "A", "lastname": "B", "email": "a@b", "role": "technician", "hasCloud": false)")));
    EXPECT_EQ(columnsOf(user.toColumns()),
              (serverFields + QStringList{"username", "active", "firstname", "lastname", "email", "role", "has_cloud"}));
    EXPECT_EQ(user.username.value(), "a@b"); // the e-mail, not the record's user name

    const auto gateway = toDb(GatewayRelationApiDTO::fromJson(jsonWithTimes(R"("id": 5, "documentId": "g-5", "gatewayId": "GW",
        "controlBoardModel": {"id": 7, "documentId": "mdl-7", "externalCode": "12.2", "name": "Duo"})")));
    EXPECT_EQ(columnsOf(gateway.toColumns()), (serverFields + QStringList{"gateway_id"}));

    const auto type = toDb(MemoryTypeApiDTO::fromJson(jsonWithTimes(R"("id": 2, "documentId": "mt-2", "size": 30, "type": "std")")));
    EXPECT_EQ(columnsOf(type.toColumns()), (serverFields + QStringList{"size", "type"}));

    const auto remote = RemoteApiDTO::fromJson(jsonWithTimes(R"("id": 21, "documentId": "r-21", "name": "B",
        "code": "1", "type": "virtual", "remoteButtons": [{"id": 1, "documentId": "b-1", "order": 1, "channel": 2,
        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"}])"));
    // The JSON has no counter, yet the column is written as null rather than left out. The buttons
    // appear in no column of the remote, and are converted one by one below.
    EXPECT_EQ(columnsOf(toDb(remote).toColumns()), (serverFields + QStringList{"name", "code", "counter=null", "type"}));
    EXPECT_EQ(toDb(remote).type.value(), "virtual");
    EXPECT_EQ(columnsOf(toDb(remote.remoteButtons()->at(0)).toColumns()), (serverFields + QStringList{"order", "channel"}));
}

// A null address leaves the column out, where a remote's missing counter is written as null. The
// JSON also says isDeleted, but no is_deleted column may come of it, although an entry does
// produce one.
TEST(ToDb, MemoryAddressOnlyWhenPresentAndNoDeletionFlag)
{
    QJsonObject json = jsonWithTimes(R"("id": 31, "documentId": "m-31", "name": "G", "address": null,
        "isDeleted": true, "isBlocked": false,
        "memoryType": {"id": 2, "documentId": "mt-2", "size": 30, "type": "std", "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"},
        "user": {"id": 3, "documentId": "u-3", "username": "ada", "active": true, "firstname": "A", "lastname": "B", "email": "a@b",
                 "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z", "role": "technician", "hasCloud": false})");
    const QStringList base{"server_id", "server_document_id", "created_at_server", "updated_at_server", "name"};
    EXPECT_EQ(columnsOf(toDb(MemoryApiDTO::fromJson(json)).toColumns()), (base + QStringList{"is_blocked"}));
    // insert replaces the null stored under the same key, so the second conversion differs in the
    // address alone. Its column must come between the name and is_blocked.
    json.insert("address", "Main st");
    EXPECT_EQ(columnsOf(toDb(MemoryApiDTO::fromJson(json)).toColumns()), (base + QStringList{"address", "is_blocked"}));
}

} // namespace
