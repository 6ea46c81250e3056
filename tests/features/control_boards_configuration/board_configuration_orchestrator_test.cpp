// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"

#include "core/utils/json_reader.h"
#include "support/gate.h"

namespace {

using State = BoardConfigurationOrchestratorState;

/// An orchestrator for the simulated board on one link, recording every
/// published state and every reported status change.
class OrchestratorTest : public BoardLinkTest {
protected:
    // The caller owns the bloc and `current` only points at it, so codec() is usable as long as
    // the workflow made last is alive. Making a second one moves codec() over to it, while
    // `states` and `writeReports` go on collecting from both.
    std::unique_ptr<BoardConfigurationOrchestratorBloc> make(std::optional<ControlBoardInfo> info,
                                                            std::optional<QString> boardId)
    {
        auto bloc = std::make_unique<BoardConfigurationOrchestratorBloc>(std::move(info), std::move(boardId), link(),
                                                                         deviceId());
        // The bloc is both sender and context object, so the recording ends with it even when a
        // test destroys it early. The state is copied at the signal, which keeps the intermediate
        // ones that a look at state() afterwards would miss.
        QObject::connect(bloc.get(), &StateMachineBase::stateChanged, bloc.get(),
                         [this, b = bloc.get()] { states.push_back(b->state()); });
        QObject::connect(bloc.get(), &BoardConfigurationOrchestratorBloc::writeStatusChanged, bloc.get(),
                         [this](ScreenStatus::Status s) { writeReports.push_back(s); });
        current = bloc.get();
        return bloc;
    }
    /// A workflow for the board found by discovery (status block and model code known).
    std::unique_ptr<BoardConfigurationOrchestratorBloc> make()
    {
        // The status block is decoded at this moment. A test that changes it later can therefore
        // tell a fresh answer of the board from the information the workflow started with.
        return make(ControlBoardInfo::fromHex(hexOf(board->statusBlock)), QStringLiteral("12.2"));
    }

    // Requests start their handler inside the call, so waiting for a count of zero right after one
    // cannot end too early. The count covers handlers of every kind, side by side too. It returns
    // void because gtest's ASSERT macros need that.
    static void settle(BoardConfigurationOrchestratorBloc &bloc)
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
    }
    /// Reads the configuration and expects it to succeed.
    static void read(BoardConfigurationOrchestratorBloc &bloc)
    {
        // The read leaves its own requests in the board's and the relay's logs. Tests that compare
        // commands() exactly afterwards clear both logs first.
        bloc.requestConfiguration();
        settle(bloc);
        ASSERT_EQ(bloc.state().readStatus, ScreenStatus::Success) << bloc.state().errorText().toStdString();
    }

    /// The board's answer to the next parameter read waits for `answer`.
    void holdParameterRead(Gate &answer)
    {
        // Has to be called before the request it is meant to hold. The main image's read is the
        // one that waits, so a workflow stopped here has its model but no image yet.
        if (link() == ConnectionType::bluetooth)
            board->holdNextRead(QStringLiteral("cbParameters"), answer.future());
        else
            relay.script(QStringLiteral("get_parameters"), {RelayScript::heldUntil(answer.future())});
    }
    /// Waits until the parameter read has reached the board (or the relay).
    bool parameterReadArrived()
    {
        return TestEnv::waitUntil([&] {
            // A test uses one link, so the sum is that link's count. A relay entry is the command
            // and the gateway with a space between, "get_parameters gw-12", and is compared whole,
            // so reads of another gateway do not count. Reads left in the logs from before would
            // end the wait at once.
            return board->count(QStringLiteral("read cbParameters"))
                + relay.delivered.count(QStringLiteral("get_parameters ") + kGatewayId) > 0;
        });
    }

    /// The working copy of the workflow made last.
    HexConfigurationCodec &codec() { return current->workingCopy(); }

    // Null until make() has run; codec() dereferences it without a check.
    BoardConfigurationOrchestratorBloc *current = nullptr;
    std::vector<State> states;
    std::vector<ScreenStatus::Status> writeReports;
};

TEST_P(OrchestratorTest, ReadsOneOrTwoImagesIntoTheWorkingCopy)
{
    // The pattern makes byte i equal to (7 * i + 3) % 256, so neighbouring bytes differ and a
    // shifted or shortened image would show.
    board->parameters = pattern(300, 3);
    // 10 and 255 test the text form: 10 must keep its leading zero as "0a", and 255, which is -1
    // where char is signed, must come out as "ff".
    board->parameters[0] = char(10);
    board->parameters[1] = char(255);
    board->parametersM2 = pattern(40, 5);
    for (const int engines : {2, 1}) {
        SCOPED_TRACE(engines);
        // Updates the one stored model "12.2", from which the workflow takes the number of engines
        // when it reads.
        storeModel(engines);
        relay.delivered.clear();
        board->log.clear();
        auto bloc = make();
        // Left by an entry loaded earlier in the workflow.
        codec().initialize(QStringList{"01"}, QStringList{"02", "03"});
        // `states` still holds the previous round's entries, and the count of three below is meant
        // for this read alone.
        states.clear();

        read(*bloc);

        EXPECT_EQ(codec().parameterTexts().mid(0, 2), (QStringList{"0a", "ff"}));
        EXPECT_EQ(codec().parameterTexts(), hexOf(board->parameters));
        if (engines == 2) {
            // The board is not asked whether it has a second image: the model's number of engines
            // decides. With one engine the 40 bytes still lie on the board and are left unread.
            EXPECT_EQ(commands(), (QStringList{"get_parameters", "get_parametersM2"}));
            EXPECT_EQ(codec().parametersM2Texts(), hexOf(board->parametersM2));
        } else {
            EXPECT_EQ(commands(), QStringList{"get_parameters"});
            EXPECT_FALSE(codec().parametersM2Texts().has_value()) << "the earlier second image is removed";
        }
        // loading, loading with the model, success with it.
        ASSERT_EQ(states.size(), 3u);
        EXPECT_EQ(states[0].readStatus, ScreenStatus::Loading);
        // The first state is published before the local lookup of the model has ended, so a screen
        // can show the loading before it knows which board it is.
        EXPECT_FALSE(states[0].boardModel);
        EXPECT_EQ(states[1].readStatus, ScreenStatus::Loading);
        ASSERT_TRUE(states[1].boardModel);
        EXPECT_EQ(states[1].boardModel->settings().enginesNumber(), engines);
        EXPECT_EQ(states[2].readStatus, ScreenStatus::Success);
        EXPECT_EQ(states[2].boardModel, states[1].boardModel);
        EXPECT_EQ(states[2].writeStatus, ScreenStatus::Initial);
    }
}

TEST_P(OrchestratorTest, WithoutBoardInformationOrModelNothingIsRead)
{
    const ControlBoardInfo info = ControlBoardInfo::fromHex(hexOf(board->statusBlock));
    const std::pair<std::optional<ControlBoardInfo>, std::optional<QString>> cases[] = {
        {std::nullopt, QStringLiteral("12.2")}, // a memory without a board
        {info, std::nullopt},                   // a board whose model discovery did not know
    };
    for (const auto &[caseInfo, boardId] : cases) {
        auto bloc = make(caseInfo, boardId);
        bloc->requestConfiguration();
        settle(*bloc);
        // Missing information is no failure: the request ends without publishing a state, and the
        // screen stays as it was.
        EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Initial);
        EXPECT_FALSE(bloc->state().boardModel);
    }
    // Both lists collect over the two cases, so one check after the loop covers both.
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(commands().isEmpty());
}

TEST_P(OrchestratorTest, AFailedReadLeavesTheWorkingCopyAsItWas)
{
    struct Case {
        const char *name;
        // Runs after the status block has been reset and before the workflow is made, so it may
        // change the block or script the next answer.
        std::function<void()> arrange;
        QString failureKey;
        // Set for the cases that change the JSON of an answer, which exists on the relay's way
        // alone.
        bool relayOnly = false;
    };
    const Case cases[] = {
        {"model not stored", [&] { board->statusBlock = SimulatedBoard::statusBlockFor(9, 9); }, "failures.db_not_found"},
        {"main image refused", [&] { failNext("get_parameters"); },
         link() == ConnectionType::bluetooth ? "failures.bluetooth_operation" : "failures.unknown"},
        {"second image refused", [&] { failNext("get_parametersM2"); },
         link() == ConnectionType::bluetooth ? "failures.bluetooth_operation" : "failures.unknown"},
        {"byte outside 0-255",
         [&] { relay.script("get_parametersM2", {RelayScript::patched({{"Dati", QJsonArray{1, 256}}})}); },
         "failures.unknown", true},
        {"second image absent from the answer",
         [&] { relay.script("get_parametersM2", {RelayScript::patched({}, {"Dati"})}); }, "failures.unknown", true},
    };
    board->parametersM2 = pattern(8, 1);
    for (const Case &c : cases) {
        if (c.relayOnly && link() != ConnectionType::internet)
            continue;
        SCOPED_TRACE(c.name);
        // Undoes the first case, which replaces the block by that of a model the database does not
        // hold. It must come before arrange(), or that case would lose its own block.
        board->statusBlock = SimulatedBoard::statusBlockFor(12, 2);
        c.arrange();
        auto bloc = make(ControlBoardInfo::fromHex(hexOf(board->statusBlock)),
                         ControlBoardInfo::fromHex(hexOf(board->statusBlock)).boardId);
        // Recognisable old content. In the cases about the second image the main one has already
        // arrived whole, yet "aa", "bb" must remain: the two images enter the copy together or not
        // at all. An answer of 1, 256 fails as a whole too, although its first value fits a byte.
        codec().initialize(QStringList{"aa", "bb"}, QStringList{"cc"});
        bloc->requestConfiguration();
        settle(*bloc);
        EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Failure);
        ASSERT_TRUE(bloc->state().error);
        EXPECT_EQ(bloc->state().error->toString(), c.failureKey);
        EXPECT_EQ(codec().parameterTexts(), (QStringList{"aa", "bb"}));
        EXPECT_EQ(codec().parametersM2Texts(), QStringList{"cc"});
    }
}

TEST_P(OrchestratorTest, WritesTheMainImageThenTheSecondKeepingTheMachineAwake)
{
    auto bloc = make();
    read(*bloc);
    const QByteArray main = pattern(300, 11); // two pieces over Bluetooth
    const QByteArray second = pattern(20, 13);
    codec().initialize(hexOf(main), hexOf(second));
    // Drops the two reads, which would otherwise stand before the writes in commands().
    relay.delivered.clear();
    board->log.clear();

    bloc->writeParameters();
    // Comes while the first write is still running, so it is ignored: one pair of commands and one
    // pair of reports follow, not two.
    bloc->writeParameters(); // a double press writes once
    settle(*bloc);

    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Success);
    // The 300 bytes reach the board in two pieces over Bluetooth, but commands() joins equal
    // neighbours, so both links give the same two names.
    EXPECT_EQ(commands(), (QStringList{"set_parameters", "set_parametersM2"}));
    EXPECT_EQ(board->parameters, main);
    EXPECT_EQ(board->parametersM2, second);
    // One "on" and one "off" span both images. A pair for each image would leave a gap between
    // them in which the machine could fall asleep.
    EXPECT_EQ(keepAwake->requests, (QStringList{"on", "off"}));
    EXPECT_EQ(keepAwake->holders(), 0);
    EXPECT_EQ(writeReports, (std::vector{ScreenStatus::Loading, ScreenStatus::Success}));
}

TEST_P(OrchestratorTest, AFailedFirstWriteSendsNoSecondImageAndLetsTheMachineSleep)
{
    auto bloc = make();
    read(*bloc);
    relay.delivered.clear();
    board->log.clear();
    const QByteArray before = board->parameters;
    // Both images differ from what the board holds, so a write that slipped through would show in
    // the comparison with `before`.
    codec().initialize(hexOf(pattern(16, 2)), hexOf(pattern(16, 4)));

    // Scripts a single refusal, which is why the second writeParameters() below gets through
    // without further preparation.
    failNext("set_parameters");
    bloc->writeParameters();
    settle(*bloc);

    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Failure);
    // Kept as a pointer, so the comparison after the later write is about the same failure object
    // and not merely one with the same text.
    const FailurePtr first = bloc->state().error;
    ASSERT_TRUE(first);
    EXPECT_FALSE(commands().contains("set_parametersM2"));
    EXPECT_EQ(board->parameters, before);
    EXPECT_EQ(keepAwake->requests, (QStringList{"on", "off"}));
    EXPECT_EQ(codec().parameterTexts(), hexOf(pattern(16, 2))) << "the working copy keeps what was meant to be written";

    // A later write succeeds; the earlier failure stays as the last one.
    bloc->writeParameters();
    settle(*bloc);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Success);
    EXPECT_EQ(bloc->state().error, first);
    EXPECT_EQ(writeReports, (std::vector{ScreenStatus::Loading, ScreenStatus::Failure, ScreenStatus::Loading,
                                         ScreenStatus::Success}));
}

TEST_P(OrchestratorTest, AnEmptyWorkingCopyIsNotWritten)
{
    auto bloc = make();
    // The workflow has read nothing, so its copy has no bytes. Sending that would replace the
    // board's image by nothing, hence the failure before any command.
    ASSERT_TRUE(codec().parameterTexts().isEmpty());
    bloc->writeParameters();
    settle(*bloc);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Failure);
    EXPECT_TRUE(commands().isEmpty());
    // Checks that nothing stays held, and leaves open whether the request to stay awake was made
    // before the refusal.
    EXPECT_EQ(keepAwake->holders(), 0);
}

TEST_P(OrchestratorTest, AWriteGoesOnWhenTheMachineCannotBeKeptAwake)
{
    keepAwake->available = false;
    auto bloc = make();
    read(*bloc);
    bloc->writeParameters();
    settle(*bloc);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Success);
    // A refused request leaves nothing to give back, so no "off" may follow it.
    EXPECT_EQ(keepAwake->requests, QStringList{"on refused"});
    EXPECT_EQ(keepAwake->holders(), 0);
}

TEST_P(OrchestratorTest, WritesTheBoardPassword)
{
    auto bloc = make();
    // No configuration was read before: unlike the diagnostics, the password needs neither the
    // model nor the working copy.
    bloc->writePassword(QStringLiteral("Ab12cd"));
    settle(*bloc);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Success);
    EXPECT_EQ(board->boardPassword, "Ab12cd");
    EXPECT_EQ(commands(), QStringList{"set_password"});
    // The password goes out without keeping the machine awake; that is done for writes of the
    // images.
    EXPECT_TRUE(keepAwake->requests.isEmpty());
    EXPECT_EQ(writeReports, (std::vector{ScreenStatus::Loading, ScreenStatus::Success}));

    // A character the board cannot store is refused before anything is sent.
    bloc->writePassword(QStringLiteral("Ab12c\u00e9"));
    settle(*bloc);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Failure);
    // The log was not cleared, so the one entry is the first password's. The refused text has six
    // characters as well, so its last character is the reason and not its length.
    EXPECT_EQ(commands(), QStringList{"set_password"});
    EXPECT_EQ(board->boardPassword, "Ab12cd");
}

TEST_P(OrchestratorTest, DiagnosticsNeedTheModelAndDecodeWithItsLayout)
{
    auto bloc = make();
    bloc->requestDiagnostics(); // before any configuration read
    settle(*bloc);
    // Diagnostics report through the same readStatus as the configuration read, so a later
    // successful read replaces this failure.
    EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Failure);
    ASSERT_TRUE(bloc->state().error);
    EXPECT_EQ(bloc->state().error->className(), "UnknownFailure");
    EXPECT_TRUE(commands().isEmpty());

    read(*bloc);
    // The count is stored with its lowest byte first: 05 00 00 00 is 5, where the opposite order
    // would give 83886080. The block changes after the workflow was made, so the 5 can only come
    // from the new answer.
    board->statusBlock.replace(0, 4, QByteArray::fromHex("05000000")); // manoeuvres
    board->statusBlock[14] = char(40);  // the fixture model's two trimmers
    board->statusBlock[15] = char(41);
    bloc->requestDiagnostics();
    settle(*bloc);
    EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Success);
    ASSERT_TRUE(bloc->state().boardInfo);
    EXPECT_EQ(bloc->state().boardInfo->maneuverCount, 5);
    EXPECT_EQ(bloc->state().boardInfo->trimmers, (QList<int>{40, 41}));
    // Looks at the last entry because the configuration's two reads come before it in the log.
    EXPECT_EQ(commands().last(), "get_diagnostics");
}

TEST_P(OrchestratorTest, SavesTheWorkingCopyAsANewEntryInTheSavedForm)
{
    auto bloc = make();
    read(*bloc);
    // Differs from what was just read, so the saved text proves to be made from the working copy
    // and not from the board's image.
    codec().initialize(QStringList{"0a", "ff", "00"}, QStringList{"01"});
    bloc->saveConfiguration(QStringLiteral("Gate"), QStringLiteral("Via Roma 1"));
    settle(*bloc);
    ASSERT_EQ(bloc->state().saveStatus, ScreenStatus::Success) << bloc->state().errorText().toStdString();

    // Changes the stored model; the workflow sees it with its next read, which is why a read
    // follows.
    storeModel(1);
    read(*bloc); // one engine: no second image any more
    codec().initialize(QStringList{"0a"}, std::nullopt);
    bloc->saveConfiguration(QStringLiteral("Gate"), QStringLiteral("Via Roma 1"));
    settle(*bloc);
    ASSERT_EQ(bloc->state().saveStatus, ScreenStatus::Success);

    const auto list = TestEnv::run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1)));
    ASSERT_EQ(list.size(), 2u) << "saving twice stores two entries";
    QStringList configurations;
    for (const auto &simple : list) {
        // The list gives short entries, so each one is fetched again by its id for the
        // configuration and the model.
        const ControlBoardEntry entry = TestEnv::run(service<ControlBoardEntryService>().findOne(simple.id()));
        EXPECT_EQ(entry.name(), "Gate");
        EXPECT_EQ(entry.address(), "Via Roma 1");
        EXPECT_EQ(entry.firmwareVersion(), "1.5");
        EXPECT_EQ(entry.controlBoardModel().externalCode(), "12.2");
        EXPECT_EQ(entry.controlBoardModel().name(), "Duo");
        configurations.append(entry.configuration());
    }
    // Makes the comparison independent of the list's order. The texts are equal up to "0a"; then
    // comes a comma in the longer one and a closing bracket in the shorter, and the comma sorts
    // first.
    configurations.sort();
    EXPECT_EQ(configurations, (QStringList{R"({"parameters":["0a","ff","00"],"parametersM2":["01"]})",
                                           R"({"parameters":["0a"],"parametersM2":null})"}));
}

TEST_P(OrchestratorTest, ASavedTwoEngineConfigurationLoadsBackAndWritesTheSameBytes)
{
    auto bloc = make();
    board->parameters = pattern(64, 1);
    board->parametersM2 = pattern(32, 2);
    read(*bloc);
    const QString text = SavedConfiguration::of(codec()).toText();

    // Zeros on the board and "ee" in the copy wipe out both places that still held the images, so
    // the bytes compared at the end can only have come through the text.
    board->parameters = QByteArray(64, '\0');
    board->parametersM2 = QByteArray(32, '\0');
    codec().initialize(QStringList{"ee"}, QStringList{"ee"});
    const SavedConfiguration::Read saved = SavedConfiguration::read(text);
    codec().initialize(saved.parameters, saved.parametersM2);
    bloc->writeParameters();
    settle(*bloc);
    EXPECT_EQ(board->parameters, pattern(64, 1));
    EXPECT_EQ(board->parametersM2, pattern(32, 2));
}

TEST_P(OrchestratorTest, ASaveFailsWithoutACurrentUserAndStoresNothing)
{
    auto bloc = make();
    read(*bloc);
    // No stored user has this address, so the lookup of the user is what fails. The read before it
    // succeeded, which rules out a missing model or an empty copy as the cause.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@x.io")));
    bloc->saveConfiguration(QStringLiteral("Gate"), QString());
    settle(*bloc);
    EXPECT_EQ(bloc->state().saveStatus, ScreenStatus::Failure);
    EXPECT_EQ(bloc->state().error->toString(), "failures.db_not_found");
    // Makes the stored user current again before the entries are listed, so the empty list is the
    // one the technician would see.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));
    EXPECT_TRUE(TestEnv::run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1))).empty());
}

TEST_P(OrchestratorTest, EventsRunningSideBySideKeepEachOthersFields)
{
    auto bloc = make();
    read(*bloc);
    board->statusBlock.replace(0, 4, QByteArray::fromHex("09000000"));
    // The diagnostics answer comes late; the save ends meanwhile.
    central->timings.gatt = 30ms;
    // Together with the line above this slows the diagnostics on either link, so they are still
    // under way when the save ends.
    relay.script("get_diagnostics", {RelayScript::delayed(30ms)});

    bloc->requestDiagnostics();
    bloc->saveConfiguration(QStringLiteral("Gate"), QStringLiteral("Via Po 2"));
    bloc->writePassword(QStringLiteral("zz99zz"));
    // No event has been delivered since the three calls, so each handler has published its loading
    // state within its own call.
    EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Loading);
    EXPECT_EQ(bloc->state().saveStatus, ScreenStatus::Loading);
    EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Loading);
    settle(*bloc);

    const State &s = bloc->state();
    EXPECT_EQ(s.readStatus, ScreenStatus::Success);
    // A handler that wrote back the whole state it saw at its start would fail here: the
    // diagnostics began while saveStatus was still Initial, and ending last they would put that
    // back over Success.
    EXPECT_EQ(s.saveStatus, ScreenStatus::Success);
    EXPECT_EQ(s.writeStatus, ScreenStatus::Success) << s.errorText().toStdString();
    ASSERT_TRUE(s.boardInfo);
    EXPECT_EQ(s.boardInfo->maneuverCount, 9);
    // Comes from the configuration read at the start; none of the three events may drop it.
    EXPECT_TRUE(s.boardModel);
}

TEST_P(OrchestratorTest, AReadEndingAfterItsWorkflowClosedLeavesTheWorkingCopyAlone)
{
    // The board answers only once the workflow has been closed.
    Gate answer;
    holdParameterRead(answer);
    auto bloc = make();
    codec().initialize(QStringList{"77"}, std::nullopt);
    bloc->requestConfiguration();
    ASSERT_TRUE(parameterReadArrived());
    // Closing does not end the handler, which still waits for the answer. The bloc stays alive
    // until settle() returns, so it is the closed state, not a destroyed object, that keeps the
    // answer out of the copy.
    bloc->close();
    answer.open();
    settle(*bloc);
    EXPECT_EQ(codec().parameterTexts(), QStringList{"77"});
}

TEST_P(OrchestratorTest, EachWorkflowKeepsItsOwnWorkingCopyWhenALateAnswerComes)
{
    // The gate board (two engines) and a door board of another model (one engine).
    storeModel(2);
    // A different code and server id, so this model is stored beside "12.2" and does not replace
    // it.
    storeModel(1, QStringLiteral("14.1"), QStringLiteral("Uno"), 8);
    const QString doorId = QStringLiteral("AA:BB:CC:00:00:02");
    const QString doorGateway = QStringLiteral("gw-14");
    SimulatedBoard *door = central->addBoard(doorId);
    door->statusBlock = SimulatedBoard::statusBlockFor(14, 1);
    relay.attach(doorGateway, door);

    // How the gate's workflow ends before its held answer comes: closed,
    // disposed of by its page (it goes once its read has ended), or still
    // open (left without being closed).
    enum class End { closed, disposed, leftOpen };
    const std::pair<const char *, End> cases[] = {
        {"closed", End::closed}, {"disposed", End::disposed}, {"left open", End::leftOpen}};
    for (const auto &[name, end] : cases) {
        SCOPED_TRACE(name);
        // Set anew in each round, because the round before has written its change to the door. The
        // three images differ in length and seed, so one that landed in the wrong place cannot
        // pass for the right one.
        board->parameters = pattern(300, 3);
        board->parametersM2 = pattern(40, 5);
        door->parameters = pattern(200, 9);
        const QByteArray gateImage = board->parameters;
        const QByteArray gateImageM2 = board->parametersM2;
        const QByteArray doorImage = door->parameters;

        // Workflow A reads the gate; the board's answer is held.
        Gate gateAnswer;
        holdParameterRead(gateAnswer);
        auto gate = make();
        gate->requestConfiguration();
        // The wait matters most on the relay, whose script goes by command and not by gateway: the
        // gate's request must have taken the held answer before the door asks, or the door's read
        // would be the one held.
        ASSERT_TRUE(parameterReadArrived());
        // Turns null when the bloc is destroyed, which is the one sign left to wait for once the
        // test has given up ownership. After release() `gate` is empty, and the check below uses
        // that to tell this case from the others.
        QPointer<BoardConfigurationOrchestratorBloc> disposed;
        if (end == End::closed)
            gate->close();
        else if (end == End::disposed)
            (disposed = gate.release())->disposeWhenIdle();

        // Workflow B reads the door; then A's answer comes.
        BoardConfigurationOrchestratorBloc doorFlow(ControlBoardInfo::fromHex(hexOf(door->statusBlock)),
                                                    QStringLiteral("14.1"), link(),
                                                    link() == ConnectionType::bluetooth ? doorId : doorGateway);
        // Runs from start to end while the gate's answer is still held, so the late answer finds
        // the other workflow's copy already filled.
        read(doorFlow);
        gateAnswer.open();
        if (gate)
            settle(*gate);
        else
            ASSERT_TRUE(TestEnv::waitUntil([&] { return disposed.isNull(); })) << "A's read has ended";

        EXPECT_EQ(doorFlow.workingCopy().parameterTexts(), hexOf(doorImage)) << "B's copy holds the door's image";
        EXPECT_FALSE(doorFlow.workingCopy().parametersM2Texts().has_value());
        if (end == End::leftOpen) {
            EXPECT_EQ(gate->state().readStatus, ScreenStatus::Success);
            EXPECT_EQ(gate->workingCopy().parameterTexts(), hexOf(gateImage)) << "A's answer lands on A's copy";
            EXPECT_EQ(gate->workingCopy().parametersM2Texts(), hexOf(gateImageM2));
        } else if (end == End::closed) {
            // The copy had not been filled before the read, so empty means that neither image was
            // put in.
            EXPECT_TRUE(gate->workingCopy().parameterTexts().isEmpty()) << "a closed workflow's answer is dropped";
        }

        // What B writes is the door's image with B's change, on the door alone.
        doorFlow.workingCopy().writeParameter(4, DataType::byte, 42);
        QByteArray expected = doorImage;
        expected[4] = char(42);
        // Leaves the writes alone to be counted below. It also removes this round's reads, so
        // parameterReadArrived() starts from zero in the next round.
        board->log.clear();
        relay.delivered.clear();
        doorFlow.writeParameters();
        settle(doorFlow);
        EXPECT_EQ(doorFlow.state().writeStatus, ScreenStatus::Success) << doorFlow.state().errorText().toStdString();
        EXPECT_EQ(door->parameters, expected);
        EXPECT_EQ(door->count(QStringLiteral("write cbParametersM2"))
                      + relay.delivered.filter(QStringLiteral("set_parametersM2")).size(),
                  0);
        EXPECT_EQ(board->parameters, gateImage);
        EXPECT_EQ(board->parametersM2, gateImageM2);
        // The leading space matches the gateway part of a relay entry, so "set_parameters gw-12"
        // would count and "set_parameters gw-14" does not.
        EXPECT_EQ(board->count(QStringLiteral("write")) + relay.delivered.filter(QStringLiteral(" ") + kGatewayId).size(), 0);

        // A workflow left open writes its own board's images back, never the door's.
        if (end == End::leftOpen) {
            gate->writeParameters();
            settle(*gate);
            EXPECT_EQ(gate->state().writeStatus, ScreenStatus::Success);
            EXPECT_EQ(board->parameters, gateImage);
            EXPECT_EQ(board->parametersM2, gateImageM2);
            // Still carries the 42: the gate's write has not put back an older image of the door
            // either.
            EXPECT_EQ(door->parameters, expected);
        }
        door->log.clear();
        board->log.clear();
        relay.delivered.clear();
    }
}

TEST_P(OrchestratorTest, AnOrchestratorGoingAwayDuringAWriteStillLetsTheMachineSleep)
{
    // The board takes the write in only once its orchestrator has gone.
    Gate taken;
    // The hold is on the write, so the read before it passes freely.
    if (link() == ConnectionType::bluetooth)
        board->holdNextWrite(QStringLiteral("cbParameters"), taken.future());
    else
        relay.script(QStringLiteral("set_parameters"), {RelayScript::heldUntil(taken.future())});
    auto bloc = make();
    read(*bloc);
    bloc->writeParameters();
    // Without this wait the orchestrator could go before its write had reached the board, and the
    // test would not cover a write under way.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        return board->count(QStringLiteral("write cbParameters")) + relay.delivered.count(QStringLiteral("set_parameters ") + kGatewayId) > 0;
    }));
    // Destroys the orchestrator in the middle of the write. The machine stays awake all the same,
    // so the hold belongs to the running write and not to the object that started it.
    bloc.reset();
    EXPECT_EQ(keepAwake->requests, QStringList{"on"}) << "held while the write runs";
    taken.open();
    // The release follows the end of the write, which takes some turns of the event loop after the
    // gate opens.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return keepAwake->requests.size() == 2; }));
    EXPECT_EQ(keepAwake->requests, (QStringList{"on", "off"}));
}

// Runs every test of the fixture once for each link, with the link's name as the ending of the
// test's name.
INSTANTIATE_TEST_SUITE_P(BothLinks, OrchestratorTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkParamName);

} // namespace

TEST(SavedConfigurationText, ReadsWhatIsThereAndRefusesOtherShapes)
{
    struct Case {
        const char *text;
        // Empty when the text gives no such image, be it a missing member or null; a list, even
        // one without elements, is an image.
        std::optional<QStringList> parameters;
        std::optional<QStringList> parametersM2;
    };
    const Case readable[] = {
        {R"({"parameters":["0a","ff"],"parametersM2":null})", QStringList{"0a", "ff"}, std::nullopt},
        {R"({"parameters":["0a"],"parametersM2":["01","02"]})", QStringList{"0a"}, QStringList{"01", "02"}},
        {R"({"parametersM2":["01"]})", std::nullopt, QStringList{"01"}}, // a missing member keeps that image
    };
    for (const Case &c : readable) {
        const SavedConfiguration::Read read = SavedConfiguration::read(QString::fromUtf8(c.text));
        EXPECT_EQ(read.parameters, c.parameters) << c.text;
        EXPECT_EQ(read.parametersM2, c.parametersM2) << c.text;
    }
    // A member of the wrong shape is an error and not a missing image: an object for parametersM2
    // throws, where null would be accepted. The elements are checked too, so the number 10 is
    // refused in place of the text "0a".
    for (const char *bad : {"", "[]", R"({"parameters":"0a"})", R"({"parameters":[10]})", R"({"parametersM2":{}})"})
        EXPECT_THROW(SavedConfiguration::read(QString::fromUtf8(bad)), JsonFormatError) << bad;

    // An absent second image is written out as null and not left away, so both members appear in
    // the text whatever the number of engines.
    EXPECT_EQ((SavedConfiguration{{"0a", "ff", "00"}, std::nullopt}.toText()),
              R"({"parameters":["0a","ff","00"],"parametersM2":null})");
    // An empty list stays [] and does not become null, which keeps an image without bytes apart
    // from no image.
    EXPECT_EQ((SavedConfiguration{{}, QStringList{}}.toText()), R"({"parameters":[],"parametersM2":[]})");
}
