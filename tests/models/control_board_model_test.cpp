// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/control_board_model_api_dto.h"
#include "models/entities/control_board_model.h"
#include "models/entities/control_board_status.h"

#include "test_json.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// Checks how control board model JSON becomes an entity and how its settings survive storage as
// text. JSON is read by fromJson into an API DTO, which rejects bad records, and fromDTO turns
// that DTO into the entity. The settings DTO also writes itself with toStoredText and reads itself
// back with fromStoredText, so several tests compare the text before and after a round trip. The
// last test is separate and covers the status code tables. The tests share no state beyond the
// fixture they load, so their order does not matter.
TEST(ControlBoardModel, ReadsTheWholeSettingsTreeIntoTheEntity)
{
    const ControlBoardModel model = ControlBoardModel::fromDTO(
        ControlBoardModelApiDTO::fromJson(fixture(QStringLiteral("control_board_model.json"))));

    EXPECT_EQ(model.id(), 7);
    EXPECT_EQ(model.externalCode(), "12.2");
    // The relation is a reduced copy of the model, so the code has to match the one read from the
    // model itself just above.
    const ControlBoardModelRelation relation = model.toRelation();
    EXPECT_EQ(relation.externalCode(), "12.2");
    EXPECT_EQ(relation.name(), "Velmora Duo 24");

    const ControlBoardModelSettings &s = model.settings();
    EXPECT_EQ(s.enginesNumber(), 2); // 2.0 on the wire
    // Derived from the engine count rather than read from a key: 2 gives true here, and the stored
    // text test gets false from a count of 1.
    EXPECT_TRUE(s.hasSecondEngine());
    // ASSERT rather than EXPECT, because the lines below index into the lists, and indexing past
    // the end of a QList is undefined. The test has to stop here if a size is wrong.
    ASSERT_EQ(s.parameters().size(), 2);
    ASSERT_EQ(s.parameters()[0].size(), 2);
    // The first index picks the page and the second the parameter on it, so this is the second
    // parameter of the first page.
    const ControlBoardParameter &pause = s.parameters()[0][1];
    EXPECT_EQ(pause.accessIndex(), 9);
    EXPECT_EQ(pause.dataType().type(), DataType::word);
    EXPECT_EQ(pause.dataType().unit(), "s");
    EXPECT_EQ(pause.dataType().max(), 600);
    EXPECT_EQ(pause.text().longText(), ""); // missing label reads as empty, never none
    EXPECT_EQ(pause.text().shortText(), "params.pause.short");
    EXPECT_EQ(s.parameters()[1][0].text().shortText(), ""); // {} label

    ASSERT_EQ(s.dipSwitches().size(), 1);
    EXPECT_EQ(s.dipSwitches()[0].mainDipSwitchNumber(), 1);
    ASSERT_EQ(s.dipSwitches()[0].bits().size(), 2);
    EXPECT_FALSE(s.dipSwitches()[0].bits()[1].visible());
    EXPECT_EQ(s.dipSwitches()[0].bits()[1].text().longText(), ""); // null label

    ASSERT_EQ(s.outputs().size(), 1);
    EXPECT_EQ(s.outputs()[0].functions()[0].values()[1].value(), 3);
    EXPECT_EQ(s.outputs()[0].functions()[0].values()[1].text().shortText(), "out.on");
    EXPECT_EQ(s.models(), QStringList({"Duo 24", "Duo 24 Plus"}));

    // Stops the test before the arrow accesses below, since dereferencing an empty optional is
    // undefined.
    ASSERT_TRUE(s.diagnostics().has_value());
    // QList equality depends on order, so 1 before 0 also shows that the types keep their JSON
    // order and are not sorted.
    EXPECT_EQ(s.diagnostics()->inputs().types(), QList<int>({1, 0}));
    EXPECT_EQ(s.diagnostics()->inputs().translations()[1].shortText(), "in.stop");
    EXPECT_EQ(s.diagnostics()->dipSwitches().dipSwitchesNumber(), 8);
    EXPECT_EQ(s.diagnostics()->trimmers().accessIndex(), 14);
    EXPECT_EQ(s.diagnostics()->trimmers().translations()[1].shortText(), "tr.time");
}

// Pins the exact stored text, since a change in key order, spacing or defaults would alter what is
// written for the same settings. Reading that text and writing it again must give the same string.
TEST(ControlBoardModelSettings, StoredTextIsCompactOrderedAndReadsBack)
{
    // The keys are deliberately out of order, one label is empty, another lacks its long text, and
    // diagnostics is absent. The writer has to put the keys in its own order and fill these gaps.
    const QJsonObject json = obj(R"({"models":[],"outputs":[],"dipSwitches":[
        {"bits":[{"visible":true,"text":{},"dipSwitch":3}],"mainDipSwitchNumber":5,"accessIndex":1}],
        "parameters":[[{"accessIndex":0,"dataType":{"max":9,"min":-1,"unit":"x","type":"byte"},"text":{"short":"é"}}]],
        "enginesNumber":1})");
    const auto settings = ControlBoardModelSettingsApiDTO::fromJson(json);
    const QString stored = settings.toStoredText();
    // QJsonObject sorts its keys by name, so this order has to come from the writer. Absent label
    // texts become empty strings, absent diagnostics becomes null, and the accented letter stays
    // plain UTF-8 instead of an escape.
    EXPECT_EQ(stored,
              QString::fromUtf8(
                  R"({"enginesNumber":1,"parameters":[[{"text":{"long":"","short":"é"},)"
                  R"("dataType":{"type":"byte","unit":"x","min":-1,"max":9},"accessIndex":0}]],)"
                  R"("dipSwitches":[{"accessIndex":1,"mainDipSwitchNumber":5,"bits":[{"dipSwitch":3,"text":{"long":"","short":""},"visible":true}]}],)"
                  R"("outputs":[],"models":[],"diagnostics":null})"));

    const auto again = ControlBoardModelSettingsApiDTO::fromStoredText(stored);
    EXPECT_EQ(again.toStoredText(), stored);
    const ControlBoardModelSettings entity = ControlBoardModelSettings::fromDTO(again);
    // The text now holds an explicit null for diagnostics, which must read the same as the missing
    // key did in the input.
    EXPECT_FALSE(entity.diagnostics().has_value());
    EXPECT_FALSE(entity.hasSecondEngine());
    EXPECT_EQ(entity.parameters()[0][0].dataType().min(), -1);
}

// Repeats the round trip with the full fixture, which has diagnostics and several nested lists
// that the small record above leaves out.
TEST(ControlBoardModelSettings, FullFixtureSurvivesTheStoredText)
{
    const auto model = ControlBoardModelApiDTO::fromJson(fixture(QStringLiteral("control_board_model.json")));
    const QString stored = model.settings().toStoredText();
    const auto back = ControlBoardModelSettingsApiDTO::fromStoredText(stored);
    EXPECT_EQ(back.toStoredText(), stored);
    // The comma directly after the 2 matters: a count written as 2.0 would not match, so the
    // number must be stored as an integer.
    EXPECT_TRUE(stored.contains(QStringLiteral(R"("enginesNumber":2,)")));
    // Fixes diagnostics as the last key and trimmers as the last part of it. The three closing
    // braces end trimmers, diagnostics and the settings object.
    EXPECT_TRUE(stored.endsWith(QStringLiteral(R"("translations":[{"long":"tr.force.long","short":"tr.force"},{"long":"tr.time.long","short":"tr.time"}]}}})")));
}

// Empty arrays and a count of zero are valid input, unlike a missing array, which the next test
// expects to fail.
TEST(ControlBoardModelSettings, EmptyParametersGiveNoPages)
{
    const auto settings = ControlBoardModelSettings::fromDTO(ControlBoardModelSettingsApiDTO::fromJson(
        obj(R"({"enginesNumber":0,"parameters":[],"dipSwitches":[],"outputs":[],"models":[]})")));
    EXPECT_TRUE(settings.parameters().isEmpty());
    EXPECT_FALSE(settings.diagnostics().has_value());
}

// Each record has one defect, and the whole message is compared, so a change to its wording or
// path format breaks these cases.
TEST(ControlBoardModelSettings, BadRecordsFailWithThePathToTheKey)
{
    struct Case {
        const char *name;
        const char *json;
        std::string message;
        // Rows that leave this out expect JsonFormatError. Just the unknown data type row sets it,
        // as a well-formed string outside the accepted values is reported as
        // std::invalid_argument.
        bool argumentError = false;
    };
    // A nested failure builds its path from the outside in, with " > " between DTOs. A missing
    // "max" in the first parameter of the first page passes through parameters[0][0], then
    // dataType, and ends at the DTO that lacks the key. Indexes count from zero.
    const std::vector<Case> cases = {
        {"missing parameters", R"({"enginesNumber":1,"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO: field "parameters" is missing)"},
        {"page not an array", R"({"enginesNumber":1,"parameters":[{}],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO: field "parameters[0]" must be an array)"},
        {"parameter not an object", R"({"enginesNumber":1,"parameters":[[3]],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO.parameters[0][0]: expected a JSON object)"},
        {"nested missing key",
         R"({"enginesNumber":1,"parameters":[[{"text":{},"dataType":{"type":"byte","unit":"","min":0},"accessIndex":1}]],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO.parameters[0][0] > ControlBoardParameterApiDTO.dataType > ControlBoardParameterDataApiDTO: field "max" is missing)"},
        {"unknown data type",
         R"({"enginesNumber":1,"parameters":[[{"text":{},"dataType":{"type":"dword","unit":"","min":0,"max":1},"accessIndex":1}]],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO.parameters[0][0] > ControlBoardParameterApiDTO.dataType > ControlBoardParameterDataApiDTO: field "type" has the invalid value "dword"; accepted values: word, byte)",
         true},
        {"label of wrong type", R"({"enginesNumber":1,"parameters":[[{"text":{"long":5},"dataType":{"type":"byte","unit":"","min":0,"max":1},"accessIndex":1}]],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO.parameters[0][0] > ControlBoardParameterApiDTO.text > ParamsTextApiDTO: field "long" must be a string)"},
        {"model name not text", R"({"enginesNumber":1,"parameters":[],"dipSwitches":[],"outputs":[],"models":[1]})",
         R"(ControlBoardModelSettingsApiDTO: field "models[0]" must be a string)"},
        {"engines as text", R"({"enginesNumber":"2","parameters":[],"dipSwitches":[],"outputs":[],"models":[]})",
         R"(ControlBoardModelSettingsApiDTO: field "enginesNumber" must be a number)"},
        {"diagnostics without trimmers",
         R"({"enginesNumber":1,"parameters":[],"dipSwitches":[],"outputs":[],"models":[],"diagnostics":{"inputs":{"accessIndex":1,"translations":[],"types":[]},"dipSwitches":{"accessIndex":1,"dipSwitchesNumber":2}}})",
         R"(ControlBoardModelSettingsApiDTO.diagnostics > ControlBoardDiagnosticsApiDTO: field "trimmers" is missing)"},
    };
    for (const Case &c : cases) {
        // EXPECT_EQ lets the loop go on after a failure, so the case name is attached to show
        // which record failed.
        SCOPED_TRACE(c.name);
        // Parsed outside the lambda, so that a failure in preparing the input is not mistaken for
        // the error under test.
        const QJsonObject json = obj(c.json);
        const auto read = [&] { (void)ControlBoardModelSettingsApiDTO::fromJson(json); };
        if (c.argumentError)
            EXPECT_EQ(errorOf<std::invalid_argument>(read), c.message);
        else
            EXPECT_EQ(errorOf<JsonFormatError>(read), c.message);
    }
}

TEST(ControlBoardModelSettings, StoredTextThatIsNotAnObjectFails)
{
    // Valid JSON of the wrong kind has a fixed message. The unparsable text below is checked by
    // exception type alone.
    EXPECT_EQ(errorOf<JsonFormatError>([] { (void)ControlBoardModelSettingsApiDTO::fromStoredText("[1,2]"); }),
              "Stored model settings are not a JSON object");
    EXPECT_THROW((void)ControlBoardModelSettingsApiDTO::fromStoredText("{not json"), JsonFormatError);
}

// Covers the lookups from codes to translation keys, from bytes to enum values and from enum
// values to names.
TEST(ControlBoardStatus, CodesKeysAndAutomationBytes)
{
    EXPECT_EQ(BoardStatus::translationKey(ControlBoardError1::photocellsAlarmFailed), "diagnostics.errors1.0");
    EXPECT_EQ(BoardStatus::translationKey(ControlBoardError2::epromCorruptedData), "diagnostics.errors2.7");
    // The byte is a set of flags: 0b10000101 has bits 0, 2 and 7 set, so three errors come back,
    // lowest bit first.
    EXPECT_EQ(BoardStatus::errors1FromByte(0b1000'0101),
              QList<ControlBoardError1>({ControlBoardError1::photocellsAlarmFailed, ControlBoardError1::encoderFailure,
                                         ControlBoardError1::epromGeneric}));
    // This byte is a single code, not flags. The values 1 and 8 give named states, while 0, 9, 255
    // and -1 must fall back to unknown instead of being cast to an enum value that does not exist.
    const std::vector<std::pair<int, ControlBoardAutomationStatus>> bytes = {
        {0, ControlBoardAutomationStatus::unknown},     {1, ControlBoardAutomationStatus::opened},
        {8, ControlBoardAutomationStatus::zeroResearch}, {9, ControlBoardAutomationStatus::unknown},
        {255, ControlBoardAutomationStatus::unknown},    {-1, ControlBoardAutomationStatus::unknown},
    };
    for (const auto &[byte, status] : bytes)
        EXPECT_EQ(BoardStatus::automationStatusFromByte(byte), status) << byte;
    // The text is the enum type and the enumerator joined by a dot, which keeps names from
    // different enums apart.
    EXPECT_EQ(BoardStatus::toString(ControlBoardAutomationStatus::opened), "ControlBoardAutomationStatus.opened");
    EXPECT_EQ(BoardStatus::toString(ControlBoardError2::obstaclePresence), "ControlBoardError2.obstaclePresence");
}

} // namespace
