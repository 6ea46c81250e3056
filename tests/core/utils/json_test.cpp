// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/enums/enums.h"
#include "core/utils/json_parser_utils.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Pins the exact text, values and error messages that the JSON writer, the JSON reader, the
// date-time codec and the enum helpers produce. Each test builds its own input and shares no state
// with the others, so they can run in any order. Writer output is compared as whole strings, so a
// change in key order, spacing or escaping fails here. The later tests cover reading back: typed
// fields, date-times as UTC instants, and enums from names or loose variants.
TEST(OrderedJson, KeepsInsertionOrderAndEscapes)
{
    OrderedJsonObject inner;
    inner.insert("z", 1).insert("a", QJsonValue(QJsonValue::Null));
    OrderedJsonArray list;
    list.append(inner).append(QJsonValue(2.5)).append(QJsonValue("x"));
    OrderedJsonObject root;
    // An empty optional still writes its key, with null as the value, so "absent" must appear in
    // the output.
    root.insert("name", "Quote \" and \\ and \n")
        .insert("count", 3)
        .insert("flag", false)
        .insert("inner", inner)
        .insert("list", list)
        .insertOptional<QString>("absent", std::nullopt);
    // Comparing text proves the order: "z" stays before "a", where a QJsonObject would sort them.
    // In the raw literal \n is a backslash and an n, the escaped form of the real newline put in
    // above.
    EXPECT_EQ(root.toJson(), R"({"name":"Quote \" and \\ and \n","count":3,"flag":false,)"
                             R"("inner":{"z":1,"a":null},"list":[{"z":1,"a":null},2.5,"x"],"absent":null})");
}

TEST(OrderedJson, EmptyListsAndTextArrays)
{
    EXPECT_EQ(OrderedJsonArray().toJson(), "[]");
    EXPECT_EQ(OrderedJsonObject().toJson(), "{}");
    EXPECT_EQ(OrderedJsonArray::ofStrings({"A0", "quote \"", ""}).toJson(), R"(["A0","quote \"",""])");
}

TEST(JsonReader, ReportsRecordAndField)
{
    const JsonReader r = JsonReader::parse(R"({"id":1,"name":"a","n":null,"f":1.5,"flag":true,"when":"2024-01-31T08:05:09.000Z"})",
                                           "UserApiDTO");
    EXPECT_EQ(r.requireInt("id"), 1);
    EXPECT_EQ(r.requireString("name"), "a");
    // The opt readers give no value both for null and for a missing field; the require readers
    // below report the two with different messages.
    EXPECT_FALSE(r.optString("n").has_value());
    EXPECT_FALSE(r.optInt("missing").has_value());
    EXPECT_TRUE(r.requireBool("flag"));

    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // An optional read forgives absence, not a wrong type: optBool on the text "a" still throws.
    // Likewise requireInt refuses 1.5 instead of cutting it to 1.
    const std::vector<Case> cases = {
        {[&] { (void)r.requireString("missing"); }, R"(UserApiDTO: field "missing" is missing)"},
        {[&] { (void)r.requireString("n"); }, R"(UserApiDTO: field "n" is null)"},
        {[&] { (void)r.requireString("id"); }, R"(UserApiDTO: field "id" must be a string)"},
        {[&] { (void)r.requireInt("f"); }, R"(UserApiDTO: field "f" must be an integer)"},
        {[&] { (void)r.optBool("name"); }, R"(UserApiDTO: field "name" must be a boolean)"},
        {[&] { (void)r.requireDateTime("name"); }, R"(UserApiDTO: field "name" must be an ISO-8601 date-time)"},
    };
    for (const Case &c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const JsonFormatError &e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Well-formed JSON is not enough, the top level must be an object; the next line is text cut
    // off after a key.
    EXPECT_THROW(JsonReader::parse("[1]", "X"), JsonFormatError);
    EXPECT_THROW(JsonReader::parse("{\"a\":", "X"), JsonFormatError);
}

TEST(JsonParserUtils, DateTimeCodec)
{
    const QDateTime utc(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::UTC);
    EXPECT_EQ(JsonParserUtils::toJsonDateTime(utc), "2024-01-31T08:05:09.000Z");
    EXPECT_EQ(JsonParserUtils::toJsonDateTime(utc.addMSecs(123), 456), "2024-01-31T08:05:09.123456Z");
    // The offset is in seconds: 7200 is two hours, so 10:05:09 there is 08:05:09 UTC.
    const QDateTime plusTwo(QDate(2024, 1, 31), QTime(10, 5, 9), QTimeZone(7200));
    EXPECT_EQ(JsonParserUtils::toJsonDateTime(plusTwo), "2024-01-31T08:05:09.000Z");

    // Starts at a value no fraction can give, so 456 below shows that the parser wrote it.
    int micros = -1;
    const QDateTime parsed = JsonParserUtils::fromJsonDateTime("2024-01-31T08:05:09.123456Z", &micros);
    EXPECT_EQ(parsed, utc.addMSecs(123));
    // QDateTime equality compares instants, whatever the zone, so the UTC form needs its own
    // check.
    EXPECT_EQ(parsed.timeSpec(), Qt::UTC);
    EXPECT_EQ(micros, 456);
    EXPECT_EQ(JsonParserUtils::fromJsonDateTime("2024-01-31T10:05:09+02:00"), utc);
    // Text without an offset is read as local time; converting the expected value keeps this true
    // in whatever zone the test runs.
    const QDateTime local(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::LocalTime);
    EXPECT_EQ(JsonParserUtils::fromJsonDateTime("2024-01-31T08:05:09"), local.toUTC());
    for (const char *bad : {"", "yesterday", "2024-13-01T00:00:00Z", "2024-01-31T25:00:00Z"})
        EXPECT_THROW(JsonParserUtils::fromJsonDateTime(bad), std::invalid_argument) << bad;
}

TEST(Enums, TextForms)
{
    EXPECT_EQ(Enums::toString(AuthenticationStatus::sessionExpired), "AuthenticationStatus.sessionExpired");
    EXPECT_EQ(Enums::name(Role::technician), "technician");
    EXPECT_EQ(Enums::fromName<Role>("administrator"), Role::administrator);
    EXPECT_FALSE(Enums::fromName<Role>("guest").has_value());
    EXPECT_EQ(Enums::dataTypeFromValue("byte"), DataType::byte);
    EXPECT_THROW(Enums::dataTypeFromValue("dword"), std::invalid_argument);
    EXPECT_EQ(static_cast<int>(ControlBoardWarning::setupNotExecuted), 7);
}

// Route arguments and QML properties carry a link as the enum, its name or
// its number; every workflow machine reads it with this one parser.
TEST(Enums, ConnectionTypeFromAnyFormARouteCarries)
{
    // Only 0 and 1 are valid numbers, also as a double. An empty QVariant would convert to 0, and
    // a list of one string to that string, so both must be refused by type rather than read as a
    // link.
    const std::vector<std::pair<QVariant, std::optional<ConnectionType>>> cases = {
        {QVariant::fromValue(ConnectionType::internet), ConnectionType::internet},
        {QStringLiteral("bluetooth"), ConnectionType::bluetooth},
        {QStringLiteral("internet"), ConnectionType::internet},
        {1, ConnectionType::bluetooth},
        {0.0, ConnectionType::internet},
        {QStringLiteral("wifi"), std::nullopt},
        {2, std::nullopt},
        {-1, std::nullopt},
        {QVariant(), std::nullopt},
        {QStringList{QStringLiteral("bluetooth")}, std::nullopt},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(Enums::connectionTypeOf(value), expected) << value.toString().toStdString();
}

} // namespace
