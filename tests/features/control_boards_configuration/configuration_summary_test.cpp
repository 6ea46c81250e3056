// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/presentation/cubit/configuration_summary_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/diagnostics_cubit.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "services/board_changes.h"

#include "kit/custom_toast.h"
#include "kit/kit_clock.h"
#include "kit/overlay_requests.h"
#include "kit/kit_test_support.h"

#include <QJsonArray>

namespace {

/// The configuration summary's machine for the simulated board on one link:
/// its own router (what the menu and buttons open), toasts on a hand-driven
/// clock, and texts shown as their keys.
class SummaryTest : public BoardLinkTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the board and the harness used below are not touched until
        // it has set itself up.
        BoardLinkTest::SetUp();
        // The toast list belongs to a process-wide singleton, so toasts left by an earlier test
        // would otherwise be counted in this one.
        CustomToast::instance().clear();
        harness.container->registerSingleton(std::make_unique<ToastClock>(ToastClock{toastClock}));
        // The two images differ in length and content, so a test that compares one of them cannot
        // pass by reading the other.
        board->parameters = pattern(64, 1);
        board->parametersM2 = pattern(32, 2);
    }
    void TearDown() override
    {
        // Order matters: the machine goes first, then what it left in the queue is delivered, and
        // the toasts are cleared last so that one raised by such a late delivery is wiped too.
        summary.reset();
        deliverQueued();
        CustomToast::instance().clear();
    }

    /// Stores model "12.2" with `engines` engines and the given numbers of
    /// parameter pages, DIP switch blocks and outputs (the fixture's entries
    /// repeated), sub-models "Duo 24" and "Duo 24 Plus".
    void storeLayout(int engines, int pages, int dipSwitches, int outputs)
    {
        QJsonObject model = DataBackend::model(QStringLiteral("mdl-12.2"), QStringLiteral("12.2"), QStringLiteral("Duo"), 7);
        QJsonObject settings = model.value(QStringLiteral("settings")).toObject();
        // Builds a list of exactly `count` entries by cycling through `list`: two entries and a
        // count of 3 give entries 0, 1, 0. A count of 0 gives an empty list without touching
        // `list`; a larger count needs at least one entry, because the index is taken modulo the
        // size.
        const auto repeat = [](const QJsonArray &list, int count) {
            QJsonArray out;
            for (int i = 0; i < count; ++i)
                out.append(list.at(i % list.size()));
            return out;
        };
        settings.insert(QStringLiteral("enginesNumber"), engines);
        settings.insert(QStringLiteral("parameters"), repeat(settings.value(QStringLiteral("parameters")).toArray(), pages));
        settings.insert(QStringLiteral("dipSwitches"), repeat(settings.value(QStringLiteral("dipSwitches")).toArray(), dipSwitches));
        settings.insert(QStringLiteral("outputs"), repeat(settings.value(QStringLiteral("outputs")).toArray(), outputs));
        // The settings were edited as a copy, since QJsonValue::toObject() returns a value;
        // without putting them back the model would be stored with its former layout.
        model.insert(QStringLiteral("settings"), settings);
        TestEnv::run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(model)));
    }
    std::shared_ptr<const ControlBoardModel> storedModel()
    {
        // Looks the model up at each call, so a test has to call storeLayout() before this or
        // before open() for its layout to count. The caller gets a copy of its own, which a later
        // storeLayout() does not change.
        return std::make_shared<const ControlBoardModel>(
            TestEnv::run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2"))));
    }
    // Parsed from the status block as it is at the moment of the call. A test that edits
    // board->statusBlock has to do so before it builds a summary.
    ControlBoardInfo boardInfo() const { return ControlBoardInfo::fromHex(hexOf(board->statusBlock)); }

    /// The summary of a board found with its status block and model; read.
    ConfigurationSummaryCubit &open(const Eeprom &eeprom = Eeprom(DeviceBytes{1, 0, 0}))
    {
        // The new machine is built and shown on the router before the assignment destroys the
        // previous one. Pointers to the former summary or its workflow must not be used after a
        // second open().
        summary = forwarded(std::make_unique<ConfigurationSummaryCubit>(boardInfo(), storedModel(), link(), deviceId(), eeprom));
        summary->open();
        settle();
        // Only an expectation: a failed read is reported with its error text, and the test goes on
        // with the machine as it is.
        EXPECT_EQ(summary->state().status, ScreenStatus::Success) << summary->state().errorText().toStdString();
        return *summary;
    }
    /// `made`, shown on a page of the test's router, which pushes its routes.
    std::unique_ptr<ConfigurationSummaryCubit> forwarded(std::unique_ptr<ConfigurationSummaryCubit> made)
    {
        router.show(made.get());
        return made;
    }
    void settle()
    {
        // Waits for the workflow's handlers first and delivers the queue second, because the last
        // handler may still have queued what the summary or the toasts are to show. A timeout ends
        // this helper only, not the calling test.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return summary->bloc()->runningHandlers() == 0; }));
        deliverQueued();
    }
    QStringList menuTitles() const
    {
        QStringList titles;
        for (const MenuItem &row : summary->state().menu)
            titles.append(row.label);
        return titles;
    }
    QStringList menuKeys() const
    {
        QStringList keys;
        for (const MenuItem &row : summary->state().menu)
            keys.append(row.key);
        return keys;
    }
    /// Opens menu row `key` (or runs `press`) and returns the route it pushed.
    RouteRecord pushed(const std::function<void()> &press)
    {
        // Comparing the depth before and after catches both a press that opens nothing and one
        // that opens two pages. The router has to settle in between, since the push need not be
        // complete when `press` returns.
        const int before = router.router.depth();
        press();
        router.settle();
        EXPECT_EQ(router.router.depth(), before + 1);
        return router.top();
    }
    /// The working copy of the summary's workflow.
    HexConfigurationCodec &codec() { return summary->bloc()->workingCopy(); }

    ScopedMarkingTranslator keys;
    ManualClock toastClock;
    TestRouter router;
    // Declared last and therefore destroyed first, while the router it is shown on and the toast
    // clock still exist.
    std::unique_ptr<ConfigurationSummaryCubit> summary;
};

QString menuKey(const QString &key) { return "T:features.control_boards_configuration.presentation.screens.summary.menu." + key; }

TEST_P(SummaryTest, MenuRowsFollowTheModelsLayout)
{
    struct Case {
        int engines, pages, dipSwitches, outputs;
        QStringList titles;
    };
    // Rows come in the order engines, DIP switches, outputs, firmware, remotes. A kind with one
    // row has an empty number, while several are numbered from 1. Engine rows follow the parameter
    // pages and not the engine count: in the last case two engines with 0 pages give no engine row
    // at all.
    const Case cases[] = {
        {1, 1, 1, 2,
         {menuKey("engine{number=}"), menuKey("dip_switch{number=}"), menuKey("output{number=1}"),
          menuKey("output{number=2}"), menuKey("firmware"), menuKey("remotes")}},
        {2, 2, 0, 1,
         {menuKey("engine{number=1}"), menuKey("engine{number=2}"), menuKey("output{number=}"), menuKey("firmware"),
          menuKey("remotes")}},
        {2, 0, 2, 0, {menuKey("dip_switch{number=1}"), menuKey("dip_switch{number=2}"), menuKey("firmware"), menuKey("remotes")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.engines << " engines, " << c.pages << " pages");
        storeLayout(c.engines, c.pages, c.dipSwitches, c.outputs);
        open();
        EXPECT_EQ(menuTitles(), c.titles);
        EXPECT_TRUE(summary->state().buttonsEnabled);
        EXPECT_TRUE(summary->state().showOverflowMenu);
        ASSERT_FALSE(summary->state().boardNotConnected);
        const QVariantList info = summary->state().infoRows;
        // Fatal on purpose, since the rows are indexed directly below.
        ASSERT_EQ(info.size(), 3);
        EXPECT_EQ(info[0].toMap().value("label").toString(), "T:models.control_board_entry.name");
        EXPECT_EQ(info[0].toMap().value("value").toString(), "Duo");
        EXPECT_EQ(info[1].toMap().value("value").toString(), "1.5");
        EXPECT_EQ(info[2].toMap().value("label").toString(), "T:models.control_board_model.name");
        // Sub-models are counted from 0: of "Duo 24" and "Duo 24 Plus", index 1 is the second.
        EXPECT_EQ(info[2].toMap().value("value").toString(), "Duo 24 Plus") << "sub-model 1 of the block";
    }
    // A sub-model the model does not list: said in words, with the board's code.
    board->statusBlock[5] = 7;
    open();
    EXPECT_EQ(summary->state().infoRows.value(2).toMap().value("value").toString(),
              "T:features.control_boards_configuration.presentation.screens.summary.info.unknown_model{code=7}");
}

TEST_P(SummaryTest, WithoutABoardOrItsModelOnlyFirmwareAndRemotesAreOffered)
{
    struct Case {
        const char *name;
        bool boardInfo;
        bool model;
        bool overflow;
    };
    // The last flag follows the board information alone: the overflow menu is there for a board
    // without a known model, but not for a model without a board. Reading needs both, so none of
    // these cases reads.
    const Case cases[] = {
        {"a receiver memory alone", false, false, false},
        {"a board whose model discovery did not know", true, false, true},
        {"a model without a status block", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        summary = forwarded(std::make_unique<ConfigurationSummaryCubit>(
            c.boardInfo ? std::optional<ControlBoardInfo>(boardInfo()) : std::nullopt, c.model ? storedModel() : nullptr,
            link(), deviceId(), Eeprom(DeviceBytes{0, 1, 0})));
        // What was recorded so far is dropped, so that the check for no commands below speaks of
        // this open() alone.
        board->log.clear();
        relay.delivered.clear();
        summary->open();
        settle();
        EXPECT_EQ(summary->state().status, ScreenStatus::Initial) << "nothing is read";
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_TRUE(summary->state().boardNotConnected);
        EXPECT_TRUE(summary->state().infoRows.isEmpty());
        EXPECT_EQ(menuKeys(), (QStringList{"firmware", "remotes"}));
        EXPECT_FALSE(summary->state().buttonsEnabled);
        EXPECT_EQ(summary->state().showOverflowMenu, c.overflow);

        // The buttons open nothing until a model is read.
        summary->openSetPassword();
        summary->openDiagnostics();
        summary->openLoadConfiguration();
        summary->openSaveConfiguration();
        // A well-formed key that would open the first parameter page of a board that was read;
        // here it has no row to match.
        summary->openMenuItem(QStringLiteral("engine.0"));
        router.settle();
        EXPECT_EQ(router.router.depth(), 1) << "the summary's page alone";
    }
}

TEST_P(SummaryTest, TheMenuAndButtonsOpenTheirRoutesWithTheWorkflow)
{
    // Two outputs are stored so that "output.1", which counts from 0, has a second entry to find.
    storeLayout(2, 2, 1, 2);
    open(Eeprom(DeviceBytes{1, 0, 0}));
    // Kept as a plain QObject pointer to compare identity: the opened pages have to work on the
    // summary's own workflow, not on another one for the same board.
    QObject *bloc = summary->bloc();
    const auto blocOf = [](const RouteRecord &r) { return r.args->value("bloc").value<QObject *>(); };

    RouteRecord r = pushed([&] { summary->openMenuItem("dipSwitch.0"); });
    EXPECT_EQ(r.name, "ControlBoardsConfigurationDipSwitchesRoute");
    EXPECT_EQ(blocOf(r), bloc);
    EXPECT_EQ(BoardRoutes::entityOf<ControlBoardDipSwitch>(r.args->value("dipSwitch"))->accessIndex(), 20);

    r = pushed([&] { summary->openMenuItem("output.1"); });
    EXPECT_EQ(r.name, "ControlBoardsConfigurationOutputsListRoute");
    EXPECT_EQ(BoardRoutes::entityOf<ControlBoardOutput>(r.args->value("output"))->accessIndex(), 30);
    EXPECT_EQ(blocOf(r), bloc);

    r = pushed([&] { summary->openMenuItem("firmware"); });
    EXPECT_EQ(r.name, "FirmwareListRoute");
    EXPECT_EQ(r.args->value("connectionType").value<ConnectionType>(), link());
    EXPECT_EQ(r.args->value("deviceId").toString(), deviceId());

    r = pushed([&] { summary->openMenuItem("remotes"); });
    EXPECT_EQ(r.name, "MemoryConfigurationOperationChoiceRoute");
    EXPECT_EQ(r.args->value("deviceId").toString(), deviceId());
    EXPECT_EQ(r.args->value("connectionType").value<ConnectionType>(), link());
    EXPECT_TRUE(r.args->value("isConnected").toBool());

    const std::pair<std::function<void()>, QString> buttons[] = {
        {[&] { summary->openSetPassword(); }, "ControlBoardsConfigurationSetPasswordRoute"},
        {[&] { summary->openDiagnostics(); }, "ControlBoardsConfigurationDiagnosticsRoute"},
        {[&] { summary->openLoadConfiguration(); }, "ControlBoardsConfigurationLoadRoute"},
        {[&] { summary->openSaveConfiguration(); }, "ControlBoardsConfigurationSaveRoute"},
    };
    // Each press pushes on top of the page before it and nothing is popped, which the look down
    // the stack after the loop relies on.
    for (const auto &[press, route] : buttons) {
        r = pushed(press);
        EXPECT_EQ(r.name, route);
        EXPECT_EQ(blocOf(r), bloc);
    }
    EXPECT_EQ(r.args->value("bloc").value<QObject *>(), bloc);
    // The stack is indexed from 0, so depth - 1 is the save page and depth - 2 the load page below
    // it. With the summary's page, four menu routes and four buttons the depth is 9, and the load
    // page is entry 7.
    r = router.router.stack().at(router.router.depth() - 2);
    EXPECT_EQ(r.args->value("boardId").toString(), "12.2") << "the load lists the model's entries";

    // Unknown rows open nothing.
    const int depth = router.router.depth();
    // In turn: an index past the last engine page, an index that is no number, an unknown kind,
    // and an empty key.
    for (const char *key : {"engine.9", "output.x", "nothing", ""})
        summary->openMenuItem(key);
    router.settle();
    EXPECT_EQ(router.router.depth(), depth);
}

// Routes are the machine's decision and the page's push: a machine nobody
// forwards opens nothing.
TEST_P(SummaryTest, TheMachineNamesItsRoutesAndPushesNone)
{
    storeLayout(2, 2, 1, 1);
    // Built without forwarded(), so no page of the router listens to this machine.
    auto alone = std::make_unique<ConfigurationSummaryCubit>(boardInfo(), storedModel(), link(), deviceId(),
                                                             Eeprom(DeviceBytes{1, 0, 0}));
    alone->open();
    // settle() looks at `summary`, which is empty here, so the wait is on this machine's own
    // state.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return alone->state().status == ScreenStatus::Success; }));
    QStringList named;
    QObject::connect(alone.get(), &ConfigurationSummaryCubit::navigate, alone.get(),
                     [&named](const QString &route, const QVariantMap &) { named << route; });
    alone->openDiagnostics();
    alone->openMenuItem("firmware");
    alone->openMenuItem("engine.1");
    // Gives a push that should not happen the time to happen; without it the depth of 0 would
    // prove little.
    router.settle();
    EXPECT_EQ(named, (QStringList{"ControlBoardsConfigurationDiagnosticsRoute", "FirmwareListRoute",
                                  "ControlBoardsConfigurationParamsListRoute"}));
    EXPECT_EQ(router.router.depth(), 0);
}

TEST_P(SummaryTest, TheRemotesRowTellsWhetherAMemoryIsAttached)
{
    // The first two bytes decide together. {1, 0, 0} counts as attached but {1, 2, 0} does not, so
    // a test of the first byte alone would not do.
    const std::pair<DeviceBytes, bool> cases[] = {
        {{1, 0, 0}, true},  // a board
        {{0, 1, 0}, true},  // a stand-alone memory
        {{0, 0, 0}, false}, // nothing attached
        {{1, 2, 0}, false},
    };
    for (const auto &[bytes, connected] : cases) {
        // Neither board information nor a model is given: the remotes row is offered regardless
        // and takes its flag from the memory bytes.
        summary = forwarded(std::make_unique<ConfigurationSummaryCubit>(std::nullopt, nullptr, link(), deviceId(), Eeprom(bytes)));
        const RouteRecord r = pushed([&] { summary->openMenuItem("remotes"); });
        EXPECT_EQ(r.args->value("isConnected").toBool(), connected) << int(bytes[0]) << int(bytes[1]);
    }
}

// The second engine's image is used only when the board has two engines,
// whatever the number of pages; the page's route says so.
TEST_P(SummaryTest, AParameterPageRouteNamesItsEnginesImage)
{
    struct Case {
        int engines, pages, page;
        bool secondEngine;
    };
    // Pages count from 0. With two engines each page after the first belongs to the second engine,
    // so page 2 of 3 is marked as well; with one engine no page is, however many there are.
    const Case cases[] = {
        {2, 2, 0, false}, {2, 2, 1, true}, {2, 3, 2, true}, {1, 2, 1, false}, {1, 3, 2, false}, {2, 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.engines << " engines, page " << c.page << " of " << c.pages);
        storeLayout(c.engines, c.pages, 1, 1);
        open();
        const RouteRecord r = pushed([&] { summary->openMenuItem("engine." + QString::number(c.page)); });
        EXPECT_EQ(r.name, "ControlBoardsConfigurationParamsListRoute");
        EXPECT_EQ(r.args->value("bloc").value<QObject *>(), summary->bloc());
        const QVariantList params = r.args->value("params").toList();
        // Copied into a list of its own, because the model returned by storedModel() is gone at
        // the end of this statement.
        const QList<ControlBoardParameter> page = storedModel()->settings().parameters().at(c.page);
        ASSERT_EQ(params.size(), page.size());
        EXPECT_EQ(BoardRoutes::entityOf<ControlBoardParameter>(params.first())->accessIndex(), page.first().accessIndex());
        EXPECT_EQ(r.args->value("secondEngine").toBool(), c.secondEngine);
        // The page is closed while the workflow its route points to still exists; the open() of
        // the next round replaces the summary and its workflow.
        router.router.pop();
        router.settle();
    }
}

TEST_P(SummaryTest, EachChangeOfTheWriteStatusIsToastedOnce)
{
    open();
    // Kind and message are joined into one string, so a right text shown as the wrong kind of
    // toast fails the comparison too.
    const auto toasts = [] {
        QStringList out;
        for (const CustomToast::Toast &t : CustomToast::instance().toasts())
            out.append(QString::number(t.kind) + " " + t.message);
        return out;
    };
    const QString sent = QString::number(CustomToast::Success)
        + " T:features.control_boards_configuration.presentation.screens.summary.toasts.success.parameters_sent";

    summary->bloc()->writeParameters();
    settle();
    EXPECT_EQ(toasts(), QStringList{sent});
    // Other work of the workflow reports nothing here.
    summary->bloc()->requestDiagnostics();
    // Reading again passes through the same workflow as the writes. The count has to stay at 1, or
    // a repeated read would report the earlier write a second time.
    summary->open();
    settle();
    EXPECT_EQ(toasts().size(), 1);

    // Set before the write, and it applies to one command only: the same password goes through on
    // the second attempt below.
    failNext("set_password");
    summary->bloc()->writePassword(QStringLiteral("Ab12cd"));
    settle();
    ASSERT_EQ(toasts().size(), 2);
    EXPECT_EQ(toasts().last(), QString::number(CustomToast::Error) + " " + summary->bloc()->state().errorText());

    summary->bloc()->writePassword(QStringLiteral("Ab12cd")); // a password write reports as a parameter write
    settle();
    // Toasts add up here because nothing moves the hand-driven clock, so each write raises the
    // count by exactly one.
    EXPECT_EQ(toasts().size(), 3);
    EXPECT_EQ(toasts().last(), sent);
    EXPECT_EQ(board->boardPassword, "Ab12cd");
}

TEST_P(SummaryTest, AFailedReadShowsTheRetryPanelAndARetryReadsAgain)
{
    failNext("get_parameters");
    // Assembled by hand because open() of the fixture expects the read to succeed.
    summary = forwarded(std::make_unique<ConfigurationSummaryCubit>(boardInfo(), storedModel(), link(), deviceId(), Eeprom()));
    int failures = 0;
    // Connected before the first open(), so that the count covers the whole life of the machine
    // and would show a failure announced twice.
    QObject::connect(summary.get(), &StateMachineBase::failed, summary.get(), [&] { ++failures; });
    summary->open();
    settle();
    EXPECT_EQ(summary->state().status, ScreenStatus::Failure);
    EXPECT_FALSE(summary->state().errorText().isEmpty());
    EXPECT_EQ(summary->state().errorText(), summary->bloc()->state().errorText());
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(CustomToast::instance().toasts().isEmpty()) << "a read failure is no write report";

    // The retry is the same call on the same machine, with no reset between: a successful read has
    // to clear the earlier failure by itself.
    summary->open();
    settle();
    EXPECT_EQ(summary->state().status, ScreenStatus::Success);
    EXPECT_FALSE(summary->state().hasFailure());
    EXPECT_EQ(codec().parameters(), HexUtils::fromByteArray(board->parameters));
}

// A firmware started on the board (from the firmware pages the summary
// opened, which cover it meanwhile, or while it is the top page): the
// summary never shows the firmware the board ran before. It shows the board
// as being read until it has read the status block and the images again,
// then what the board reports now, in its card and in the diagnostics. A
// start on another board, or on the same id over the other link, changes
// nothing.
TEST_P(SummaryTest, AfterAFirmwareStartTheBoardIsReadAgainBeforeItsStateIsShown)
{
    const auto shownVersion = [&] {
        const QVariantList rows = summary->infoRows();
        // The version is the second info row. With fewer rows the result is an empty string, so a
        // card that shows nothing fails the comparison instead of reading past the end.
        return rows.size() > 1 ? rows.at(1).toMap().value(QStringLiteral("value")).toString() : QString();
    };
    const auto runNext = [&](const QByteArray &name) {
        // As an upload leaves it: the new firmware is on the board, not running yet.
        board->firmwareName = name.leftJustified(16, '\0');
        FirmwareOrchestratorBloc firmware(link(), deviceId());
        ASSERT_TRUE(firmware.requestUpdate());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return firmware.state().firmwareUpdateStatus == ScreenStatus::Success; }));
        // The machine lives on this lambda's stack, so its handlers have to finish before it goes
        // out of scope, even though the success state is already there.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return firmware.runningHandlers() == 0; }));
    };
    struct Case {
        const char *name;
        QByteArray firmware;
        bool covered; // the firmware pages lie over the summary
        QString version;
    };
    // The order counts: the first case ends with activated(), so the summary is the top page again
    // when the second case starts. Each case has a new version, so a stale one cannot pass.
    const Case cases[] = {
        {"covered by the firmware pages", "DUO_V1_6", true, "1.6"},
        {"the top page", "DUO_V1_7", false, "1.7"},
    };
    board->runFirmware("DUO_V1_5");
    open();
    summary->activated();
    EXPECT_EQ(shownVersion(), "1.5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.covered)
            summary->deactivated();
        board->parameters = pattern(64, 3); // the new firmware keeps its parameters otherwise
        // Counted before the start, so that exactly one further status read can be demanded
        // whatever the earlier rounds sent.
        const qsizetype reads = commands().count(QStringLiteral("get_diagnostics"));
        // A failed ASSERT inside the lambda returns from the lambda only; this wrapper makes it
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(runNext(c.firmware));
        EXPECT_TRUE(board->firmwareStarted);
        if (c.covered) {
            EXPECT_EQ(summary->state().status, ScreenStatus::Loading) << "shown as being read";
            EXPECT_EQ(summary->bloc()->runningHandlers(), 0) << "nothing read while the firmware pages cover it";
            // Being uncovered is what sets off the postponed read. The state is still loading
            // right afterwards, since the answers arrive only during settle().
            summary->activated();
            EXPECT_EQ(summary->state().status, ScreenStatus::Loading);
        }
        settle();
        EXPECT_EQ(summary->state().status, ScreenStatus::Success);
        EXPECT_EQ(shownVersion(), c.version);
        EXPECT_EQ(commands().count(QStringLiteral("get_diagnostics")), reads + 1) << "the status block is read again";
        EXPECT_EQ(codec().parameters(), HexUtils::fromByteArray(board->parameters)) << "the images are read again too";
        // Built on the summary's workflow and looked at straight away, so its version has to come
        // from what that workflow already holds.
        DiagnosticsCubit diagnostics(summary->bloc());
        EXPECT_EQ(diagnostics.state().firmwareVersion, c.version);
    }

    // Another board, or the same id over the other link.
    const ConnectionType other = link() == ConnectionType::bluetooth ? ConnectionType::internet : ConnectionType::bluetooth;
    // First the right link with a foreign id, then the right id over the wrong link: both have to
    // match before the summary marks its board as changed.
    BoardChanges::instance().announceFirmwareStart(link(), QStringLiteral("5A:FF:FF:FF:FF:FF"));
    BoardChanges::instance().announceFirmwareStart(other, deviceId());
    EXPECT_FALSE(summary->bloc()->state().boardChanged);
    EXPECT_EQ(summary->state().status, ScreenStatus::Success);
    EXPECT_EQ(summary->bloc()->runningHandlers(), 0);
}

TEST_P(SummaryTest, LeavingTheSummaryDisposesOfTheWorkflowOnceItsWorkHasEnded)
{
    open();
    // A QPointer turns null when its object is deleted, which lets the test follow the workflow
    // beyond the life of the summary that owned it.
    QPointer<BoardConfigurationOrchestratorBloc> bloc = summary->bloc();
    // The board holds one pattern and the working copy another, so finding the working copy's on
    // the board at the end proves that the write was carried through.
    board->parameters = pattern(64, 9);
    codec().initialize(hexOf(pattern(64, 7)), std::nullopt);
    bloc->writeParameters();
    // The summary goes while the write is still under way. The workflow is closed at once but
    // stays alive until that work is done.
    summary.reset();
    ASSERT_TRUE(bloc);
    EXPECT_TRUE(bloc->isClosed());
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Qt holds deferred deletions back until control returns to the right event loop level;
        // asking for this event type explicitly carries them out inside the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return bloc.isNull();
    }));
    EXPECT_EQ(board->parameters, pattern(64, 7)) << "the write went to its end";
    EXPECT_EQ(keepAwake->holders(), 0);
    EXPECT_TRUE(CustomToast::instance().toasts().isEmpty()) << "nobody is left to report it";
}

TEST_P(SummaryTest, TheAdvancedModeOpensBehindTheAccountsAccessCode)
{
    open();
    QPointer<PinSheetRequest> sheet;
    // Declared after `sheet` and so destroyed before it, which cuts the connection to the
    // process-wide OverlayRequests before the lambda's captured pointer is gone.
    QObject context;
    QObject::connect(&OverlayRequests::instance(), &OverlayRequests::pinSheetRequested, &context,
                     [&](PinSheetRequest *r) { sheet = r; });
    const auto setCode = [&](const QJsonValue &mode) {
        QJsonObject properties{{"other", 1}};
        // An undefined mode leaves the property out altogether, which is a different case from an
        // empty object.
        if (!mode.isUndefined())
            properties.insert("control_board_configuration_advanced_mode", mode);
        TestEnv::run(service<AppService>().setAppProperties(properties));
    };
    // The access code is read from the secure store: what is queued is all it takes.
    const auto ask = [&] {
        // Cleared first, so that a sheet found afterwards was requested by this call and not by an
        // earlier one.
        sheet = nullptr;
        summary->openAdvancedMode();
        deliverQueued();
    };

    // The four unusable settings are no property, an object without a password, a password that is
    // a number and not a string, and one of five characters where six are needed.
    for (const QJsonValue &none : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonObject{}),
                                   QJsonValue(QJsonObject{{"password", 123456}}), QJsonValue(QJsonObject{{"password", "12345"}})}) {
        setCode(none);
        ask();
        EXPECT_FALSE(sheet) << "no usable access code: nothing happens";
    }

    setCode(QJsonObject{{"password", "9876543"}});
    ask();
    ASSERT_TRUE(sheet);
    // The code is compared exactly: the right six characters with a space behind them are refused,
    // not trimmed.
    EXPECT_FALSE(sheet->verify("987654 "));
    sheet->finish(); // closed without the code: nothing opens
    router.settle();
    EXPECT_EQ(router.router.depth(), 1);

    ask();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->verify("987654")) << "the first six characters";
    sheet->finish();
    router.settle();
    ASSERT_EQ(router.router.depth(), 2);
    EXPECT_EQ(router.top().name, "ControlBoardsConfigurationAdvancedModeRoute");
    EXPECT_EQ(router.top().args->value("bloc").value<QObject *>(), summary->bloc());

    // Without board information there is no advanced mode.
    summary = forwarded(std::make_unique<ConfigurationSummaryCubit>(std::nullopt, storedModel(), link(), deviceId(), Eeprom()));
    ask();
    EXPECT_FALSE(sheet);
}

// Runs each test once per link, since reading, writing and the opened routes have to behave alike
// over both.
INSTANTIATE_TEST_SUITE_P(BothLinks, SummaryTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkParamName);

} // namespace
