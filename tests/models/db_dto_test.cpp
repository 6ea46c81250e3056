// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/database/dto/control_board_db_dto.h"
#include "models/database/dto/memory_db_dto.h"
#include "models/entities/control_board_entry.h"
#include "models/entities/file_system_entry.h"
#include "models/entities/memory.h"

#include "test_json.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// Checks how locally stored records turn into upload bodies and into entities. Small builder
// functions fill a complete database record and leave open just the parts a test varies, mainly
// document ids and child lists. The tests convert that record and compare compact JSON text,
// exception texts or the entity's getters. One fixed UTC instant serves as timestamp, so results
// do not depend on the clock or the local time zone. Two rules run through the cases: some
// requests refuse to be built without a document id, and a missing list is not the same as an
// empty one.
const QDateTime kT(QDate(2024, 2, 1), QTime(8, 0), Qt::UTC);

UserRelationDbDTO owner()
{
    return UserRelationDbDTO({.id = 1, .firstname = "A", .lastname = "B", .email = "a@b", .role = Role::technician,
                              .createdAt = kT, .updatedAt = kT});
}

// The two parameters are what the upload paths react to: documentId is required by the update
// request but not by the create request, and deleted appears in the update body alone. The local
// id stays 4 throughout, so a mix-up with the document id would show.
ControlBoardEntryDbDTO entryForm(std::optional<QString> documentId, bool deleted)
{
    return ControlBoardEntryDbDTO({.id = 4,
                                   .documentId = std::move(documentId),
                                   .name = "Gate",
                                   .address = "Via Roma",
                                   .createdAt = kT,
                                   .updatedAt = kT,
                                   .isDeleted = deleted,
                                   .user = owner(),
                                   .controlBoardModel = ControlBoardModelRelationDbDTO({9, "12.2", "Duo"}),
                                   .configuration = "{}",
                                   .firmwareVersion = "1.4"});
}

TEST(ControlBoardEntryDbDTO, UploadBodies)
{
    // The model is sent by its external code "12.2", not by its local id 9, and the absent gateway
    // is written as an explicit null. Neither the local id 4 nor the deletion flag is part of this
    // body.
    EXPECT_EQ(entryForm(std::nullopt, false).toApiCreateRequest().toJson().toJson(),
              R"({"name":"Gate","address":"Via Roma","controlBoardModel":"12.2","gatewayId":null,"configuration":"{}","firmwareVersion":"1.4"})");
    // An update sends less than a create: model, configuration and firmware version are left out.
    // Its id is the document id "e-4", not the local 4.
    EXPECT_EQ(entryForm("e-4", true).toApiUpdateRequest().toJson().toJson(),
              R"({"id":"e-4","name":"Gate","address":"Via Roma","isDeleted":true})");
    // An update without a document id could not say which record it means, so the conversion
    // throws instead of writing a null id.
    EXPECT_EQ(errorOf<std::runtime_error>([] { (void)entryForm(std::nullopt, false).toApiUpdateRequest(); }),
              "Control board entry documentId is required for API update request");

    const ControlBoardEntry entry = ControlBoardEntry::fromDTO(entryForm("e-4", false));
    EXPECT_EQ(entry.id(), 4); // the local id
    EXPECT_EQ(entry.controlBoardModel().externalCode(), "12.2");
}

// The document id is open because the memory's create request takes its "memoryType" value from
// it. The local id 2 does not appear in the bodies below.
MemoryTypeDbDTO type(std::optional<QString> documentId)
{
    return MemoryTypeDbDTO({.id = 2, .documentId = std::move(documentId), .size = 30, .type = "std", .createdAt = kT,
                            .updatedAt = kT});
}

RemoteDbDTO remoteForm(std::optional<QString> documentId, std::optional<std::vector<RemoteButtonDbDTO>> buttons)
{
    return RemoteDbDTO({.id = 7,
                        .documentId = std::move(documentId),
                        .name = "Blue",
                        .code = "123",
                        .counter = std::nullopt,
                        .type = RemoteType::physical,
                        .remoteButtons = std::move(buttons),
                        .createdAt = kT,
                        .updatedAt = kT});
}

// The memory's own document id and that of its type are separate parameters, so each requirement
// can be made to fail while the other is met.
MemoryDbDTO memoryForm(std::optional<QString> documentId, std::optional<QString> typeDocumentId,
                       std::optional<std::vector<RemoteDbDTO>> remotes)
{
    return MemoryDbDTO({.id = 5,
                        .documentId = std::move(documentId),
                        .name = "Garage",
                        .address = std::nullopt,
                        .memoryType = type(std::move(typeDocumentId)),
                        .user = UserDbDTO({.id = 1, .username = "a@b", .active = true, .firstname = "A",
                                           .lastname = "B", .email = "a@b", .createdAt = kT, .updatedAt = kT,
                                           .role = Role::administrator, .hasCloud = true}),
                        .remotes = std::move(remotes),
                        .createdAt = kT,
                        .updatedAt = kT,
                        .isDeleted = false,
                        .isBlocked = true});
}

TEST(MemoryDbDTO, UploadBodies)
{
    // The local button ids 1 and 2 do not reach the upload; each button is sent as its order and
    // channel.
    const std::vector<RemoteButtonDbDTO> buttons{RemoteButtonDbDTO({.id = 1, .order = 1, .channel = 3}),
                                                 RemoteButtonDbDTO({.id = 2, .order = 2, .channel = 4})};
    // One body covers both kinds of remote: the first has no document id and no button list, which
    // become "id":null and "buttons":[], while "r-9" keeps its id and both buttons.
    const MemoryDbDTO memory =
        memoryForm(std::nullopt, "mt-2", std::vector{remoteForm(std::nullopt, std::nullopt), remoteForm("r-9", buttons)});
    EXPECT_EQ(memory.toCreateApiRequest().toJson().toJson(),
              R"({"name":"Garage","address":null,"memoryType":"mt-2","remotes":[)"
              R"({"id":null,"name":"Blue","code":"123","counter":null,"type":"physical","buttons":[]},)"
              R"({"id":"r-9","name":"Blue","code":"123","counter":null,"type":"physical","buttons":[{"order":1,"channel":3},{"order":2,"channel":4}]}],)"
              R"("isBlocked":true})");
    // A missing list of remotes is written as null, unlike a missing list of buttons, which
    // becomes an empty array. The next check shows that an empty list of remotes stays [].
    EXPECT_TRUE(memoryForm(std::nullopt, "mt-2", std::nullopt).toCreateApiRequest().toJson().toJson().contains(
        R"("remotes":null)"));
    EXPECT_TRUE(memoryForm(std::nullopt, "mt-2", std::vector<RemoteDbDTO>{}).toCreateApiRequest().toJson().toJson().contains(
        R"("remotes":[])"));

    // The type's document id is checked first, even for a memory without its own.
    EXPECT_EQ(errorOf<std::runtime_error>([] { (void)memoryForm(std::nullopt, std::nullopt, std::nullopt).toCreateApiRequest(); }),
              "MemoryType documentId is required for API create request");
    // The type has its document id here, so the failure comes from the memory's own missing id.
    EXPECT_EQ(errorOf<std::runtime_error>([] { (void)memoryForm(std::nullopt, "mt-2", std::nullopt).toUpdateApiRequest(); }),
              "Memory documentId is required for API update request");
    // The update carries the remotes as the create does: remote and button
    // edits reach the backend only this way.
    EXPECT_EQ(memoryForm("m-5", "mt-2", std::vector{remoteForm("r-9", std::nullopt)}).toUpdateApiRequest().toJson().toJson(),
              R"({"id":"m-5","name":"Garage","address":null,"isDeleted":false,"remotes":[)"
              R"({"id":"r-9","name":"Blue","code":"123","counter":null,"type":"physical","buttons":[]}],"isBlocked":true})");
    EXPECT_TRUE(memoryForm("m-5", "mt-2", std::nullopt).toUpdateApiRequest().toJson().toJson().contains(R"("remotes":null)"));
}

TEST(MemoryDbDTO, BuildsTheMemoryKeepingNoneAndEmptyApart)
{
    // Neither remote has buttons, but the first has no list at all and the second has an empty
    // one. The upload body writes the first case as [], whereas the entity must keep it absent.
    const Memory memory = Memory::fromDTO(memoryForm("m-5", "mt-2",
                                                     std::vector{remoteForm(std::nullopt, std::nullopt),
                                                                 remoteForm(std::nullopt, std::vector<RemoteButtonDbDTO>{})}));
    EXPECT_EQ(memory.id(), 5);
    EXPECT_EQ(memory.user().role(), Role::administrator);
    // A fatal assertion, because the at(0) and at(1) calls below need both elements to exist.
    ASSERT_EQ(memory.remotes()->size(), 2);
    EXPECT_FALSE(memory.remotes()->at(0).remoteButtons().has_value());
    ASSERT_TRUE(memory.remotes()->at(1).remoteButtons().has_value());
    EXPECT_TRUE(memory.remotes()->at(1).remoteButtons()->isEmpty());
    EXPECT_FALSE(Memory::fromDTO(memoryForm("m-5", "mt-2", std::nullopt)).remotes().has_value());
}

TEST(FileSystemEntryDbDTO, IsAlwaysAFile)
{
    // The path has no extension and could pass for a directory. The record is built from an id and
    // a path alone, so the conversion has to supply the type itself.
    const FileSystemEntry entry = FileSystemEntry::fromDTO(FileSystemEntryDbDTO(3, "m1/looks_like_a_dir"));
    EXPECT_EQ(entry.type(), FileSystemEntryType::file);
    EXPECT_EQ(entry.id(), 3);
}

} // namespace
