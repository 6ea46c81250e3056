// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/exceptions/board_configuration_failures.h"
#include "features/control_boards_configuration/presentation/bloc/load_configuration_bloc.h"
#include "features/control_boards_entries/presentation/cubit/control_boards_entries_list_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/save_configuration_cubit.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"

#include "kit/kit_clock.h"
#include "kit/overlay_requests.h"
#include "navigation/route_table.h"
#include "kit/kit_test_support.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

/// The save and load screens' machines over one link to the simulated board
/// (a two-engine "12.2" whose images were read into the working copy).
class SaveLoadTest : public BoardLinkTest {
protected:
    // The images are put on the board before the configuration is requested, because the read
    // fills the working copy from them. Tests therefore start with pattern(64, 1) and pattern(32,
    // 2) both on the board and in the working copy, and compare against these to show that nothing
    // changed.
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        board->parameters = pattern(64, 1);
        board->parametersM2 = pattern(32, 2);
        workflow = std::make_unique<BoardConfigurationOrchestratorBloc>(
            ControlBoardInfo::fromHex(hexOf(board->statusBlock)), QStringLiteral("12.2"), link(), deviceId());
        workflow->requestConfiguration();
        settle();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a copy
        // that was not read.
        ASSERT_EQ(workflow->state().readStatus, ScreenStatus::Success);
    }
    // The two screen machines were given a raw pointer to the workflow, so they are destroyed
    // before it. Events still queued are delivered last, while the fixture is alive.
    void TearDown() override
    {
        load.reset();
        save.reset();
        workflow.reset();
        deliverQueued();
    }

    // Waits until neither the workflow nor the load machine, if there is one, has a handler
    // running, then delivers what they queued. Saves need no condition of their own, as they run
    // in the workflow. A timeout ends only this helper: the test is marked failed but its body
    // goes on.
    void settle()
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            return workflow->runningHandlers() == 0 && (!load || load->runningHandlers() == 0);
        }));
        deliverQueued();
    }
    // Returns the live working copy of the current workflow, not a snapshot. Tests that compare
    // before and after copy the texts out first, and a test that replaces the workflow has to call
    // this again.
    HexConfigurationCodec &codec() { return workflow->workingCopy(); }

    /// Stores an entry of the signed-in user; returns its local id.
    qint64 storeEntry(const QString &name, const QString &configuration, const QString &model = QStringLiteral("12.2"))
    {
        // One instant serves as both creation and change time. The entry goes in without an id,
        // and the one returned comes from the store.
        const QDateTime now = QDateTime::currentDateTime();
        return TestEnv::run(service<ControlBoardEntryService>().create(
            ControlBoardEntry(std::nullopt, name, QStringLiteral("Via Po 3"), now, now, false, UserRelation(),
                              ControlBoardModelRelation(model, QStringLiteral("M")), configuration, QStringLiteral("1.5"))));
    }
    // Builds the text through the same class the application saves with. For `second`,
    // std::nullopt and an empty byte array differ: the first means the entry has no second image,
    // the second an image with no items, which a board refuses.
    static QString savedText(const QByteArray &main, const std::optional<QByteArray> &second)
    {
        return SavedConfiguration{hexOf(main), second ? std::optional<QStringList>(hexOf(*second)) : std::nullopt}.toText();
    }

    // Gives a load machine that knows its workflow and model but whose list is not started yet.
    // The search delay runs on the manual clock. The failure counter belongs to the fixture, so it
    // keeps counting if a test makes a second machine.
    std::unique_ptr<LoadConfigurationBloc> makeLoad()
    {
        auto bloc = std::make_unique<LoadConfigurationBloc>(clock);
        bloc->setBloc(workflow.get());
        bloc->setBoardId(QStringLiteral("12.2"));
        QObject::connect(bloc.get(), &StateMachineBase::failed, bloc.get(), [this] { ++loadFailuresShown; });
        return bloc;
    }
    // Idle counts as busy here, so a list that has not begun its first fetch is not taken for
    // finished. Ongoing ends the wait, since a page has arrived even if more can follow. A list
    // that has already settled returns at once, so call this after the step that starts a fetch.
    bool waitForList()
    {
        return TestEnv::waitUntil([&] {
            const auto s = load->list()->records()->status();
            return s != PagedListModel::FirstPageLoading && s != PagedListModel::NextPageLoading && s != PagedListModel::Idle;
        });
    }
    // Names come in list order and only from the pages fetched so far, so the index of a name is
    // also the row to pass to choose().
    QStringList listedNames() const
    {
        QStringList names;
        for (const QVariant &item : load->list()->records()->items())
            names.append(item.value<ControlBoardsEntriesRow>().name);
        return names;
    }
    /// Loads `id` as a confirmed tap does and waits until the load screen is done.
    void loadEntry(qint64 id)
    {
        load->load(id);
        // Loading lasts until the entry is refused or the board's write has ended.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return load->runningHandlers() == 0 && !load->state().isLoading(); }));
        // The load machine is done at this point, but the workflow may still have handlers or
        // queued signals that the expectations depend on.
        settle();
    }

    ScopedMarkingTranslator keys;
    // Time stands still unless a test advances it, so the search delay cannot run out by itself on
    // a slow machine.
    ManualClock clock;
    // Declared before the two machines that point to it: members are destroyed in reverse order,
    // so the workflow outlives them even without TearDown.
    std::unique_ptr<BoardConfigurationOrchestratorBloc> workflow;
    std::unique_ptr<SaveConfigurationCubit> save;
    std::unique_ptr<LoadConfigurationBloc> load;
    // Counts the failed signals of machines made by makeLoad(), which is how tests tell a failure
    // shown once from one shown twice or not at all.
    int loadFailuresShown = 0;
};

// --- save ----------------------------------------------------------------------------------------

TEST_P(SaveLoadTest, TheSaveFormNeedsANameAndAnAddress)
{
    save = std::make_unique<SaveConfigurationCubit>();
    save->setBloc(workflow.get());
    const QString required = "T:miscellaneous.validations.required{field=T:models.control_board_entry.%1}";
    struct Case {
        QVariantMap values;
        QString nameError, addressError;
    };
    // A missing key, spaces only and a lone tab all count as an empty field. The second and third
    // rows leave one field valid, to show that each field is judged by itself.
    const Case cases[] = {
        {{}, required.arg("name"), required.arg("address")},
        {{{"name", "  "}, {"address", "Via Po 3"}}, required.arg("name"), ""},
        {{{"name", "Gate"}, {"address", "\t"}}, "", required.arg("address")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(save->form()->fieldError("name", c.values), c.nameError);
        EXPECT_EQ(save->form()->fieldError("address", c.values), c.addressError);
        // The form is submitted although it has errors. Only a submit can prove that invalid
        // values are held back from the workflow.
        save->form()->submit(c.values);
    }
    settle();
    EXPECT_EQ(workflow->state().saveStatus, ScreenStatus::Initial) << "nothing was sent";
    EXPECT_EQ(save->state().status, ScreenStatus::Initial);
}

TEST_P(SaveLoadTest, SavesTheWorkingCopyAsAnEntryOfTheSignedInUserWhichGoesUpWithTheNextSync)
{
    save = std::make_unique<SaveConfigurationCubit>();
    save->setBloc(workflow.get());
    std::vector<ScreenStatus::Status> seen;
    // Every state change is recorded, not just the last. If the second press were accepted,
    // another Loading and Success would show up in this list.
    QObject::connect(save.get(), &StateMachineBase::stateChanged, save.get(), [&] { seen.push_back(save->state().status); });
    // The second of slack on either side keeps the time checks from failing should a stored time
    // lose its fraction of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    save->form()->submit({{"name", " Villa Rossi "}, {"address", "Via Po 3, Torino"}});
    save->form()->submit({{"name", "again"}, {"address", "again"}}); // a second press while it runs
    settle();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(seen, (std::vector<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success}));

    const auto list = TestEnv::run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1)));
    // One entry after two presses: the second submit was dropped, not queued behind the first.
    ASSERT_EQ(list.size(), 1u);
    const ControlBoardEntry entry = TestEnv::run(service<ControlBoardEntryService>().findOne(list.front().id()));
    EXPECT_EQ(entry.name(), " Villa Rossi ") << "as typed";
    EXPECT_EQ(entry.address(), "Via Po 3, Torino");
    EXPECT_EQ(entry.configuration(), savedText(pattern(64, 1), pattern(32, 2)));
    // The comparison above uses the application's own writer on both sides and would not notice a
    // changed format. This literal pins it: the main image comes first, as quoted two-digit hex
    // items with their leading zero.
    EXPECT_TRUE(entry.configuration().startsWith(R"({"parameters":["01","08",)")) << entry.configuration().toStdString();
    EXPECT_EQ(entry.controlBoardModel().externalCode(), "12.2");
    EXPECT_EQ(entry.controlBoardModel().name(), "Duo");
    EXPECT_EQ(entry.firmwareVersion(), "1.5");
    EXPECT_FALSE(entry.isDeleted());
    // Made and changed now, on this machine (the backend's times come with the upload).
    EXPECT_EQ(entry.createdAt(), entry.updatedAt());
    EXPECT_GE(entry.createdAt(), before);
    EXPECT_LE(entry.createdAt(), after);

    // Another account on this machine does not see it.
    QJsonObject bob = DataBackend::user(QStringLiteral("u-2"), QStringLiteral("bob@x.io"), 2);
    TestEnv::run(service<UserService>().pullOne(UserApiDTO::fromJson(bob)));
    // The signed-in user is whoever this address belongs to. The account had to be stored first,
    // as an address without a stored user makes user-bound calls fail.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("bob@x.io")));
    EXPECT_TRUE(TestEnv::run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1))).empty());
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));

    // Saved without the backend; one saved and deleted before it went up is never sent.
    data.models = {DataBackend::model(QStringLiteral("mdl-12.2"), QStringLiteral("12.2"), QStringLiteral("Duo"), 7)};
    // Stored and removed before any upload, this entry exists only to be absent from the requests
    // counted below.
    const qint64 gone = storeEntry(QStringLiteral("Gone"), savedText(pattern(64, 3), std::nullopt));
    TestEnv::run(service<ControlBoardEntryService>().remove(gone));
    TestEnv::run(service<ControlBoardEntryService>().upload());
    QList<RecordedRequest> posts;
    // The backend records every request, so the posts of entries are picked out by method and path
    // before they are counted.
    for (const RecordedRequest &r : harness.backend.requests())
        if (r.method == "POST" && r.path == QLatin1String("/control-board-entries"))
            posts.append(r);
    // Fatal, because the next line takes the first element of this list.
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = posts.first().json().toObject();
    EXPECT_EQ(body.value("name").toString(), " Villa Rossi ");
    EXPECT_EQ(body.value("configuration").toString(), entry.configuration());
    // The upload refers to the model by its external code, not by the backend's own id "mdl-12.2".
    EXPECT_EQ(body.value("controlBoardModel").toString(), "12.2");
}

TEST_P(SaveLoadTest, AFailedSaveIsShownOnceAndTheFormCanSendAgain)
{
    save = std::make_unique<SaveConfigurationCubit>();
    save->setBloc(workflow.get());
    int failures = 0;
    QObject::connect(save.get(), &StateMachineBase::failed, save.get(), [&] { ++failures; });
    QSignalSpy left(save.get(), &SaveConfigurationCubit::popUntil);
    // No user with this address is stored, so the save cannot find its owner and fails with the
    // not-found message expected below.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@x.io")));
    save->form()->submit({{"name", "Gate"}, {"address", "Via Po 3"}});
    settle();
    EXPECT_EQ(save->state().status, ScreenStatus::Failure);
    EXPECT_EQ(save->state().errorText(), "T:failures.db_not_found");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(left.count(), 0) << "a failed save stays with the typed texts";

    // The same machine is used again on purpose: its Failure state must not block the next submit,
    // or the user would have to leave the page and type everything again.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("ada@x.io")));
    save->form()->submit({{"name", "Gate"}, {"address", "Via Po 3"}});
    settle();
    EXPECT_EQ(save->state().status, ScreenStatus::Success);
    // The machine sends the page back to the summary.
    ASSERT_EQ(left.count(), 1);
    // The first argument of the signal is the route to go back to.
    EXPECT_EQ(left.at(0).at(0).toString(), Routes::ControlBoardsConfigurationSummaryRoute);
    // A single entry after both attempts shows that the failed one left nothing behind.
    EXPECT_EQ(TestEnv::run(service<ControlBoardEntryService>().findAll(FindAllRequest(-1))).size(), 1u);
}

// The workflow outlives the save pages and its save status is shared, so a page must tell its own
// saves from others. If it followed any success, a page just opened would be sent back to the
// summary by a save it never made.
TEST_P(SaveLoadTest, ASaveScreenFollowsOnlyTheSavesItSent)
{
    save = std::make_unique<SaveConfigurationCubit>();
    save->setBloc(workflow.get());
    // Goes straight to the workflow and past the form, which is how a save sent by another page
    // looks to this machine.
    workflow->saveConfiguration(QStringLiteral("From an earlier screen"), QString()); // left running there
    settle();
    EXPECT_EQ(workflow->state().saveStatus, ScreenStatus::Success);
    EXPECT_EQ(save->state().status, ScreenStatus::Initial);
}

// --- load ----------------------------------------------------------------------------------------

TEST_P(SaveLoadTest, ListsTheUsersEntriesOfTheBoardsModelPageByPageWithADelayedSearch)
{
    storeModel(1, QStringLiteral("14.1"), QStringLiteral("Uno"), 8);
    // Makes "Gate 00" to "Gate 11". With "Gate 100%" below, 13 entries belong to the 12.2 model,
    // and "Uno door" is the one that must be filtered out.
    for (int i = 0; i < 12; ++i)
        storeEntry(QStringLiteral("Gate %1").arg(i, 2, 10, QLatin1Char('0')), savedText(pattern(64, i), std::nullopt));
    storeEntry(QStringLiteral("Uno door"), savedText(pattern(8, 1), std::nullopt), QStringLiteral("14.1"));
    storeEntry(QStringLiteral("Gate 100%"), savedText(pattern(64, 1), std::nullopt));

    load = makeLoad();
    load->list()->start();
    ASSERT_TRUE(waitForList());
    PagedListModel &list = *load->list()->records();
    // Building the last row is what asks for the next page, as scrolling to the end would. The
    // loop stops once the list no longer reports that more can follow.
    while (list.status() == PagedListModel::Ongoing) {
        list.itemBuilt(list.rowCount() - 1);
        ASSERT_TRUE(waitForList());
    }
    EXPECT_EQ(list.status(), PagedListModel::Completed);
    EXPECT_EQ(list.rowCount(), 13) << "only the 12.2 entries";
    EXPECT_FALSE(listedNames().contains("Uno door"));
    const ControlBoardsEntriesRow first = list.items().first().value<ControlBoardsEntriesRow>();
    EXPECT_EQ(first.address, "Via Po 3");
    // The row shows the name of the stored model, not the "M" that storeEntry() put in the entry's
    // relation.
    EXPECT_EQ(first.modelName, "Duo");

    // Typing refreshes once, 500 ms after the last change; % is a plain character.
    load->list()->setSearchText(QStringLiteral("1"));
    // The second change comes at 300 ms and restarts the delay. At 799 ms the first one would long
    // have fired, yet only 499 ms have passed since the last change, so the list still has its 13
    // rows. One more millisecond triggers the refresh.
    clock.advance(300ms);
    load->list()->setSearchText(QStringLiteral(" 0% "));
    clock.advance(499ms);
    deliverQueued();
    EXPECT_EQ(list.rowCount(), 13) << "still typing";
    clock.advance(1ms);
    ASSERT_TRUE(waitForList());
    // The blanks around the text were trimmed, as no name contains them. Had % acted as a
    // wildcard, "Gate 00" to "Gate 10" would have matched too.
    EXPECT_EQ(listedNames(), QStringList{"Gate 100%"});

    // Finishing the entry refreshes at once and drops the pending delay.
    load->list()->setSearchText(QStringLiteral("Gate 0"));
    load->list()->submitSearch();
    ASSERT_TRUE(waitForList());
    // "Gate 00" to "Gate 09" match; "Gate 10", "Gate 11" and "Gate 100%" do not contain the text.
    EXPECT_EQ(list.rowCount(), 10);
    EXPECT_EQ(clock.pendingCount(), 0u);

    // Another account's entries are not listed.
    QJsonObject bob = DataBackend::user(QStringLiteral("u-2"), QStringLiteral("bob@x.io"), 2);
    TestEnv::run(service<UserService>().pullOne(UserApiDTO::fromJson(bob)));
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("bob@x.io")));
    // The search is cleared first, so that an empty list can only come from the change of account
    // and not from a text that matches nothing.
    load->list()->setSearchText(QString());
    load->list()->submitSearch();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(list.status(), PagedListModel::Empty);
}

// makeLoad() is not used here because it sets the model before the list can start. Without a model
// the list settles as Empty, so setBoardId() itself has to trigger a new fetch; nothing else would
// ask again and the page would stay empty.
TEST_P(SaveLoadTest, AListStartedBeforeItKnowsTheModelAsksAgainOnceItDoes)
{
    storeEntry(QStringLiteral("Gate"), savedText(pattern(64, 1), std::nullopt));
    // A page may start its list before its bindings have given the model.
    load = std::make_unique<LoadConfigurationBloc>(clock);
    load->setBloc(workflow.get());
    load->list()->start();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(load->list()->records()->status(), PagedListModel::Empty);
    load->setBoardId(QStringLiteral("12.2"));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(listedNames(), QStringList{"Gate"});
}

TEST_P(SaveLoadTest, AGoodEntryIsWrittenAndTheBoardEndsWithExactlyItsBytes)
{
    const qint64 id = storeEntry(QStringLiteral("Saved"), savedText(pattern(64, 5), pattern(32, 6)));
    load = makeLoad();
    std::vector<LoadConfigurationState> states;
    QObject::connect(load.get(), &StateMachineBase::stateChanged, load.get(), [&] { states.push_back(load->state()); });
    // The reads made in SetUp are still recorded. Clearing both records leaves commands() with
    // only what the load sends, over either link.
    board->log.clear();
    relay.delivered.clear();
    QSignalSpy left(load.get(), &LoadConfigurationBloc::popUntil);
    loadEntry(id);

    EXPECT_EQ(board->parameters, pattern(64, 5));
    EXPECT_EQ(board->parametersM2, pattern(32, 6));
    // The main image is written before the second one, and the load does not read the board again.
    EXPECT_EQ(commands(), (QStringList{"set_parameters", "set_parametersM2"}));
    EXPECT_EQ(codec().parameterTexts(), hexOf(pattern(64, 5)));
    ASSERT_FALSE(states.empty());
    // The first state already carries the id, so the page can mark the tapped row as loading from
    // the start.
    EXPECT_EQ(states.front().status, ScreenStatus::Loading);
    EXPECT_EQ(states.front().loadingId, id);
    EXPECT_EQ(load->state().status, ScreenStatus::Success) << "the page goes back to the summary";
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.at(0).at(0).toString(), Routes::ControlBoardsConfigurationSummaryRoute);
    EXPECT_EQ(loadFailuresShown, 0);
}

// A saved configuration without a second image replaces only the main one in the working copy. The
// second image read from the board stays there, so a two-engine board does not lose its settings
// to an entry that says nothing about them.
TEST_P(SaveLoadTest, AnEntryWithoutSecondImageKeepsTheBoardsAndWritesIt)
{
    const QByteArray second = pattern(32, 2);
    const qint64 id = storeEntry(QStringLiteral("Main only"), savedText(pattern(64, 5), std::nullopt));
    load = makeLoad();
    loadEntry(id);
    EXPECT_EQ(load->state().status, ScreenStatus::Success);
    EXPECT_EQ(board->parameters, pattern(64, 5));
    EXPECT_EQ(board->parametersM2, second);
    EXPECT_EQ(codec().parametersM2Texts(), std::optional<QStringList>(hexOf(second)));
}

// Everything is checked before the working copy is touched. Each case therefore expects the same
// refusal, unchanged texts in the copy, no command to the board and a write status that never left
// Initial.
TEST_P(SaveLoadTest, AnEntryThatDoesNotFitTheBoardIsRefusedAndNothingChanges)
{
    storeModel(2, QStringLiteral("14.1"), QStringLiteral("Uno"), 8);
    const QString good = savedText(pattern(64, 5), pattern(32, 6));
    struct Case {
        const char *name;
        QString configuration;
        QString model = QStringLiteral("12.2");
    };
    // Spoils a single item of an otherwise fitting configuration. The cases hit the first, a
    // middle and the last item, so a check that looks only at part of the image would be caught.
    const auto withItem = [&](int index, const QString &item) {
        QStringList items = hexOf(pattern(64, 5));
        items[index] = item;
        return SavedConfiguration{items, hexOf(pattern(32, 6))}.toText();
    };
    const Case cases[] = {
        {"not JSON", QStringLiteral("{\"parameters\":[\"0a\"")},
        {"not the saved form", QStringLiteral("[1,2,3]")},
        {"no main image", R"({"parametersM2":null})"},
        {"an item of three digits", withItem(3, QStringLiteral("0aa"))},
        {"an item of one digit", withItem(0, QStringLiteral("a"))},
        {"an item that is no hex", withItem(63, QStringLiteral("zz"))},
        {"a number for an item", QString(good).replace(QStringLiteral("\"01\""), QStringLiteral("1"))},
        {"a shorter main image", savedText(pattern(63, 5), pattern(32, 6))},
        {"a longer second image", savedText(pattern(64, 5), pattern(33, 6))},
        {"an empty second image", savedText(pattern(64, 5), QByteArray())},
        {"another model", good, QStringLiteral("14.1")},
    };
    // Copies taken before the first load. All cases share one working copy, so a change that
    // slipped through in one of them would also show in those after it.
    const QStringList main = codec().parameterTexts();
    const std::optional<QStringList> secondImage = codec().parametersM2Texts();
    load = makeLoad();
    int expectedFailures = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is loaded by its id and not through the list, which would hide one of another
        // model. The load has to check the model itself for the last case to be refused.
        const qint64 id = storeEntry(QString::fromLatin1(c.name), c.configuration, c.model);
        board->log.clear();
        relay.delivered.clear();
        loadEntry(id);
        EXPECT_EQ(load->state().status, ScreenStatus::Failure);
        ASSERT_TRUE(load->state().exception);
        EXPECT_EQ(load->state().exception->toString(), "failures.invalid_saved_configuration")
            << load->state().exception->toDebugString().toStdString();
        EXPECT_EQ(load->state().errorText(), "T:failures.invalid_saved_configuration");
        EXPECT_EQ(load->state().loadingId, -1) << "the list works again";
        // The counter runs across the cases, so each one must add exactly one: a failure not shown
        // and a failure shown twice both break the match.
        EXPECT_EQ(loadFailuresShown, ++expectedFailures);
        EXPECT_EQ(codec().parameterTexts(), main);
        EXPECT_EQ(codec().parametersM2Texts(), secondImage);
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_EQ(board->parameters, pattern(64, 1));
        EXPECT_EQ(workflow->state().writeStatus, ScreenStatus::Initial);
    }

    // A one-engine board takes no second image.
    storeModel(1);
    workflow = std::make_unique<BoardConfigurationOrchestratorBloc>(ControlBoardInfo::fromHex(hexOf(board->statusBlock)),
                                                                    QStringLiteral("12.2"), link(), deviceId());
    // A new workflow has an empty working copy, so the one-engine board has to be read before an
    // entry can be measured against it.
    workflow->requestConfiguration();
    settle();
    load = makeLoad();
    // In the loop this text was refused only because of its model. Here the model matches and the
    // main image fits, so the second image alone is the reason.
    loadEntry(storeEntry(QStringLiteral("two engines"), good));
    EXPECT_EQ(load->state().status, ScreenStatus::Failure);
    EXPECT_FALSE(codec().parametersM2Texts());
    EXPECT_EQ(board->parameters, pattern(64, 1));
}

// A failed write is the workflow's failure, not the load machine's. The load machine returns to
// Initial without a failed signal, since the write status already reports it and the user would
// otherwise see the same error twice.
TEST_P(SaveLoadTest, AFailedWriteGoesBackToTheListAndTheSummaryReportsIt)
{
    const qint64 id = storeEntry(QStringLiteral("Saved"), savedText(pattern(64, 5), pattern(32, 6)));
    load = makeLoad();
    QSignalSpy left(load.get(), &LoadConfigurationBloc::popUntil);
    failNext("set_parameters");
    loadEntry(id);
    EXPECT_EQ(workflow->state().writeStatus, ScreenStatus::Failure);
    EXPECT_EQ(left.count(), 0) << "a failed write stays on the list";
    EXPECT_EQ(load->state().status, ScreenStatus::Initial);
    EXPECT_EQ(load->state().loadingId, -1);
    EXPECT_EQ(loadFailuresShown, 0) << "not shown twice";
    // The entry goes into the working copy before the write starts, and a failed write does not
    // roll it back.
    EXPECT_EQ(codec().parameterTexts(), hexOf(pattern(64, 5))) << "the working copy keeps the entry";

    // The scripted failure covered one command only, so the same entry now goes through. It also
    // shows that the machine accepts a new load after a failed write.
    loadEntry(id); // tried again
    EXPECT_EQ(load->state().status, ScreenStatus::Success);
    EXPECT_EQ(board->parameters, pattern(64, 5));
}

TEST_P(SaveLoadTest, ATapAsksFirstAndLoadsOneEntryAtATime)
{
    const qint64 first = storeEntry(QStringLiteral("First"), savedText(pattern(64, 5), pattern(32, 6)));
    storeEntry(QStringLiteral("Second"), savedText(pattern(64, 7), pattern(32, 8)));
    load = makeLoad();
    load->list()->start();
    ASSERT_TRUE(waitForList());
    ASSERT_EQ(listedNames().size(), 2);
    // The row is looked up by name, so the test does not depend on how the list sorts the two
    // entries.
    const int firstRow = int(listedNames().indexOf("First"));

    // The overlay's dialog, answered as scripted.
    std::optional<bool> answer;
    QStringList asked;
    // The request source is a singleton that outlives this test. Using a local object as context
    // ends the connection with the test, so the lambda is not called later with dangling
    // references to its locals.
    QObject context;
    QObject::connect(&OverlayRequests::instance(), &OverlayRequests::confirmRequested, &context, [&](ConfirmRequest *r) {
        asked.append(QStringList{r->property("title").toString(), r->property("content").toString(),
                                 r->property("confirmText").toString(), r->property("cancelText").toString()}
                         .join(" | "));
        // The answer is queued, so it arrives after the request has been fully raised, as a user's
        // would. An empty `answer` is sent as an invalid QVariant, which stands for a dialog
        // closed without a choice.
        QMetaObject::invokeMethod(r, [r, &answer] { r->answer(answer ? QVariant(*answer) : QVariant()); }, Qt::QueuedConnection);
    });

    // An explicit no and a dialog closed without an answer must both count as a refusal.
    for (const std::optional<bool> refusal : {std::optional<bool>(false), std::optional<bool>()}) {
        answer = refusal;
        const qsizetype before = asked.size();
        load->choose(firstRow); // the entry is read and checked first
        ASSERT_TRUE(TestEnv::waitUntil([&] { return asked.size() > before; }));
        deliverQueued();
        EXPECT_EQ(load->state().status, ScreenStatus::Initial);
        // These two reads come from SetUp, as the records are not cleared here. Nothing was added
        // after them.
        EXPECT_EQ(commands(), (QStringList{"get_parameters", "get_parametersM2"})) << "the board is left alone";
    }
    ASSERT_EQ(asked.size(), 2);
    // It names what is written where: the entry, and the board with its
    // model, by the name the summary gives it (the model's list at the status
    // block's index).
    ASSERT_TRUE(workflow->state().hasBoardModel());
    const QString model = workflow->state().boardModel->settings().models().at(workflow->state().boardInfo->modelIndex);
    // The arguments of the question are listed in alphabetical order. The board is named by its
    // device id, and the model by its entry in the model list instead of the saved entry's own
    // model name.
    EXPECT_EQ(asked.first(), "T:miscellaneous.dialogs.confirm.title | "
                             "T:features.control_boards_configuration.presentation.screens.load.dialogs.confirm.write_configuration"
                             "{address=Via Po 3,board=" + deviceId() + ",model=" + model + ",name=First}"
                             " | T:miscellaneous.buttons.write | T:miscellaneous.buttons.cancel");

    answer = true;
    load->choose(firstRow);
    // Waits until the first entry is really loading; a tap before that would not test the lock.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return load->state().loadingId == first; }));
    // With exactly two rows, 1 - firstRow is the other one.
    load->choose(1 - firstRow); // ignored while the first loads
    ASSERT_TRUE(TestEnv::waitUntil([&] { return load->state().status == ScreenStatus::Success; }));
    settle();
    // Two refusals and one yes make three questions. The tap on the second entry did not even open
    // a dialog, and the board below holds the first entry's bytes.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(board->parameters, pattern(64, 5));
}

// A saved configuration that cannot fit the board is refused where it is
// chosen: at the tap, before any question, with the refusal a confirmed load
// would meet; one that fits is asked about.
TEST_P(SaveLoadTest, AnEntryThatCannotFitIsRefusedAtTheTapBeforeAnyQuestion)
{
    struct Case {
        const char *name;
        QString configuration;
        bool fits;
    };
    // The first row is well-formed JSON with one item where the board has 64; the second cannot be
    // parsed at all. The last row is the control that shows the check does not refuse everything.
    const Case cases[] = {
        {"a one-byte image", R"({"parameters":["0a"],"parametersM2":null})", false},
        {"cut short", R"({"parameters":["0a",)", false},
        {"a shorter second image", savedText(pattern(64, 5), pattern(31, 6)), false},
        {"the board's sizes", savedText(pattern(64, 5), pattern(32, 6)), true},
    };
    for (const Case &c : cases)
        storeEntry(QString::fromLatin1(c.name), c.configuration);
    load = makeLoad();
    load->list()->start();
    ASSERT_TRUE(waitForList());
    int asked = 0;
    QObject context;
    QObject::connect(&OverlayRequests::instance(), &OverlayRequests::confirmRequested, &context, [&](ConfirmRequest *r) {
        ++asked;
        // The answer is a plain no, so the fitting entry gets its question but is not written, and
        // all cases can share the same expectations about the board.
        QMetaObject::invokeMethod(r, [r] { r->answer(QVariant(false)); }, Qt::QueuedConnection);
    });
    int expectedFailures = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int askedBefore = asked;
        board->log.clear();
        relay.delivered.clear();
        load->choose(int(listedNames().indexOf(QString::fromLatin1(c.name)))); // read and checked first
        // A tap ends in one of two ways: a question is raised, or the machine stops loading with a
        // refusal. Waiting for either keeps the loop the same for both kinds of case.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return load->runningHandlers() == 0 && (asked > askedBefore || !load->state().isLoading()); }));
        if (c.fits) {
            // The wait above can also end before the question has been raised, so a fitting entry
            // waits for it explicitly.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return asked > askedBefore; }));
        }
        // Delivers the queued no; until then the machine still awaits its answer and would not be
        // back at Initial.
        deliverQueued();
        EXPECT_EQ(asked, askedBefore + (c.fits ? 1 : 0));
        EXPECT_EQ(load->state().status, c.fits ? ScreenStatus::Initial : ScreenStatus::Failure);
        // The expected count grows only for a refused entry. Declining the question is the user's
        // choice and must not be shown as a failure.
        EXPECT_EQ(loadFailuresShown, c.fits ? expectedFailures : ++expectedFailures);
        if (!c.fits) {
            ASSERT_TRUE(load->state().exception);
            EXPECT_EQ(load->state().errorText(), "T:failures.invalid_saved_configuration");
        }
        EXPECT_EQ(load->state().loadingId, -1) << "the list works again";
        EXPECT_TRUE(commands().isEmpty()) << "the board is left alone";
        EXPECT_EQ(codec().parameterTexts(), hexOf(pattern(64, 1)));
    }
}

TEST_P(SaveLoadTest, ALoadScreenGoneWhileTheEntryIsReadChangesNothing)
{
    const qint64 id = storeEntry(QStringLiteral("Saved"), savedText(pattern(64, 5), pattern(32, 6)));
    load = makeLoad();
    // The machine now owns its own end: release() keeps the fixture from deleting it a second
    // time, and the QPointer turns null once it is gone. As `load` is empty from here on, settle()
    // waits for the workflow only.
    QPointer<LoadConfigurationBloc> gone(load.release());
    // The page goes as soon as the machine shows it is loading, before the
    // database can answer (it may answer at once when its worker is quick).
    QObject::connect(gone.data(), &StateMachineBase::stateChanged, gone.data(), [&gone] {
        // Deletion is asked for while the load handler is still running, so it must wait until the
        // machine is idle; deleting at once would pull the object from under its own handler.
        if (gone->state().isLoading())
            gone->disposeWhenIdle();
    });
    gone->load(id);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Qt holds back deferred deletions until control returns to the proper event loop level,
        // so they are sent explicitly here; otherwise the wait could run out with the object still
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    }));
    // Gives a write that was started by mistake the time to reach the board, so the checks below
    // would notice it.
    settle();
    EXPECT_EQ(codec().parameterTexts(), hexOf(pattern(64, 1)));
    EXPECT_EQ(board->parameters, pattern(64, 1));
    EXPECT_EQ(workflow->state().writeStatus, ScreenStatus::Initial);
}

// Every SaveLoadTest case runs once over Bluetooth and once over the internet link, so
// expectations in this suite have to hold for both.
INSTANTIATE_TEST_SUITE_P(BothLinks, SaveLoadTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkParamName);

// Checks the rule by itself, without board, database or screens. The codec has three main items
// and one second item, and only their counts matter: the values need not match.
TEST(SavedConfigurationFit, ChecksEveryItemAndTheLengthOfEachImage)
{
    HexConfigurationCodec codec;
    codec.initialize(QStringList{"00", "11", "22"}, QStringList{"aa"});
    // Turns the refusal into false. Only this exception type is caught, so any other error still
    // fails the test instead of passing for a refusal.
    const auto fits = [&](std::optional<QStringList> main, std::optional<QStringList> second) {
        try {
            SavedConfiguration::checkFits({std::move(main), std::move(second)}, codec);
            return true;
        } catch (const InvalidSavedConfigurationFailure &) {
            return false;
        }
    };
    // Hex digits are accepted in either case.
    EXPECT_TRUE(fits(QStringList{"0A", "ff", "00"}, QStringList{"01"}));
    EXPECT_TRUE(fits(QStringList{"0a", "ff", "00"}, std::nullopt));
    // The main image is required even when the second one would fit.
    EXPECT_FALSE(fits(std::nullopt, QStringList{"01"}));
    EXPECT_FALSE(fits(QStringList{"0a", "ff"}, std::nullopt));
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "00", "00"}, std::nullopt));
    // This item and the two below are two characters long, so a length check alone would pass
    // them, and a lenient number parser may accept a blank or a sign. Both characters have to be
    // hex digits.
    EXPECT_FALSE(fits(QStringList{"0a", "ff", " 0"}, std::nullopt));
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "0x"}, std::nullopt));
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "+0"}, std::nullopt));
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "00"}, QStringList{"01", "02"}));
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "00"}, QStringList{"g1"}));
    // Dropping the second image turns the codec into that of a one-engine board. The pair accepted
    // at the start is now refused.
    codec.clearParametersM2();
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "00"}, QStringList{"01"})) << "a board without a second engine";
    EXPECT_FALSE(fits(QStringList{"0a", "ff", "00"}, QStringList{})) << "not even an empty one";
    // Nothing was read into this codec, so an empty main image would match its length of zero. It
    // still has to be refused, or an entry could be loaded before the board's sizes are known.
    HexConfigurationCodec unread;
    EXPECT_THROW(SavedConfiguration::checkFits({QStringList{}, std::nullopt}, unread), InvalidSavedConfigurationFailure)
        << "nothing read from the board";
}

} // namespace
