// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/file_system_entry_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/responses/pagination.h"

#include "test_json.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

/// A record read from `text` and written again, as compact text.
template <typename Record>
QByteArray roundTrip(const char *text)
{
    return Record::fromJson(obj(text)).toJson().toJson();
}

struct RoundTripCase {
    const char *record;
    std::function<QByteArray(const char *)> roundTrip;
    /// Compact, with the keys in the order the record writes them.
    const char *json;
};

} // namespace

// Every record declared by a field table reads what it writes: the same keys,
// in the table's order, with the same values (unordered Qt objects would sort
// the keys; the written text must not).
TEST(RecordTables, EveryRecordWritesBackWhatItReadInTableOrder)
{
    const std::vector<RoundTripCase> cases = {
        {"UserApiDTO", roundTrip<UserApiDTO>,
         R"({"id":3,"documentId":"u-3","username":"ada","active":true,"firstname":"Ada","lastname":"L",)"
         R"("email":"ada@x.io","createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-02T00:00:00.000Z",)"
         R"("role":"administrator","hasCloud":true})"},
        {"UserRelationApiDTO", roundTrip<UserRelationApiDTO>,
         R"({"id":3,"documentId":"u-3","firstname":"Ada","lastname":"L","email":"ada@x.io","role":"technician",)"
         R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-02T00:00:00.000Z"})"},
        {"RemoteButtonApiDTO", roundTrip<RemoteButtonApiDTO>,
         R"({"id":1,"documentId":"b-1","order":1,"channel":2,"createdAt":"2024-01-01T00:00:00.000Z",)"
         R"("updatedAt":"2024-01-01T00:00:00.000Z"})"},
        {"RemoteApiDTO", roundTrip<RemoteApiDTO>,
         R"({"id":21,"documentId":"r-21","name":"B","code":"1","counter":null,"type":"virtual","remoteButtons":null,)"
         R"("createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"})"},
        {"ControlBoardModelSimpleApiDTO", roundTrip<ControlBoardModelSimpleApiDTO>,
         R"({"id":7,"documentId":"mdl-7","externalCode":"12.2","name":"Duo","createdAt":"2024-01-01T00:00:00.000Z",)"
         R"("updatedAt":"2024-01-01T00:00:00.000Z"})"},
        {"GatewaySimpleApiDTO", roundTrip<GatewaySimpleApiDTO>,
         R"({"id":5,"documentId":"g-5","gatewayId":"GW-001","controlBoardModel":{"id":7,"documentId":"mdl-7",)"
         R"("externalCode":"12.2","name":"Duo"},"createdAt":"2024-01-01T00:00:00.000Z",)"
         R"("updatedAt":"2024-01-01T00:00:00.000Z"})"},
        {"FileSystemEntryApiDTO", roundTrip<FileSystemEntryApiDTO>, R"({"id":null,"path":"fw/a.hex","type":"file"})"},
        {"Pagination", roundTrip<Pagination>, R"({"total":3,"limit":10,"offset":0,"isLastPage":false})"},
    };
    for (const RoundTripCase &c : cases)
        EXPECT_EQ(c.roundTrip(c.json), QByteArray(c.json)) << c.record;
}

// The reader walks the table in order: of several bad keys, the first one in
// the table is the one named.
TEST(RecordTables, TheFirstBadKeyInTableOrderIsNamed)
{
    EXPECT_EQ(errorOf<JsonFormatError>([] { (void)MemoryTypeApiDTO::fromJson(obj(R"({"id": 2, "size": "x"})")); }),
              R"(MemoryTypeApiDTO: field "documentId" is missing)");
    EXPECT_EQ(errorOf<JsonFormatError>([] {
                  (void)ControlBoardModelRelationApiDTO::fromJson(obj(R"({"id": 7, "documentId": "m", "name": 1})"));
              }),
              R"(ControlBoardModelRelationApiDTO: field "externalCode" is missing)");
}
