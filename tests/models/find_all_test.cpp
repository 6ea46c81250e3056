// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/file_system_entry_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/requests/firmware_api_requests.h"
#include "models/api/responses/check_firmware_api_response.h"
#include "models/entities/file_system_entry.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"

#include "test_json.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// Checks paged listing from both ends, the query text a request produces and the page read back,
// along with listing entries, firmware messages and timestamps. Queries are compared as whole
// strings, so key order, escaping and timestamp form are fixed by the tests. A page hands its
// elements to the item type, and one bad element rejects the whole page with an error that names
// the path to it. This helper builds times in UTC, so the local time zone cannot shift an expected
// text.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The offset comes first, then the limit if there is one, then the filters in the order given. A
// filter with the key "limit" or "offset" does not add a second pair but overwrites the value
// where it stands: limit 10 with filters search=x and limit=50 gives "offset=2&limit=50&search=x".
TEST(FindAllRequest, RendersTheExactQueries)
{
    struct Case {
        const char *name;
        FindAllRequest request;
        const char *query;
    };
    // The two kinds of value are escaped differently: a blank in a search text becomes "+", while
    // the blank inside a timestamp becomes %20 and its colons stay as they are. A literal plus has
    // to become %2B, since a bare one would read as a blank. The timestamp with 123 milliseconds
    // and 456 extra microseconds ends in .123456, and one without extra microseconds has three
    // digits.
    const std::vector<Case> cases = {
        {"offset alone", FindAllRequest(3), "offset=3"},
        {"null filter is absent", FindAllRequest(3, 2000, FilterMap{{"ts", std::monostate{}}}), "offset=3&limit=2000"},
        {"pull with a watermark",
         FindAllRequest(0, 2000, FilterMap{{"ts", UtcDateTime(utc(2024, 5, 1, 10, 20, 30))}}),
         "offset=0&limit=2000&ts=2024-05-01%2010:20:30.000Z"},
        {"microseconds give six digits",
         FindAllRequest(0, std::nullopt, FilterMap{{"ts", UtcDateTime(utc(2024, 5, 1, 10, 20, 30, 123), 456)}}),
         "offset=0&ts=2024-05-01%2010:20:30.123456Z"},
        {"search with a blank", FindAllRequest(0, std::nullopt, FilterMap{{"search", QStringLiteral("ab c")}}),
         "offset=0&search=ab+c"},
        {"plus and ampersand stay themselves",
         FindAllRequest(1, std::nullopt, FilterMap{{"search", QStringLiteral("a+b&c=d%")}}),
         "offset=1&search=a%2Bb%26c%3Dd%25"},
        {"empty search still sent", FindAllRequest(0, std::nullopt, FilterMap{{"search", QString()}}),
         "offset=0&search="},
        {"non-ASCII text", FindAllRequest(0, std::nullopt, FilterMap{{"search", QStringLiteral("né")}}),
         "offset=0&search=n%C3%A9"},
        {"filter limit replaces the limit in place",
         FindAllRequest(2, 10, FilterMap{{"search", QStringLiteral("x")}, {"limit", qint64(50)}}),
         "offset=2&limit=50&search=x"},
        {"filter offset replaces the offset",
         FindAllRequest(2, std::nullopt, FilterMap{{"offset", qint64(7)}, {"remoteCodeSearch", true}}),
         "offset=7&remoteCodeSearch=true"},
        {"filters keep their order",
         FindAllRequest(0, std::nullopt, FilterMap{{"userId", qint64(4)}, {"boardId", QStringLiteral("12.2")}, {"flag", false}}),
         "offset=0&userId=4&boardId=12.2&flag=false"},
    };
    // Latin-1 is enough for the expected texts because they are pure ASCII: "é" appears as its
    // escaped UTF-8 bytes, %C3%A9.
    for (const Case &c : cases)
        EXPECT_EQ(c.request.toQuery(), QString::fromLatin1(c.query)) << c.name;
}

TEST(FindAllRequest, FilterLookupTreatsNullAsAbsent)
{
    // A filter set to null and a filter that was not given look the same to a caller: both lookups
    // return no value.
    const FindAllRequest request(0, std::nullopt, FilterMap{{"search", std::monostate{}}, {"userId", qint64(9)}});
    EXPECT_FALSE(request.filter("search").has_value());
    EXPECT_FALSE(request.filter("boardId").has_value());
    ASSERT_TRUE(request.filter("userId").has_value());
    EXPECT_EQ(std::get<qint64>(*request.filter("userId")), 9);
    EXPECT_EQ(request.integerFilter("userId"), 9);
    // A null filter counts as absent before its type matters, so this returns nothing instead of
    // throwing.
    EXPECT_FALSE(request.textFilter("search").has_value());
    // A filter that is present but of another kind throws; the number 9 is not turned into text. A
    // caller can therefore tell a wrong type from a missing filter.
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { (void)request.textFilter("userId"); }),
              R"(Filter "userId" must be a text)");
    EXPECT_THROW((void)request.boolFilter("userId"), std::invalid_argument);
}

TEST(FindAllResponse, ReadsAPageAndItsPagination)
{
    // The extra key "meta" does not disturb reading, and a page without items is valid.
    const auto empty = FindAllResponse<MemoryTypeApiDTO>::fromJson(
        obj(R"({"data": [], "pagination": {"total": 0, "limit": 2000, "offset": 0, "isLastPage": true}, "meta": 1})"));
    EXPECT_TRUE(empty.data.empty());
    EXPECT_EQ(empty.pagination, (Pagination{0, 2000, 0, true}));

    // Numbers with a fraction are cut to whole ones, so offset 1.7 reads as 1 and total 12.0 as
    // 12. A date without a time is accepted as a timestamp.
    const auto page = FindAllResponse<MemoryTypeApiDTO>::fromJson(obj(R"({"data": [
        {"id": 1, "documentId": "a", "size": 30, "type": "std", "createdAt": "2024-01-01", "updatedAt": "2024-01-02T00:00:00Z"},
        {"id": 2, "documentId": "b", "size": 60, "type": "big", "createdAt": "2024-01-01", "updatedAt": "2024-01-02T00:00:00Z"}],
        "pagination": {"total": 12.0, "limit": 2, "offset": 1.7, "isLastPage": false}})"));
    ASSERT_EQ(page.data.size(), 2u);
    EXPECT_EQ(page.data[1].size(), 60);
    EXPECT_EQ(page.pagination, (Pagination{12, 2, 1, false}));
    EXPECT_EQ(page.pagination.toJson().toJson(), R"({"total":12,"limit":2,"offset":1,"isLastPage":false})");
}

TEST(FindAllResponse, EqualityFollowsItemsAndPagination)
{
    using Page = FindAllResponse<FileSystemEntry>;
    // The second pair of braces is total, limit, offset and isLastPage. Pages compare their items
    // with the items' own equality, and that ignores the id, so ids 1 and 2 still give equal
    // pages.
    const Page a{{FileSystemEntry(1, "a.hex", FileSystemEntryType::file)}, {1, 10, 0, true}};
    const Page sameEntryOtherId{{FileSystemEntry(2, "a.hex", FileSystemEntryType::file)}, {1, 10, 0, true}};
    const Page otherPagination{{FileSystemEntry(1, "a.hex", FileSystemEntryType::file)}, {1, 10, 0, false}};
    EXPECT_EQ(a, sameEntryOtherId);
    EXPECT_NE(a, otherPagination);
}

TEST(FindAllResponse, BadPagesFailWhole)
{
    // An index such as data[0] marks the element, and " > " steps into the nested record. The
    // element 1 is not an object, so that message stops at the index and names no item type.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {R"({"pagination": {"total": 0, "limit": 0, "offset": 0, "isLastPage": true}})",
         R"(FindAllResponse: field "data" is missing)"},
        {R"({"data": [1], "pagination": {"total": 0, "limit": 0, "offset": 0, "isLastPage": true}})",
         "FindAllResponse.data[0]: expected a JSON object"},
        {R"({"data": [], "pagination": {"total": 0, "limit": 0, "offset": 0, "isLastPage": "true"}})",
         R"(FindAllResponse.pagination > Pagination: field "isLastPage" must be a boolean)"},
        {R"({"data": [], "pagination": {"total": 0, "limit": 0, "isLastPage": true}})",
         R"(FindAllResponse.pagination > Pagination: field "offset" is missing)"},
        {R"({"data": [], "pagination": []})", R"(FindAllResponse: field "pagination" must be an object)"},
        {R"({"data": [{"id": 1}], "pagination": {"total": 0, "limit": 0, "offset": 0, "isLastPage": true}})",
         R"(FindAllResponse.data[0] > MemoryTypeApiDTO: field "documentId" is missing)"},
    };
    for (const auto &[json, message] : cases) {
        // Parsed outside the lambda, so the error caught below comes from reading the page.
        const QJsonObject o = obj(json);
        EXPECT_EQ(errorOf<JsonFormatError>([&] { (void)FindAllResponse<MemoryTypeApiDTO>::fromJson(o); }), message);
    }
}

TEST(FileSystemEntryApiDTO, ReadsListingEntries)
{
    // An id that is missing and an id that is null both read as absent.
    const auto entries = FileSystemEntryApiDTO::listFromJson(obj(R"({"data": [
        {"id": 4, "path": "m1/fw_1.2.hex", "type": "file"}, {"path": "m1/old", "type": "directory"},
        {"id": null, "path": "x", "type": "directory"}]})"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id(), 4);
    EXPECT_FALSE(entries[1].id().has_value());
    EXPECT_EQ(entries[1].type(), FileSystemEntryType::directory);
    // The absent id is written as an explicit null, so an entry read without the key gains it when
    // written back.
    EXPECT_EQ(entries[1].toJson().toJson(), R"({"id":null,"path":"m1/old","type":"directory"})");

    const FileSystemEntry file = FileSystemEntry::fromDTO(entries[0]);
    EXPECT_EQ(file.name(), "fw_1.2");
    EXPECT_EQ(FileSystemEntry::fromDTO(entries[1]).name(), "old");

    // An unknown or missing type is reported as std::invalid_argument with the accepted values,
    // while an id of the wrong JSON kind, such as the text "4", is a JsonFormatError. Callers have
    // to expect both.
    EXPECT_EQ(errorOf<std::invalid_argument>([] { (void)FileSystemEntryApiDTO::fromJson(obj(R"({"path": "a", "type": "link"})")); }),
              R"(FileSystemEntryApiDTO: field "type" has the invalid value "link"; accepted values: file, directory)");
    EXPECT_EQ(errorOf<std::invalid_argument>([] { (void)FileSystemEntryApiDTO::fromJson(obj(R"({"path": "a"})")); }),
              R"(FileSystemEntryApiDTO: field "type" is missing; accepted values: file, directory)");
    EXPECT_THROW((void)FileSystemEntryApiDTO::fromJson(obj(R"({"id": "4", "path": "a", "type": "file"})")),
                 JsonFormatError);
}

TEST(FirmwareMessages, BodiesAndCheckAnswer)
{
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas,
    // and braces do not protect them.
    EXPECT_EQ((CheckFirmwareApiRequest{{"a/x.hex", "b.hex"}}.toJson().toJson()), R"({"paths":["a/x.hex","b.hex"]})");
    EXPECT_EQ(CheckFirmwareApiRequest{}.toJson().toJson(), R"({"paths":[]})");
    EXPECT_EQ(CreateVirtualRemotesApiRequest{3}.toJson().toJson(), R"({"count":3})");

    // fromResponseBody expects the "data" wrapper, whereas fromJson further down takes the inner
    // object directly. The paths arrive with "b.hex" first and are written back sorted.
    const auto answer = CheckFirmwareApiResponse::fromResponseBody(
        obj(R"({"data": {"paths": {"b.hex": false, "a/x.hex": true}}})"));
    ASSERT_EQ(answer.paths.size(), 2u);
    EXPECT_EQ(answer.toJson().toJson(), R"({"paths":{"a/x.hex":true,"b.hex":false}})");
    EXPECT_TRUE(CheckFirmwareApiResponse::fromResponseBody(obj(R"({"data": {"paths": {}}})")).paths.empty());

    // An empty "paths" object is a valid answer, but a missing one is an error.
    EXPECT_EQ(errorOf<JsonFormatError>([] { (void)CheckFirmwareApiResponse::fromResponseBody(obj(R"({"data": {}})")); }),
              R"(CheckFirmwareApiResponse.data > CheckFirmwareApiResponse: field "paths" is missing)");
    EXPECT_EQ(errorOf<JsonFormatError>([] {
                  (void)CheckFirmwareApiResponse::fromJson(obj(R"({"paths": {"a": "yes"}})"));
              }),
              R"(CheckFirmwareApiResponse: field "paths.a" must be a boolean)");
}

TEST(UtcDateTime, ReadsOffsetsAndWritesUtc)
{
    // The offset is applied on reading: 12:20:30 at +02:00 is 10:20:30 UTC. Writing then uses UTC
    // with at least three fractional digits.
    const UtcDateTime t = UtcDateTime::fromJson("2024-05-01T12:20:30+02:00");
    EXPECT_EQ(t.value, utc(2024, 5, 1, 10, 20, 30));
    EXPECT_EQ(t.toJson(), "2024-05-01T10:20:30.000Z");
    // A blank in place of the "T" is accepted. The six digits survive as 123 milliseconds and 456
    // extra microseconds, since QDateTime holds no more than milliseconds.
    const UtcDateTime precise = UtcDateTime::fromJson("2024-05-01 10:20:30.123456Z");
    EXPECT_EQ(precise.toJson(), "2024-05-01T10:20:30.123456Z");
    EXPECT_EQ(precise.toPlainText(), "2024-05-01 10:20:30.123456Z");
}

} // namespace
