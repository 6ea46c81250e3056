// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/requests/control_board_entry_api_requests.h"
#include "models/api/requests/memory_api_requests.h"
#include "models/entities/control_board_entry.h"
#include "models/entities/gateway_simple.h"
#include "models/entities/memory.h"

#include "test_json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// Checks the records exchanged with the backend: JSON is read into DTOs, written back as text and
// turned into entities, and upload requests are written out from plain values. The samples are
// layered, with small constants nested into larger objects by entryJson() and memoryJson(), and
// with() changes one key of a valid sample to produce a failure. Written text is compared exactly
// or by its start and end, which fixes the key order. A failure deep inside rejects the outermost
// record, with a message that lists the path down to the bad field.
const char *kUserRelation = R"({"id": 3, "documentId": "u-3", "firstname": "Ada", "lastname": "L", "email": "ada@x.io",
    "role": "technician", "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-02T00:00:00.000Z"})";
// The short form of a model as nested in other records, without timestamps.
const char *kModelRelation = R"({"id": 7, "documentId": "mdl-7", "externalCode": "12.2", "name": "Duo"})";
// The full user, which adds username, active and hasCloud to the fields of the relation form
// above. Memories nest this one, control board entries the shorter one.
const char *kUser = R"({"id": 3, "documentId": "u-3", "username": "ada", "active": true, "firstname": "Ada",
    "lastname": "L", "email": "ada@x.io", "createdAt": "2024-01-01T00:00:00.000Z",
    "updatedAt": "2024-01-02T00:00:00.000Z", "role": "administrator", "hasCloud": true})";
const char *kMemoryType = R"({"id": 2, "documentId": "mt-2", "size": 30, "type": "std",
    "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z"})";

/// `base` with `key` replaced by `value` (a JSON text) or removed when value is null.
QJsonObject with(const QJsonObject &base, const QString &key, const char *value)
{
    // Changes are made to a copy, so one base can serve many cases.
    QJsonObject out = base;
    // A null pointer removes the key, while the text "null" inserts a JSON null; the readers
    // report these differently. The value is wrapped in brackets because QJsonDocument parses just
    // objects and arrays at top level: "0" becomes "[0]", and element 0 is taken out again.
    if (!value)
        out.remove(key);
    else
        out.insert(key, QJsonDocument::fromJson(QByteArray("[") + value + "]").array().at(0));
    return out;
}

// Two fields are chosen for their edge cases: updatedAt has six fractional digits, more than
// QDateTime can hold, and configuration is a text that itself contains JSON, so its quotes must be
// escaped again on writing.
QJsonObject entryJson()
{
    QJsonObject o = obj(R"({"id": 11, "documentId": "e-11", "name": "Gate A", "address": "Via Roma 1",
        "createdAt": "2024-03-01T08:00:00.000Z", "updatedAt": "2024-03-02T09:30:00.250123Z", "isDeleted": false,
        "configuration": "{\"parameters\":[\"0a\"],\"parametersM2\":null}", "firmwareVersion": "1.4.0"})");
    o.insert("user", obj(kUserRelation));
    o.insert("controlBoardModel", obj(kModelRelation));
    o.insert("gateway", obj(R"({"id": 5, "documentId": "g-5", "gatewayId": "GW-001",
        "controlBoardModel": {"id": 7, "documentId": "mdl-7", "externalCode": "12.2", "name": "Duo"},
        "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z"})"));
    return o;
}

TEST(ControlBoardEntryApiDTO, ReadsWritesAndBuildsTheEntity)
{
    const auto dto = ControlBoardEntryApiDTO::fromJson(entryJson());
    ASSERT_TRUE(dto.gateway().has_value());
    EXPECT_EQ(dto.gateway()->gatewayId(), "GW-001");
    // The fraction .250123 is split: 250 milliseconds go into the date-time and the remaining 123
    // microseconds are kept beside it.
    EXPECT_EQ(dto.updatedAtPrecise().extraMicros, 123);

    // Written back in table order, microseconds kept.
    const QByteArray written = dto.toJson().toJson();
    // The sample passes through QJsonObject, which sorts its keys, so the order seen here can come
    // from the writer alone.
    EXPECT_TRUE(written.startsWith(R"({"id":11,"documentId":"e-11","name":"Gate A","address":"Via Roma 1",)"
                                   R"("createdAt":"2024-03-01T08:00:00.000Z","updatedAt":"2024-03-02T09:30:00.250123Z",)"
                                   R"("isDeleted":false,"user":{"id":3,"documentId":"u-3",)"))
        << written.toStdString();
    EXPECT_TRUE(written.endsWith(R"("configuration":"{\"parameters\":[\"0a\"],\"parametersM2\":null}","firmwareVersion":"1.4.0"})"));
    // Reading the written text and writing it again must give the same bytes, so nothing is lost
    // or reformatted on the way.
    EXPECT_EQ(ControlBoardEntryApiDTO::fromJson(QJsonDocument::fromJson(written).object()).toJson().toJson(), written);

    const ControlBoardEntry entry = ControlBoardEntry::fromDTO(dto);
    EXPECT_EQ(entry.id(), 11);
    EXPECT_EQ(entry.controlBoardModel().externalCode(), "12.2");
    // The entity's time stops at the milliseconds; the extra 123 microseconds are not part of this
    // value.
    EXPECT_EQ(entry.updatedAt(), QDateTime(QDate(2024, 3, 2), QTime(9, 30, 0, 250), Qt::UTC));
    EXPECT_EQ(entry.firmwareVersion(), "1.4.0");

    // The shorter record is read from the same full JSON, so one sample serves both forms.
    const auto simple = ControlBoardEntrySimple::fromDTO(ControlBoardEntrySimpleApiDTO::fromJson(entryJson()));
    EXPECT_EQ(simple.name(), "Gate A");
    EXPECT_EQ(simple.controlBoardModel().name(), "Duo");
}

TEST(ControlBoardEntryApiDTO, OptionalAndRequiredKeys)
{
    // A missing gateway key and a null one both mean no gateway. Written back, either state
    // becomes null, as the check below shows for the second.
    EXPECT_FALSE(ControlBoardEntryApiDTO::fromJson(with(entryJson(), "gateway", nullptr)).gateway().has_value());
    const auto noGateway = ControlBoardEntryApiDTO::fromJson(with(entryJson(), "gateway", "null"));
    EXPECT_FALSE(noGateway.gateway().has_value());
    EXPECT_TRUE(noGateway.toJson().toJson().contains(R"("gateway":null,)"));

    // Each case breaks one key of the valid entry. As in with(), a null pointer as value removes
    // the key.
    struct Case {
        const char *key;
        const char *value;
        std::string message;
    };
    // "is missing" and "is null" are separate messages for a required key. A raw string such as
    // ("11") holds the inner quotes, so it is the JSON text "11" and not a number.
    const std::vector<Case> cases = {
        {"configuration", "null", R"(ControlBoardEntryApiDTO: field "configuration" is null)"},
        {"documentId", nullptr, R"(ControlBoardEntryApiDTO: field "documentId" is missing)"},
        {"isDeleted", "0", R"(ControlBoardEntryApiDTO: field "isDeleted" must be a boolean)"},
        {"id", R"("11")", R"(ControlBoardEntryApiDTO: field "id" must be a number)"},
        {"createdAt", R"("yesterday")", R"(ControlBoardEntryApiDTO: field "createdAt" must be an ISO-8601 date-time)"},
        {"user", R"({"id": 3})", R"(ControlBoardEntryApiDTO.user > UserRelationApiDTO: field "documentId" is missing)"},
        {"gateway", R"({"id": 5})", R"(ControlBoardEntryApiDTO.gateway > GatewayRelationApiDTO: field "documentId" is missing)"},
        {"controlBoardModel", "[]", R"(ControlBoardEntryApiDTO: field "controlBoardModel" must be an object)"},
    };
    for (const Case &c : cases) {
        // The altered entry is built before the checked call, which leaves fromJson as the source
        // of the error.
        const QJsonObject json = with(entryJson(), c.key, c.value);
        EXPECT_EQ(errorOf<JsonFormatError>([&] { (void)ControlBoardEntryApiDTO::fromJson(json); }), c.message) << c.key;
    }
}

TEST(UserApiDTO, ReadsRolesStrictly)
{
    const auto user = UserApiDTO::fromJson(obj(kUser));
    EXPECT_EQ(user.role(), Role::administrator);
    EXPECT_EQ(user.username(), "ada");
    const User entity = User::fromDTO(user);
    EXPECT_EQ(entity.email(), "ada@x.io");
    EXPECT_TRUE(entity.hasCloud());
    EXPECT_EQ(user.toJson().toJson(),
              R"({"id":3,"documentId":"u-3","username":"ada","active":true,"firstname":"Ada","lastname":"L",)"
              R"("email":"ada@x.io","createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-02T00:00:00.000Z",)"
              R"("role":"administrator","hasCloud":true})");

    // Role names must match exactly; "admin" is not taken as a short form of "administrator".
    EXPECT_EQ(errorOf<std::invalid_argument>([] { (void)UserApiDTO::fromJson(with(obj(kUser), "role", R"("admin")")); }),
              R"(UserApiDTO: field "role" has the invalid value "admin"; accepted values: administrator, technician)");
    // A missing role is std::invalid_argument and lists the accepted values, while a missing
    // hasCloud is a plain JsonFormatError. The exception type thus depends on the kind of field,
    // not just on the key being absent.
    EXPECT_EQ(errorOf<std::invalid_argument>([] { (void)UserApiDTO::fromJson(with(obj(kUser), "role", nullptr)); }),
              R"(UserApiDTO: field "role" is missing; accepted values: administrator, technician)");
    EXPECT_EQ(errorOf<JsonFormatError>([] { (void)UserApiDTO::fromJson(with(obj(kUser), "hasCloud", nullptr)); }),
              R"(UserApiDTO: field "hasCloud" is missing)");
}

TEST(GatewaySimpleApiDTO, CopyWithReplacesOnlyTheId)
{
    const auto listed = GatewaySimpleApiDTO::fromJson(obj(R"({"id": 900, "documentId": "g-9", "gatewayId": "GW-9",
        "controlBoardModel": {"id": 7, "documentId": "mdl-7", "externalCode": "12.2", "name": "Duo"},
        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"})"));
    // The listed record keeps its id 900; the copy gets 4.
    const auto local = listed.copyWith(4);
    EXPECT_EQ(local.id(), 4);
    // The expected text is the original's with one fragment swapped, so a change to any other
    // field would fail here. The nested model has id 7 and is not touched by the replacement.
    EXPECT_EQ(local.toJson().toJson(), listed.toJson().toJson().replace(R"("id":900)", R"("id":4)"));
    // The relation form writes the same bytes as the listed record, so a gateway can be nested in
    // an entry without losing fields.
    EXPECT_EQ(listed.toRelation().toJson().toJson(), listed.toJson().toJson());

    const GatewaySimple gateway = GatewaySimple::fromDTO(local);
    // The entity is identified by the gatewayId text, neither by the numeric id 4 nor by the
    // document id "g-9".
    EXPECT_EQ(gateway.id(), "GW-9");
    EXPECT_EQ(gateway.controlBoardModel().externalCode(), "12.2");
}

// By default the remote has one button. Passing a null pointer leaves the "remoteButtons" key out
// altogether, which stands for a remote whose buttons are unknown rather than none.
QJsonObject remoteJson(const char *buttons = R"([{"id": 1, "documentId": "b-1", "order": 1, "channel": 2,
        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"}])")
{
    QJsonObject o = obj(R"({"id": 21, "documentId": "r-21", "name": "Blue", "code": "123456", "counter": "77",
        "type": "virtual", "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z"})");
    if (buttons)
        o.insert("remoteButtons", QJsonDocument::fromJson(buttons).array());
    return o;
}

// Holds one remote with a button and one without the button key, so both states travel through a
// single read. isDeleted is false and isBlocked is true, so mixing them up would be noticed.
QJsonObject memoryJson()
{
    QJsonObject o = obj(R"({"id": 31, "documentId": "m-31", "name": "Garage", "address": "Main st",
        "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z", "isDeleted": false, "isBlocked": true})");
    o.insert("memoryType", obj(kMemoryType));
    o.insert("user", obj(kUser));
    o.insert("remotes", QJsonArray{remoteJson(), remoteJson(nullptr)});
    return o;
}

TEST(MemoryApiDTO, ReadsIntoAMemoryKeepingNoneApartFromEmpty)
{
    const Memory memory = Memory::fromDTO(MemoryApiDTO::fromJson(memoryJson()));
    EXPECT_EQ(memory.id(), 31);
    EXPECT_EQ(memory.address(), "Main st");
    EXPECT_EQ(memory.memoryType().size(), 30);
    EXPECT_EQ(memory.user().role(), Role::administrator);
    EXPECT_TRUE(memory.isBlocked());
    // The assertions are fatal because the lines below go into the list and its elements.
    ASSERT_TRUE(memory.remotes().has_value());
    ASSERT_EQ(memory.remotes()->size(), 2);
    const Remote &first = memory.remotes()->at(0);
    EXPECT_EQ(first.type(), RemoteType::virtualRemote);
    EXPECT_EQ(first.counter(), "77");
    ASSERT_TRUE(first.remoteButtons().has_value());
    EXPECT_EQ(first.remoteButtons()->at(0).channel(), 2);
    // The second remote came without the button key, and that absence has to survive both the DTO
    // and the entity.
    EXPECT_FALSE(memory.remotes()->at(1).remoteButtons().has_value());

    // Removing the key gives a memory without a list, while "[]" gives one with an empty list.
    // Code that uses remotes has to check for a value before asking whether the list is empty.
    EXPECT_FALSE(Memory::fromDTO(MemoryApiDTO::fromJson(with(memoryJson(), "remotes", nullptr))).remotes().has_value());
    const Memory emptyList = Memory::fromDTO(MemoryApiDTO::fromJson(with(memoryJson(), "remotes", "[]")));
    ASSERT_TRUE(emptyList.remotes().has_value());
    EXPECT_TRUE(emptyList.remotes()->isEmpty());
    // An address may be null or missing, and both read as absent.
    EXPECT_FALSE(MemoryApiDTO::fromJson(with(memoryJson(), "address", "null")).address().has_value());
    EXPECT_FALSE(MemoryApiDTO::fromJson(with(memoryJson(), "address", nullptr)).address().has_value());
}

TEST(MemoryApiDTO, KeyOrderOfFullAndListRecords)
{
    // Leaving out the remotes keeps the text short and also shows that an absent list is written
    // as null. The two flags come at the very end of this record.
    const QByteArray full = MemoryApiDTO::fromJson(with(memoryJson(), "remotes", nullptr)).toJson().toJson();
    EXPECT_TRUE(full.startsWith(R"({"id":31,"documentId":"m-31","name":"Garage","address":"Main st","memoryType":{)"));
    EXPECT_TRUE(full.endsWith(R"("remotes":null,"createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z","isDeleted":false,"isBlocked":true})"));

    // The list form is read from the full sample, yet it writes no user, remotes or isDeleted. Its
    // isBlocked stands right after the address instead of at the end, so the two key orders must
    // not be mixed up.
    QJsonObject simpleJson = memoryJson();
    simpleJson.remove("address");
    const auto simple = MemorySimpleApiDTO::fromJson(simpleJson);
    EXPECT_EQ(simple.toJson().toJson(),
              R"({"id":31,"documentId":"m-31","name":"Garage","address":null,"isBlocked":true,"memoryType":{"id":2,)"
              R"("documentId":"mt-2","size":30,"type":"std","createdAt":"2024-01-01T00:00:00.000Z",)"
              R"("updatedAt":"2024-01-01T00:00:00.000Z"},"createdAt":"2024-01-01T00:00:00.000Z",)"
              R"("updatedAt":"2024-01-01T00:00:00.000Z"})");
    EXPECT_EQ(MemorySimple::fromDTO(simple).memoryType().type(), "std");
}

TEST(MemoryApiDTO, NestedFailuresFailTheWholeMemory)
{
    // The key is removed one level down, and the message shows the way there: the memory's field
    // "user", then the record type and its missing key.
    QJsonObject noCloud = memoryJson();
    noCloud.insert("user", with(obj(kUser), "hasCloud", nullptr));
    EXPECT_EQ(errorOf<JsonFormatError>([&] { (void)MemoryApiDTO::fromJson(noCloud); }),
              R"(MemoryApiDTO.user > UserApiDTO: field "hasCloud" is missing)");

    QJsonObject badRemote = memoryJson();
    // The first remote is valid, so the index 1 in the message proves that the bad element itself
    // is named. The inner error keeps its type std::invalid_argument and gains just the outer
    // path.
    badRemote.insert("remotes", QJsonArray{remoteJson(), with(remoteJson(), "type", R"("Virtual")")});
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { (void)MemoryApiDTO::fromJson(badRemote); }),
              R"(MemoryApiDTO.remotes[1] > RemoteApiDTO: field "type" has the invalid value "Virtual"; accepted values: virtual, physical)");

    QJsonObject badButton = memoryJson();
    // Both buttons are bad, and reading stops at the first: {"id": 1} lacks its documentId, so the
    // 5 is not reported. The path here runs through two lists.
    badButton.insert("remotes", QJsonArray{remoteJson(R"([{"id": 1}, 5])")});
    EXPECT_EQ(errorOf<JsonFormatError>([&] { (void)MemoryApiDTO::fromJson(badButton); }),
              R"(MemoryApiDTO.remotes[0] > RemoteApiDTO.remoteButtons[0] > RemoteButtonApiDTO: field "documentId" is missing)");
}

TEST(RemoteApiDTO, VirtualRemoteAnswerIsATopLevelArray)
{
    // This answer is a bare array without a "data" wrapper, so the reader takes a QJsonArray. The
    // sample drops both the counter and the buttons, and each is written back as null.
    const auto remotes = RemoteApiDTO::listFromJson(QJsonArray{with(remoteJson(nullptr), "counter", nullptr)});
    ASSERT_EQ(remotes.size(), 1u);
    EXPECT_FALSE(remotes[0].counter().has_value());
    EXPECT_FALSE(remotes[0].remoteButtons().has_value());
    EXPECT_EQ(remotes[0].toJson().toJson(),
              R"({"id":21,"documentId":"r-21","name":"Blue","code":"123456","counter":null,"type":"virtual",)"
              R"("remoteButtons":null,"createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"})");
    // An element that is not an object fails the whole list instead of being skipped.
    EXPECT_THROW((void)RemoteApiDTO::listFromJson(QJsonArray{1}), JsonFormatError);
}

TEST(UploadBodies, AreWrittenByteForByte)
{
    // The quotes inside the address must be escaped in the output. The outer parentheses keep the
    // commas between the braces from splitting the macro arguments.
    EXPECT_EQ((CreateControlBoardEntryApiRequest{"Gate", "Via \"Roma\"", "12.2", std::nullopt, "{}", "1.0"}.toJson().toJson()),
              R"({"name":"Gate","address":"Via \"Roma\"","controlBoardModel":"12.2","gatewayId":null,"configuration":"{}","firmwareVersion":"1.0"})");
    // The values are positional: id, name, address and deletion flag, so their order here depends
    // on the order of the fields.
    EXPECT_EQ((UpdateControlBoardEntryApiRequest{"e-11", "Gate", "Here", true}.toJson().toJson()),
              R"({"id":"e-11","name":"Gate","address":"Here","isDeleted":true})");

    // A remote the backend does not know yet has no id, which is written as null. Its empty button
    // list is written as [].
    const UpsertRemoteApiRequest fresh{std::nullopt, "Blue", "123", std::nullopt, RemoteType::physical, {}};
    // Each inner pair is order and channel, so {1, 3} becomes {"order":1,"channel":3}.
    const UpsertRemoteApiRequest known{"r-1", "Red", "456", "9", RemoteType::virtualRemote, {{1, 3}, {2, 4}}};
    EXPECT_EQ(fresh.toJson().toJson(),
              R"({"id":null,"name":"Blue","code":"123","counter":null,"type":"physical","buttons":[]})");
    // The remotes keep their order in the body, and new and known ones can be mixed in one
    // request.
    EXPECT_EQ((CreateMemoryApiRequest{"Garage", std::nullopt, "mt-2", std::vector{fresh, known}, false}.toJson().toJson()),
              R"({"name":"Garage","address":null,"memoryType":"mt-2","remotes":[)"
              R"({"id":null,"name":"Blue","code":"123","counter":null,"type":"physical","buttons":[]},)"
              R"({"id":"r-1","name":"Red","code":"456","counter":"9","type":"virtual","buttons":[{"order":1,"channel":3},{"order":2,"channel":4}]}],)"
              R"("isBlocked":false})");
    // Without a list of remotes the body says null, not [], so the receiver can tell "not given"
    // from "none".
    EXPECT_EQ((CreateMemoryApiRequest{"G", "A", "mt-2", std::nullopt, true}.toJson().toJson()),
              R"({"name":"G","address":"A","memoryType":"mt-2","remotes":null,"isBlocked":true})");
    // The two flags have opposite values and stand apart in the body, isDeleted before the remotes
    // and isBlocked after them, so swapping them would change the text.
    EXPECT_EQ((UpdateMemoryApiRequest{"m-31", "G", std::nullopt, true, std::nullopt, false}.toJson().toJson()),
              R"({"id":"m-31","name":"G","address":null,"isDeleted":true,"remotes":null,"isBlocked":false})");
}

} // namespace
