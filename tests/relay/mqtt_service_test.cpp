// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "relay/relay_fixture.h"

#include "core/utils/json_reader.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/control_board_info.h"
#include "models/bluetooth/eeprom.h"
#include "models/mqtt/mqtt_messages.h"
#include "models/mqtt/mqtt_topic.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <functional>

using namespace MqttTopics;

// --- topics -----------------------------------------------------------------

TEST(MqttTopicTest, SeventeenTopicsWithTheRelaysExactNames)
{
    // The comparison covers the whole list, so the order returned by all() counts as well: a topic
    // that is moved, renamed, added or dropped fails here.
    const QStringList expected = {
        "devices/{id}/get_diagnostics", "devices/{id}/get_parameters", "devices/{id}/get_parametersM2",
        "devices/{id}/get_password",    "devices/{id}/set_parameters", "devices/{id}/set_parametersM2",
        "devices/{id}/set_password",    "devices/{id}/get_EEpromRC",   "devices/{id}/read_EEpromRC",
        "devices/{id}/write_EEpromRC",  "devices/{id}/lock_EEpromRC",  "devices/{id}/get_RC_password",
        "devices/{id}/set_RC_password", "devices/{id}/get_firmware",   "devices/{id}/set_firmware",
        "devices/{id}/load_firmware",   "devices/{id}/start_firmware",
    };
    QStringList templates;
    for (MqttTopic t : all())
        templates.append(topicTemplate(t));
    EXPECT_EQ(templates, expected);
    // The enumerator is spelled getEEPromRC while the topic on the wire is get_EEpromRC, so both
    // spellings are pinned separately. Deriving one from the other would change a name the relay
    // expects.
    EXPECT_EQ(MqttTopics::toString(MqttTopic::getEEPromRC), QStringLiteral("MqttTopic.getEEPromRC"));
    EXPECT_EQ(getTopic(MqttTopic::getEEPromRC, {{"id", "12"}}), QStringLiteral("devices/12/get_EEpromRC"));
    // Colons have to pass the identifier check unchanged, because an id may have the form of a MAC
    // address.
    EXPECT_EQ(getTopic(MqttTopic::getDiagnostics, {{"id", "AA:BB:CC:00:00:01"}}),
              QStringLiteral("devices/AA:BB:CC:00:00:01/get_diagnostics"));
}

TEST(MqttTopicTest, MissingOrUnsafeIdentifierIsRefused)
{
    // Parameter names are case sensitive: the map holds "ID" but the template asks for "id", so
    // the lookup finds nothing and has to throw.
    try {
        (void)getTopic(MqttTopic::getDiagnostics, {{"ID", "12"}});
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument &e) {
        // The text names the placeholder from the template, not the key the caller supplied.
        EXPECT_STREQ(e.what(), "Missing parameter: id");
    }
    // Anything that could reach another topic (levels, wildcards) or is not
    // an identifier at all.
    for (const QString &id : {QString(), QStringLiteral("a/b"), QStringLiteral("+"), QStringLiteral("#"),
                              QStringLiteral(".."), QStringLiteral("gw 12"), QStringLiteral("gw\n12"), QStringLiteral("gw12\n"),
                              QStringLiteral("gw\u00e812"), QString(65, QLatin1Char('a'))}) {
        // "gw12\n" is tried besides "gw\n12" because a pattern that ends in $ also matches before
        // a final newline. The last value is 65 characters long and is refused for its length, as
        // the letter a is an ordinary character.
        EXPECT_THROW((void)getTopic(MqttTopic::getDiagnostics, {{"id", id}}), std::invalid_argument) << id.toStdString();
    }
}

// --- answer records -----------------------------------------------------------

TEST(MqttAnswerTest, RetRuleAndIntegerLists)
{
    struct Case {
        QJsonValue ret;
        bool success;
    };
    // A fractional Ret loses its fraction before the test: 0.9 becomes 0 and counts as success,
    // while 3 and -1 are failures.
    for (const Case &c : {Case{0, true}, Case{3, false}, Case{0.0, true}, Case{0.9, true}, Case{-1, false}}) {
        // One answer object goes through three record types, so the Ret rule has to be the same in
        // all three.
        const QJsonObject answer{{"ID", "gw-12"}, {"Ret", c.ret}};
        EXPECT_EQ(WriteEepromRcMqttResponse::fromJson(answer).success, c.success) << c.ret.toDouble();
        EXPECT_EQ(LoadFirmwareMqttResponse::fromJson(answer).success, c.success);
        EXPECT_EQ(StartFirmwareMqttResponse::fromJson(answer).success, c.success);
    }
    // JSON numbers are doubles, and the list keeps their integer part: 7.6 gives 7, not 8. 255 is
    // the highest value a byte can take.
    const auto r = GetDiagnosticsMqttResponse::fromJson({{"ID", "gw-12"}, {"Dati", QJsonArray{1.0, 255, 7.6}}});
    EXPECT_EQ(r.id, QStringLiteral("gw-12"));
    EXPECT_EQ(r.dati, (DeviceBytes{1, 255, 7}));
}

TEST(MqttAnswerTest, MissingFieldsWrongTypesAndNonBytesFail)
{
    // Every row wraps its parse in a function, so the exception is raised inside EXPECT_THROW
    // below and not while the table is built. Values are not converted between types: the text "0"
    // is no Ret and the number 12 is no ID. Out-of-range numbers such as 300 and -1 fail too,
    // although fractions are accepted.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"no Dati", [] { GetDiagnosticsMqttResponse::fromJson({{"ID", "x"}}); }},
        {"Dati text", [] { GetParametersMqttResponse::fromJson({{"ID", "x"}, {"Dati", "x"}}); }},
        {"Dati 300", [] { GetParametersMqttResponse::fromJson({{"ID", "x"}, {"Dati", QJsonArray{1, 300}}}); }},
        {"Dati -1", [] { GetParametersM2MqttResponse::fromJson({{"ID", "x"}, {"Dati", QJsonArray{-1}}}); }},
        {"Dati \"1\"", [] { GetParametersM2MqttResponse::fromJson({{"ID", "x"}, {"Dati", QJsonArray{"1"}}}); }},
        {"EEprom null", [] { GetEepromRcMqttResponse::fromJson({{"ID", "x"}, {"EEprom", QJsonValue()}}); }},
        {"RC object", [] { ReadEepromRcMqttResponse::fromJson({{"ID", "x"}, {"RC", QJsonObject{}}}); }},
        {"no ID", [] { GetPasswordMqttResponse::fromJson({{"Password", "123456"}}); }},
        {"ID number", [] { GetRcPasswordMqttResponse::fromJson({{"ID", 12}, {"Password", ""}}); }},
        {"Name list", [] { GetFirmwareMqttResponse::fromJson({{"ID", "x"}, {"Name", QJsonArray{}}}); }},
        {"Ret text", [] { WriteEepromRcMqttResponse::fromJson({{"ID", "x"}, {"Ret", "0"}}); }},
        {"no Ret", [] { StartFirmwareMqttResponse::fromJson({{"ID", "x"}}); }},
    };
    for (const auto &[name, parse] : cases)
        EXPECT_THROW(parse(), JsonFormatError) << name;
}

TEST(MqttRequestTest, BodyKeepsItsKeyOrderAndBytesAreChecked)
{
    // The bytes are compared, not the parsed object, since QJsonObject sorts its keys and would
    // put "message" ahead of "topic". A request without a time-out of its own still sends
    // "timeout" as null instead of leaving the key out.
    const MqttApiRequest request = toApiRequest(SetPasswordMqttRequest{"gw-12", "Z9y8X7"});
    EXPECT_EQ(request.toJson().toJson(),
              QByteArray(R"({"topic":"devices/gw-12/set_password","message":{"ID":"gw-12","Password":"Z9y8X7"},"timeout":null})"));
    // Time-outs are in milliseconds: one minute for loading the firmware, five minutes for
    // starting it.
    EXPECT_EQ(toApiRequest(LoadFirmwareMqttRequest{"gw-12", ":00000001FF"}).timeout, 60000);
    EXPECT_EQ(toApiRequest(StartFirmwareMqttRequest{"gw-12"}).timeout, 300000);
    // A value that is not a byte never goes out truncated.
    EXPECT_THROW((void)SetParametersMqttRequest({"gw-12", {1, 256}}).toJson(), std::out_of_range);
    // 256 above and -1 here are the nearest values outside the byte range 0 to 255, one on either
    // side.
    EXPECT_THROW((void)WriteEepromRcMqttRequest({"gw-12", {-1}}).toJson(), std::out_of_range);
}

TEST(MqttRequestTest, HttpWaitCoversTheRelayTimeOut)
{
    // These are the default timings, not the 400 ms ones the fixture uses. A request with a null
    // time-out waits 60000 ms. One with its own time-out waits 15000 ms longer than that: 60000
    // gives 75000 and 300000 gives 315000, so the relay's answer can arrive before the client
    // gives up.
    const MqttTimings defaults;
    EXPECT_EQ(MqttRepository::receiveTimeoutFor(toApiRequest(GetDiagnosticsMqttRequest{"x"}), defaults), 60000ms);
    EXPECT_EQ(MqttRepository::receiveTimeoutFor(toApiRequest(LoadFirmwareMqttRequest{"x", ""}), defaults), 75000ms);
    EXPECT_EQ(MqttRepository::receiveTimeoutFor(toApiRequest(StartFirmwareMqttRequest{"x"}), defaults), 315000ms);
}

// --- the seventeen commands against the relay and the simulated board ---------

class MqttCommandTest : public RelayTest {
protected:
    // The base set-up has to run first, as it starts the backend and attaches the board to the
    // relay. The stored values differ from one another, so an answer built from the wrong field of
    // the board cannot pass.
    void SetUp() override
    {
        RelayTest::SetUp();
        board->parameters = QByteArray::fromHex("0a0b0c0d");
        board->parametersM2 = QByteArray::fromHex("01020304");
        board->boardPassword = "A1b2C3";
        board->eeType = QByteArray::fromHex("080001");
        // The board keeps a slot without the first two bytes of its record, under the slot number
        // as key. The read_EEpromRC case expects the full record, so the board has to put those
        // bytes back in its answer.
        board->slots[3] = SimulatedBoard::memoryRecord(3, 0x123456, 0x12, 0x34, 0x0102).mid(2);
        // Ten characters and six zero bytes make a 16 byte name. The get_firmware case expects the
        // decoded text without the zeros.
        board->firmwareName = QByteArray("FW_GATE_V2").append(QByteArray(6, '\0'));
    }
};

TEST_F(MqttCommandTest, EachCommandSendsItsTopicMessageAndTimeOutAndDecodesTheAnswer)
{
    const QString id = kRelayId;
    // Used both as the message to send and as the content expected in slot 5. jsonInts casts
    // through quint8, so a byte 0xAB is listed as 171 and not as -85.
    const QByteArray record = SimulatedBoard::memoryRecord(5, 0xABCDEF, 0x41, 0x23, 7);
    struct Case {
        QString command;
        QString path;
        QJsonObject message;
        // A null value stands for a command without its own time-out, and the sent body has to
        // show it as null.
        QJsonValue timeout;
        std::function<void()> run; // calls the service and checks the answer and the board
    };
    // Commands whose result the caller needs go to the receive path, which includes writing a
    // record, locking, and loading and starting firmware. The five set_ commands go to the publish
    // path, and their cases look at the board instead of an answer.
    const QString pub = RelayBackend::kPublishPath, rec = RelayBackend::kReceivePath;
    // The cases share one board and run in table order. Each get stands before the set of the same
    // value, because it expects what SetUp stored; moving a set ahead of its get would break the
    // get.
    const std::vector<Case> cases = {
        {"get_diagnostics", rec, {{"ID", id}}, QJsonValue(), [&] {
             const auto r = TestEnv::run(mqtt->getDiagnostics(id));
             EXPECT_EQ(r.id, id);
             EXPECT_EQ(r.dati, HexUtils::fromByteArray(board->statusBlock));
             // SetUp leaves the status block alone, so 12.2 comes from the simulated board's own
             // default.
             EXPECT_EQ(ControlBoardInfo::fromHex(HexUtils::toHexBytes(r.dati)).boardId, QStringLiteral("12.2"));
         }},
        {"get_parameters", rec, {{"ID", id}}, QJsonValue(), [&] {
             EXPECT_EQ(TestEnv::run(mqtt->getParameters(id)).dati, (DeviceBytes{10, 11, 12, 13}));
         }},
        {"get_parametersM2", rec, {{"ID", id}}, QJsonValue(), [&] {
             EXPECT_EQ(TestEnv::run(mqtt->getParametersM2(id)).dati, (DeviceBytes{1, 2, 3, 4}));
         }},
        {"get_password", rec, {{"ID", id}}, QJsonValue(), [&] {
             EXPECT_EQ(TestEnv::run(mqtt->getPassword(id)).password, QStringLiteral("A1b2C3"));
         }},
        {"set_parameters", pub, {{"ID", id}, {"Dati", QJsonArray{0, 128, 255}}}, QJsonValue(), [&] {
             // 128 and 255 do not fit a signed char, so this also shows that high bytes survive
             // the way through JSON: they have to arrive as 80 and ff.
             TestEnv::run(mqtt->setParameters(id, {0, 128, 255}));
             EXPECT_EQ(board->parameters, QByteArray::fromHex("0080ff"));
         }},
        {"set_parametersM2", pub, {{"ID", id}, {"Dati", QJsonArray{9, 8}}}, QJsonValue(), [&] {
             TestEnv::run(mqtt->setParametersM2(id, {9, 8}));
             EXPECT_EQ(board->parametersM2, QByteArray::fromHex("0908"));
         }},
        {"set_password", pub, {{"ID", id}, {"Password", "Z9y8X7"}}, QJsonValue(), [&] {
             TestEnv::run(mqtt->setPassword(id, "Z9y8X7"));
             EXPECT_EQ(board->boardPassword, QByteArray("Z9y8X7"));
         }},
        {"get_EEpromRC", rec, {{"ID", id}}, QJsonValue(), [&] {
             EXPECT_EQ(Eeprom(TestEnv::run(mqtt->getEepromRc(id)).eeprom), Eeprom({8, 0, 1}));
         }},
        {"read_EEpromRC", rec, {{"ID", id}, {"RC", 3}}, QJsonValue(), [&] {
             const auto r = TestEnv::run(mqtt->readEepromRc(id, 3));
             EXPECT_EQ(r.rc, HexUtils::fromByteArray(SimulatedBoard::memoryRecord(3, 0x123456, 0x12, 0x34, 0x0102)));
             EXPECT_EQ(RemoteCodec::decodeMemoryRecord(r.rc).code, 0x123456);
         }},
        {"write_EEpromRC", rec, {{"ID", id}, {"Dati", jsonInts(record)}}, QJsonValue(), [&] {
             EXPECT_TRUE(TestEnv::run(mqtt->writeEepromRc(id, HexUtils::fromByteArray(record))).success);
             EXPECT_EQ(board->slots.value(5), record.mid(2));
         }},
        {"lock_EEpromRC", rec, {{"ID", id}, {"Lock", true}}, QJsonValue(), [&] {
             TestEnv::run(mqtt->lockEepromRc(id, true));
             // The message carries the JSON boolean true, while the board holds the number 1.
             EXPECT_EQ(board->lock, 1);
         }},
        {"get_RC_password", rec, {{"ID", id}}, QJsonValue(), [&] {
             EXPECT_EQ(TestEnv::run(mqtt->getRcPassword(id)).password, QStringLiteral("123456"));
         }},
        {"set_RC_password", pub, {{"ID", id}, {"Password", ""}}, QJsonValue(), [&] {
             TestEnv::run(mqtt->setRcPassword(id, ""));
             // An empty password is stored as eight bytes, seven 0xff and a closing zero, not as
             // an empty value.
             EXPECT_EQ(board->memoryPassword, QByteArray::fromHex("ffffffffffffff00"));
         }},
        {"get_firmware", rec, {{"ID", id}}, QJsonValue(), [&] {
             const auto r = TestEnv::run(mqtt->getFirmware(id));
             EXPECT_EQ(FirmwareCodec::decodeFirmwareName(r.name), QStringLiteral("FW_GATE_V2"));
         }},
        {"set_firmware", pub, {{"ID", id}, {"Name", "GATE_2027_RELEAS"}}, QJsonValue(), [&] {
             TestEnv::run(mqtt->setFirmware(id, "GATE_2027_RELEAS"));
             // This name fills the 16 bytes completely, so no zero byte follows it.
             EXPECT_EQ(board->firmwareName, QByteArray("GATE_2027_RELEAS"));
         }},
        {"load_firmware", rec, {{"ID", id}, {"Load", ":0400000001020304F2\r\n:00000001FF"}}, 60000, [&] {
             EXPECT_TRUE(TestEnv::run(mqtt->loadFirmware(id, ":0400000001020304F2\r\n:00000001FF")).success);
             // The file travels as one JSON string with its line break inside; the board ends up
             // with two lines without the CR LF.
             EXPECT_EQ(board->firmwareLines, (QStringList{":0400000001020304F2", ":00000001FF"}));
         }},
        {"start_firmware", rec, {{"ID", id}}, 300000, [&] {
             EXPECT_TRUE(TestEnv::run(mqtt->startFirmware(id)).success);
             EXPECT_TRUE(board->firmwareStarted);
         }},
    };
    // Keeps the table in step with the seventeen topics, so a new command without a case shows up.
    // ASSERT ends the test before the loop.
    ASSERT_EQ(cases.size(), 17u);
    // Returns the HTTP status a run fails with, or 0 if it completes, which matches neither status
    // expected below. Other exceptions pass through and fail the test.
    auto failsWith = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const HttpClientError &e) {
            return e.statusCode();
        }
        return 0;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        // The relay's error answer, then a board that does not answer in time:
        // both reach the caller as the client's failure, nothing reaches the board.
        relay.script(c.command, {RelayScript::fail(502), RelayScript::silent()});
        // Two outcomes are scripted, so the first run meets the 502, the second the silent board
        // and the third the normal answer. In the failing runs the exception leaves the function
        // before its own checks are reached.
        const auto delivered = relay.delivered.size();
        EXPECT_EQ(failsWith(c.run), 502);
        EXPECT_EQ(failsWith(c.run), 504);
        EXPECT_EQ(relay.delivered.size(), delivered);

        // Without this the two failed attempts would be counted too and the log would hold three
        // requests instead of one.
        backend.clearLog();
        c.run();
        ASSERT_EQ(backend.requests().size(), 1);
        const RecordedRequest sent = backend.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.header("authorization"), "Bearer token-1");
        // Compared as objects, so key order does not matter here. A missing "timeout" would still
        // fail, because an absent key is not equal to one holding null.
        const QJsonObject expected{{"topic", "devices/gw-12/" + c.command}, {"message", c.message}, {"timeout", c.timeout}};
        EXPECT_EQ(sent.json().toObject(), expected);
        EXPECT_EQ(relay.delivered.last(), c.command + " gw-12");
    }
}

TEST_F(MqttCommandTest, NegativeAnswersAreReportedAsNoSuccess)
{
    // The board refuses a record beyond its 120 slots; the memory answers a non-zero Ret.
    EXPECT_FALSE(TestEnv::run(mqtt->writeEepromRc(kRelayId, HexUtils::fromByteArray(SimulatedBoard::memoryRecord(500, 1, 0, 0, 0)))).success);
    // An answer with a non-zero Ret is still a valid answer: the caller gets a record with success
    // false, not an exception.
    relay.script("load_firmware", {RelayScript::patched({{"Ret", 3}})});
    EXPECT_FALSE(TestEnv::run(mqtt->loadFirmware(kRelayId, ":00000001FF")).success);
}

TEST_F(MqttCommandTest, RelayFailuresAndTimeOutsComeOutOfTheClient)
{
    // Server failure: the status reaches the caller, nothing reached the board.
    relay.script("get_parameters", {RelayScript::fail(500)});
    // expectHttpError hands back the caught error. It throws when the task succeeds or ends with
    // another exception, so the status is read from a real HTTP failure.
    EXPECT_EQ(expectHttpError(mqtt->getParameters(kRelayId)).statusCode(), 500);
    // The board does not answer: the backend gives up with 504.
    relay.script("get_diagnostics", {RelayScript::silent()});
    EXPECT_EQ(expectHttpError(mqtt->getDiagnostics(kRelayId)).statusCode(), 504);
    // start_firmware: the backend waits the request's five minutes (scaled
    // down here), and the client waits longer than that.
    relay.script("start_firmware", {RelayScript::silent()});
    // A 504 status, and not the kind ReceiveTimeout, shows that the backend gave up before the
    // client did.
    EXPECT_EQ(expectHttpError(mqtt->startFirmware(kRelayId)).statusCode(), 504);
    EXPECT_FALSE(board->firmwareStarted);
    // The backend does not answer at all: the client's own receive time-out.
    relay.script("get_password", {RelayScript::slow(3000ms)});
    // The answer is held back for 3000 ms while the fixture's receive time-out is 400 ms. No
    // status arrives in that time, so the kind of the error is checked.
    EXPECT_EQ(expectHttpError(mqtt->getPassword(kRelayId)).kind(), HttpClientError::Kind::ReceiveTimeout);
    // A refused publish fails too (the backend did not take the command).
    relay.script("set_parameters", {RelayScript::fail(503)});
    EXPECT_EQ(expectHttpError(mqtt->setParameters(kRelayId, {1})).statusCode(), 503);
    // Still the value from SetUp: the refused byte 1 was not written.
    EXPECT_EQ(board->parameters, QByteArray::fromHex("0a0b0c0d"));
    // Covers the five calls above, including the slow one and the refused publish.
    EXPECT_TRUE(relay.delivered.isEmpty());
}

TEST_F(MqttCommandTest, MalformedAnswersFailAndNothingReachesTheWorkingCopy)
{
    HexConfigurationCodec codec;
    // These two texts stand for a configuration already loaded; every failed read below has to
    // leave them as they are.
    codec.initialize(QStringList{"aa", "bb"}, std::nullopt);
    // Decoding happens inside the awaited call, so a bad answer throws before initialize is
    // reached and the codec keeps its content. The coroutine uses captures stored in the lambda
    // object, which therefore has to outlive it; readInto is a named local for the whole test.
    auto readInto = [&](HexConfigurationCodec &c) -> QCoro::Task<void> {
        const auto answer = co_await mqtt->getParameters(kRelayId);
        c.initialize(HexUtils::toHexBytes(answer.dati), std::nullopt);
    };
    // These bodies are valid JSON with the wrong shape or values. The first argument of patched
    // replaces fields of the normal answer, the second removes them.
    const std::vector<std::pair<const char *, RelayScript>> cases = {
        {"list body", RelayScript::raw("[1,2,3]")},
        {"text body", RelayScript::raw("\"done\"")},
        {"no Dati", RelayScript::patched({}, {"Dati"})},
        {"Dati text", RelayScript::patched({{"Dati", "0a0b"}})},
        {"byte 300", RelayScript::patched({{"Dati", QJsonArray{10, 300}}})},
        {"byte -1", RelayScript::patched({{"Dati", QJsonArray{-1, 10}}})},
        {"no ID", RelayScript::patched({}, {"ID"})},
    };
    for (const auto &[name, script] : cases) {
        relay.script("get_parameters", {script});
        EXPECT_THROW(TestEnv::run(readInto(codec)), JsonFormatError) << name;
        EXPECT_EQ(codec.parameterTexts(), (QStringList{"aa", "bb"})) << name;
    }
    // Not JSON at all: the client says so.
    relay.script("get_parameters", {RelayScript::raw("{\"Dati\": [1,")});
    // The body ends in the middle of the list, so it fails while being parsed, before a record can
    // look at its fields. That is why the type is HttpClientError here and JsonFormatError in the
    // loop.
    EXPECT_THROW(TestEnv::run(readInto(codec)), HttpClientError);
    EXPECT_EQ(codec.parameterTexts(), (QStringList{"aa", "bb"}));
}

TEST_F(MqttCommandTest, UnsafeIdentifierSendsNothing)
{
    EXPECT_THROW(TestEnv::run(mqtt->setPassword(QStringLiteral("gw-12/../gw-13"), "Z9y8X7")), std::invalid_argument);
    EXPECT_THROW(TestEnv::run(mqtt->getDiagnostics(QStringLiteral("#"))), std::invalid_argument);
    // Goes around the named commands and hands a ready request to receive, so the check cannot sit
    // in those commands alone. "+" and "#" are the MQTT wildcards.
    EXPECT_THROW(TestEnv::run(mqtt->receive(toApiRequest(GetDiagnosticsMqttRequest{"+"}))), std::invalid_argument);
    EXPECT_TRUE(backend.requests().isEmpty());
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture, so the lines are gathered
// in a variable at namespace level.
QStringList g_lines;
void captureMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category pointer may be null, in which case the line starts with the space.
    g_lines.append(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message);
}
} // namespace

TEST_F(MqttCommandTest, PasswordsNeverAppearInLogLinesOrCrashReports)
{
    // A third secret, replaced by setRcPassword below before anything reads it, so it has no
    // reason to turn up in the output.
    board->memoryPassword = "Q7w8E9";
    g_lines.clear();
    // The lines checked below are debug output of this category; with it switched off they would
    // be missing.
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.mqtt.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    // Both passwords are written first and read back afterwards, so they pass through the logging
    // of sent messages as well as that of received answers.
    TestEnv::run(mqtt->setPassword(kRelayId, "Z9y8X7"));
    TestEnv::run(mqtt->setRcPassword(kRelayId, "K1l2M3"));
    EXPECT_EQ(TestEnv::run(mqtt->getPassword(kRelayId)).password, QStringLiteral("Z9y8X7"));
    EXPECT_EQ(TestEnv::run(mqtt->getRcPassword(kRelayId)).password, QStringLiteral("K1l2M3"));
    // A failing request makes the client file a report, which gives the search through the reports
    // something to look at.
    relay.script("get_password", {RelayScript::fail(500)});
    EXPECT_THROW(TestEnv::run(mqtt->getPassword(kRelayId)), HttpClientError);
    // Handler and filter rules apply to the whole process, so both are put back before the checks
    // and later tests do not inherit them.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    const QString all = g_lines.join(QLatin1Char('\n'));
    // These lines have to be present first: with an empty log the search for secrets below would
    // pass without proving anything.
    EXPECT_TRUE(all.contains(QStringLiteral("Publishing MQTT message: {\"topic\":\"devices/gw-12/set_password\"")));
    EXPECT_TRUE(all.contains(QStringLiteral("Receiving MQTT message with request:")));
    EXPECT_TRUE(all.contains(QStringLiteral("Received MQTT message: ")));
    // The masked line keeps the key and replaces just the value.
    EXPECT_TRUE(all.contains(QStringLiteral("\"Password\":\"******\"")));
    EXPECT_FALSE(recorder.reporter->reports.isEmpty()); // the server failure was reported
    for (const QString &secret : {QStringLiteral("Z9y8X7"), QStringLiteral("K1l2M3"), QStringLiteral("Q7w8E9")}) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
        for (const auto &report : recorder.reporter->reports)
            EXPECT_FALSE(report.error.contains(secret) || report.reason.contains(secret) || report.stackTrace.contains(secret));
        for (const QString &line : recorder.reporter->breadcrumbs)
            EXPECT_FALSE(line.contains(secret));
    }
}
