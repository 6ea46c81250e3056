// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the board configuration editors, without a screen: which
// texts a number field takes and the message it shows otherwise, the board
// password, the digit grouping and the input dots of the diagnostics.
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "kit/kit_test_support.h"

#include <gtest/gtest.h>

namespace {

using EditorRules::Range;

// Each end of the model's range is clamped on its own to 0-255 for a byte or 0-65535 for a word.
// So 300..400 in a byte becomes 255..255: one value is left, and the minimum does not end up above
// the maximum.
TEST(EditorRules, AParameterTakesTheModelsRangeCutToItsWidth)
{
    struct Case {
        DataType width;
        int min, max;
        Range expected;
    };
    const Case cases[] = {
        {DataType::byte, 10, 100, {10, 100}},
        {DataType::byte, -5, 300, {0, 255}},     // a byte holds 0-255 whatever the model says
        {DataType::word, 0, 70000, {0, 65535}},
        {DataType::word, 100, 65535, {100, 65535}},
        {DataType::byte, 300, 400, {255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        EXPECT_EQ(EditorRules::parameterRange(ControlBoardParameterData(c.width, QString(), c.min, c.max)), c.expected);
    }
}

// Blanks around the digits are dropped, and a sign, separator, exponent or prefix yields no
// number. Digits too many for a qint64 still count as a number and saturate at its maximum, so a
// caller comparing against a limit can say "too large" instead of "not numeric".
TEST(EditorRules, OnlyDigitsMakeAWholeNumber)
{
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {"42", 42},      {"007", 7},          {" 12 ", 12},        {"0", 0},
        {"", std::nullopt}, {" ", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt},
        {"1.5", std::nullopt}, {"1,5", std::nullopt}, {"1e3", std::nullopt}, {"0x1F", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(EditorRules::wholeNumber(text), expected) << text.toStdString();
}

// The checks run in the order required, numeric, min, max, and the first that fails gives the
// message. "-20" is also below 10, but its sign already makes it non-numeric. Both bounds are
// inclusive, and "050" is read as 50.
TEST(EditorRules, AParameterFieldSaysWhatIsWrongInOrder)
{
    // While this is in scope, messages come back as "T:" plus the key and its arguments, so the
    // rows compare keys and values, not translated wording.
    ScopedMarkingTranslator keys;
    const Range range{10, 100};
    const std::pair<QString, QString> cases[] = {
        {"", "T:miscellaneous.validations.required{field=Force}"},
        {"  ", "T:miscellaneous.validations.required{field=Force}"},
        {"abc", "T:miscellaneous.validations.numeric"},
        {"1.5", "T:miscellaneous.validations.numeric"},
        {"1e2", "T:miscellaneous.validations.numeric"},
        {"-20", "T:miscellaneous.validations.numeric"},
        {"9", "T:miscellaneous.validations.min{value=10}"},
        {"150", "T:miscellaneous.validations.max{value=100}"},
        {"99999999999999999999", "T:miscellaneous.validations.max{value=100}"},
        {"10", ""},
        {"100", ""},
        {"050", ""},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(EditorRules::parameterError(text, QStringLiteral("Force"), range), message) << text.toStdString();
}

// The filter first strips what is not a digit, so "a1b2" becomes "12", then compares the result
// with the maximum. Above it the previous text is kept, except when that was empty. Clearing the
// field is let through as well.
TEST(EditorRules, AdvancedModeFieldsTakeDigitsAndRefuseAStepOutOfRange)
{
    struct Case {
        QString previous, next;
        qint64 max;
        QString kept;
    };
    const Case cases[] = {
        {"12", "127", 127, "127"},
        {"12", "128", 127, "12"},   // one digit too many: the edit is refused
        {"", "200", 127, "200"},    // pasted into an empty field: let through, the check reports it
        {"1", "1a", 127, "1"},      // not a digit
        {"", "a1b2", 255, "12"},
        {"6", "65", 63, "6"},
        {"6", "63", 63, "63"},
        {"63", "6", 63, "6"},
        {"5", "", 63, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditorRules::filterNumberEdit(c.previous, c.next, c.max), c.kept)
            << c.previous.toStdString() << " -> " << c.next.toStdString();

    ScopedMarkingTranslator keys;
    EXPECT_EQ(EditorRules::rangeError("", "Index", 127), "T:miscellaneous.validations.required{field=Index}");
    // This is the other half of the filter's bargain: the pasted 200 that it lets into an empty
    // field is caught here, before it can be used as an index.
    EXPECT_EQ(EditorRules::rangeError("200", "Index", 127),
              "T:miscellaneous.validations.invalid_range{field=Index,max=127,min=0}");
    EXPECT_EQ(EditorRules::rangeError("65536", "Value", 65535),
              "T:miscellaneous.validations.invalid_range{field=Value,max=65535,min=0}");
    EXPECT_EQ(EditorRules::rangeError("127", "Index", 127), "");
}

// The rows refused for their length hold only letters and digits, and those refused for a
// character are exactly six long, so each row exercises one rule. No mix of letters and digits is
// demanded: "000000" passes.
TEST(EditorRules, ABoardPasswordIsSixLettersOrDigits)
{
    ScopedMarkingTranslator keys;
    const std::pair<QString, QString> cases[] = {
        {"", "T:miscellaneous.validations.required{field=Password}"},
        {"Ab12c", "T:validations.equal_length{value=6}"},
        {"Ab12cd7", "T:validations.equal_length{value=6}"},
        {"Ab 12c", "T:miscellaneous.validations.alphanumeric"},
        {QStringLiteral("Abè12c"), "T:miscellaneous.validations.alphanumeric"},
        {"Ab!12c", "T:miscellaneous.validations.alphanumeric"},
        {"Ab12cD", ""},
        {"000000", ""},
    };
    for (const auto &[password, message] : cases)
        EXPECT_EQ(EditorRules::boardPasswordError(password), message) << password.toStdString();
}

// The last row does not fit a signed 32-bit integer, so the count has to stay a qint64 all the way
// through.
TEST(EditorRules, CountsAreGroupedByThreeWithFullStops)
{
    struct Case {
        qint64 value;
        QString shown;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {12345, "12.345"},
        {1234567, "1.234.567"},
        {4294967295, "4.294.967.295"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditorRules::groupedCount(c.value), c.shown);
}

// An input is at rest when its value equals its type, and that comparison comes before the look at
// the kind: 2/2 is light grey although 1/2 is the grey of an unknown kind.
TEST(EditorRules, AnInputsDotTellsWhetherItIsAtRest)
{
    struct Case {
        int value, type;
        QString color;
    };
    const Case cases[] = {
        {1, 1, "#FFE0E4E8"}, // at rest: light grey
        {0, 0, "#FFE0E4E8"},
        {0, 1, "#FF00CC00"}, // a normally closed input that opened: green
        {1, 0, "#FFF44336"}, // a normally open input that closed: red
        {1, 2, "#FF9E9E9E"}, // a kind the screen does not know: grey
        {2, 2, "#FFE0E4E8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditorRules::inputDotColor(c.value, c.type), c.color) << c.value << "/" << c.type;
}

// A value outside 0-15 must be refused, not masked: the low four bits of -1 are 15 and those of 16
// are 0, both of which would pass as valid outputs.
TEST(EditorRules, OnlyFourBitValuesFitAnOutput)
{
    EXPECT_TRUE(EditorRules::fitsOutput(0));
    EXPECT_TRUE(EditorRules::fitsOutput(15));
    EXPECT_FALSE(EditorRules::fitsOutput(16));
    EXPECT_FALSE(EditorRules::fitsOutput(-1));
}

} // namespace
