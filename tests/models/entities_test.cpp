// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/control_board_entry.h"
#include "models/entities/file_system_entry.h"
#include "models/entities/memory.h"

#include "test_json.h"

#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

using namespace ModelTest;

namespace {

// Checks how entities behave as values: what makes two of them equal, how a partial copy is made,
// and how an entity becomes a create or update request for the local database. Copies name just
// the fields to change; a field left out keeps its value, while an optional passed as empty clears
// it. A create request can be built without an id, an update request cannot. Two different fixed
// UTC instants let a test vary timestamps and show that they do not affect equality.
const QDateTime kT1(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kT2(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC);

// The id comes last and is optional, so a test can build buttons with the same order and channel
// but different ids, which is what the equality checks need.
RemoteButton button(qint64 order, qint64 channel, std::optional<qint64> id = std::nullopt)
{
    return {id, order, channel, kT1, kT1};
}

// Code and buttons come from the caller because equality depends on them. Name, counter "77" and
// type are fixed, so two results differ just in what the test passes.
Remote remote(const QString &code, std::optional<QList<RemoteButton>> buttons, std::optional<qint64> id = 1)
{
    return {id, "Blue", code, "77", RemoteType::physical, std::move(buttons), kT1, kT1};
}

TEST(Remote, EqualityIsCodeAndButtonsOnly)
{
    const Remote a = remote("123", QList{button(1, 2), button(2, 3)});
    // Differs in id, name, counter, type, both timestamps and the ids of its buttons. The code and
    // the order and channel pairs (1, 2) and (2, 3) are the same, and that is enough to be equal.
    const Remote otherEverythingElse{9, "Red", "123", std::nullopt, RemoteType::virtualRemote,
                                     QList{button(1, 2, 5), button(2, 3, 6)}, kT2, kT2};
    EXPECT_EQ(a, otherEverythingElse);
    // Equal remotes must hash alike, or a hash-based set would keep both of them.
    EXPECT_EQ(qHash(a), qHash(otherEverythingElse));

    EXPECT_NE(a, remote("123", QList{button(1, 2), button(2, 4)})); // another channel
    EXPECT_NE(a, remote("123", QList{button(2, 3), button(1, 2)})); // order of the list counts
    EXPECT_NE(a, remote("124", QList{button(1, 2), button(2, 3)}));
    EXPECT_EQ(remote("1", std::nullopt), remote("1", std::nullopt, 2));
    EXPECT_NE(remote("1", std::nullopt), remote("1", QList<RemoteButton>{})); // none equals only none

    // Three remotes go in and two stay, because the first two are equal although their ids are 1
    // and 9.
    std::unordered_set<Remote> set{a, otherEverythingElse, remote("1", std::nullopt)};
    EXPECT_EQ(set.size(), 2u);
    // Buttons compare by order and channel: (1, 2) with id 1 and (1, 2) with id 2 collapse into
    // one, while (1, 3) remains.
    QSet<RemoteButton> buttons{button(1, 2, 1), button(1, 2, 2), button(1, 3)};
    EXPECT_EQ(buttons.size(), 2);
}

TEST(Remote, CopyWithAndWriteRequests)
{
    // Passing an empty optional removes the counter "77". The name is not mentioned and therefore
    // stays "Blue".
    const Remote r = remote("123", QList{button(1, 2)}, std::nullopt).copyWith({.counter = std::optional<QString>()});
    EXPECT_FALSE(r.counter().has_value());
    EXPECT_EQ(r.name(), "Blue");
    const CreateRemoteDbRequest create = r.toCreateDbRequest();
    EXPECT_EQ(create.counter, ""); // an absent counter is written as the empty text
    EXPECT_EQ(create.code, "123");
    EXPECT_EQ(errorOf<std::runtime_error>([&] { (void)r.toUpdateDbRequest(); }),
              "Cannot create update request without an ID");

    // Giving the copy an id is what makes an update request possible. The counter is still absent
    // from the earlier copy, so the update writes the empty text just as the create did.
    const Remote stored = r.copyWith({.id = 8, .name = "Green", .type = RemoteType::virtualRemote});
    const UpdateRemoteDbRequest update = stored.toUpdateDbRequest();
    EXPECT_EQ(update.id, 8);
    EXPECT_EQ(update.name, "Green");
    EXPECT_EQ(update.type, RemoteType::virtualRemote);
    EXPECT_EQ(update.counter, "");

    const RemoteButton b = button(3, 1).copyWith({.channel = 4});
    EXPECT_EQ(b.order(), 3);
    EXPECT_EQ(b.channel(), 4);
    // A button does not know its parents, so the caller passes the remote's id first and then the
    // memory's. The different values 8 and 12 would reveal a swap.
    const CreateRemoteButtonDbRequest br = b.toCreateDbRequest(8, 12);
    EXPECT_EQ(br.order, 3);
    EXPECT_EQ(br.channel, 4);
    EXPECT_EQ(br.remote, 8);
    EXPECT_EQ(br.memory, 12);
}

TEST(RemoteTypes, TextValuesAreExact)
{
    EXPECT_EQ(RemoteTypes::fromValue("physical"), RemoteType::physical);
    EXPECT_EQ(RemoteTypes::fromValue("virtual"), RemoteType::virtualRemote);
    // Matching is case-sensitive and has no fallback value: "Physical" and the empty text both
    // throw.
    EXPECT_THROW((void)RemoteTypes::fromValue("Physical"), std::invalid_argument);
    EXPECT_THROW((void)RemoteTypes::fromValue(""), std::invalid_argument);
    // The result carries a prefix, so it must not be used where the bare word "virtual" is
    // expected.
    EXPECT_EQ(RemoteTypes::toString(RemoteType::virtualRemote), "RemoteType.virtual");
}

TEST(FileSystemEntry, NameEqualityAndHash)
{
    // The name is the last path segment. A file loses what follows its last dot, so "fw_1.2.hex"
    // gives "fw_1.2", while a directory keeps its dots, so "v1.0" stays whole. A dot in a parent
    // segment such as "a.b" has no effect.
    const std::vector<std::tuple<QString, FileSystemEntryType, QString>> names = {
        {"m1/fw_1.2.hex", FileSystemEntryType::file, "fw_1.2"},
        {"m1/m1", FileSystemEntryType::directory, "m1"},
        {"a.b/v1.0", FileSystemEntryType::directory, "v1.0"},
        {"README", FileSystemEntryType::file, "README"},
        {"top.hex", FileSystemEntryType::file, "top"},
    };
    for (const auto &[path, type, name] : names)
        EXPECT_EQ(FileSystemEntry(std::nullopt, path, type).name(), name) << path.toStdString();

    // Equality looks at path and type and ignores the id, and the hash has to follow the same
    // rule.
    const FileSystemEntry file(1, "a/b", FileSystemEntryType::file);
    EXPECT_EQ(file, FileSystemEntry(std::nullopt, "a/b", FileSystemEntryType::file));
    EXPECT_NE(file, FileSystemEntry(1, "a/b", FileSystemEntryType::directory));
    EXPECT_EQ(qHash(file), qHash(file.copyWith({.id = 99})));
    const FileSystemEntry moved = file.copyWith({.path = "c/d"});
    EXPECT_EQ(moved.id(), 1);
    EXPECT_EQ(moved.path(), "c/d");
}

ControlBoardModelRelation relation()
{
    return {"12.2", "Duo"};
}

TEST(ControlBoardEntry, CopyWithAndWriteRequests)
{
    // Has no id yet, as before its first insert. The configuration is JSON kept as text and must
    // come out of the create request unchanged.
    const ControlBoardEntry fresh(std::nullopt, "Gate", "Via Roma", kT1, kT1, false, User(1, "A", "B", "a@b", kT1, kT1, Role::technician, false).toRelation(),
                                 relation(), R"({"parameters":["0a"],"parametersM2":null})", "1.4");
    const CreateControlBoardEntryDbRequest create = fresh.toCreateDbRequest();
    EXPECT_EQ(create.boardId, "12.2");
    EXPECT_EQ(create.configuration, R"({"parameters":["0a"],"parametersM2":null})");
    EXPECT_EQ(create.firmwareVersion, "1.4");
    // This entity reports the missing id as std::invalid_argument, whereas Remote and Memory use
    // std::runtime_error. Code that catches the error has to allow for both.
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { (void)fresh.toUpdateDbRequest(); }),
              "ControlBoardEntry id cannot be null for update.");

    const ControlBoardEntry renamed = fresh.copyWith({.id = 4, .name = "Gate B", .address = "Via Po"});
    EXPECT_EQ(renamed.configuration(), fresh.configuration());
    EXPECT_EQ(renamed.controlBoardModel().externalCode(), "12.2");
    const UpdateControlBoardEntryDbRequest update = renamed.toUpdateDbRequest();
    EXPECT_EQ(update.id, 4);
    EXPECT_EQ(update.name, "Gate B");
    EXPECT_EQ(update.address, "Via Po");
    // An empty optional clears the id, which differs from leaving the id out of the copy.
    EXPECT_FALSE(renamed.copyWith({.id = std::optional<qint64>()}).id().has_value());
}

TEST(Memory, CopyWithAndWriteRequests)
{
    // The type id 2 and the user id 5 differ, so the flat ids in the create request show which
    // object each came from.
    const Memory memory(std::nullopt, "Garage", std::nullopt, MemoryType(2, 30, "std"),
                        User(5, "A", "B", "a@b", kT1, kT1, Role::technician, true), std::nullopt, kT1, kT1, false, false);
    const CreateMemoryDbRequest create = memory.toCreateDbRequest();
    EXPECT_EQ(create.memoryType, 2);
    EXPECT_EQ(create.user, 5);
    EXPECT_FALSE(create.address.has_value());
    EXPECT_EQ(errorOf<std::runtime_error>([&] { (void)memory.toUpdateDbRequest(); }),
              "Cannot create update request without an ID");

    // Remotes go from none to a list of one. Name and user are not mentioned, so they carry over.
    const Memory edited = memory.copyWith({.id = 9,
                                           .address = QStringLiteral("Main st"),
                                           .memoryType = MemoryType(3, 60, "big"),
                                           .remotes = QList{remote("1", std::nullopt)},
                                           .isBlocked = true});
    EXPECT_EQ(edited.name(), "Garage");
    EXPECT_EQ(edited.user().id(), 5);
    ASSERT_TRUE(edited.remotes().has_value());
    const UpdateMemoryDbRequest update = edited.toUpdateDbRequest();
    EXPECT_EQ(update.id, 9);
    EXPECT_EQ(update.address, "Main st");
    EXPECT_EQ(update.memoryType, 3);
    EXPECT_TRUE(update.isBlocked);
    // Clearing leaves no list at all rather than an empty one.
    EXPECT_FALSE(edited.copyWith({.remotes = std::optional<QList<Remote>>()}).remotes().has_value());
}

} // namespace
