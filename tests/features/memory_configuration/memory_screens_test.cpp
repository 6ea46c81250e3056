// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory workflow's screens through the real application in the sandbox
// world: remotes pressed near a simulated board, the import behind the
// memory password, the remotes summary and editor, virtual remotes, the
// setup and the summary with its write-back.
#include "navigation/busy_screens.h"
#include "features/memory_configuration/presentation/cubit/memory_summary_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_add_cubit.h"
#include "features/memory_configuration/memory_screen_fixture.h"
#include "platform/connectivity/connectivity_checker.h"

namespace {

using MemoryScreens = MemoryScreensTest;

// A new memory can't move on until a remote has been found, and neither next nor back works while
// the page listens. The test therefore walks the page in order: empty, listening, stopped.
// Starting and stopping must stay paired around the presses, because the next button is enabled
// again only after the stop.
TEST_F(MemoryScreens, NewMemoryCollectsPressedRemotesNewestFirstUntilStopped)
{
    openWorkflow();
    SimulatedBoard &board = *world.memoryOnlyBoard;

    ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.create"));
    ASSERT_TRUE(app->waitForRoute(kInfo));
    ASSERT_TRUE(app->click("memoryConfigurationInfo.next"));
    EXPECT_EQ(app->fieldError("memoryConfigurationInfo.name"),
              "T:miscellaneous.validations.required{field=T:models.memory.name}");
    EXPECT_EQ(app->currentRoute(), kInfo) << "an invalid form opens nothing";
    ASSERT_TRUE(app->type("memoryConfigurationInfo.name", "Garage"));
    ASSERT_TRUE(app->click("memoryConfigurationInfo.next"));
    ASSERT_TRUE(app->waitForRoute(kAdd));
    // The working copy is the draft that the pages share. The name typed on the info page must
    // already be in it when the add page opens, and the address left empty must arrive as no value
    // rather than as an empty string.
    ASSERT_TRUE(workingCopy().memory());
    EXPECT_EQ(workingCopy().memory()->name(), "Garage");
    EXPECT_FALSE(workingCopy().memory()->address()) << "a blank address is none";

    EXPECT_EQ(text("foundRemotesCount"), "0");
    EXPECT_TRUE(app->find("memoryConfigurationRemotesAdd.import")) << "a new memory on a reachable receiver";
    EXPECT_FALSE(enabled("memoryConfigurationRemotesAdd.next")) << "a new memory needs a remote";

    startListening(board);
    EXPECT_EQ(text("memoryConfigurationRemotesAdd.add"), "T:features.memory_configuration.presentation.screens.remotes.add.button.add_remotes.stop");
    EXPECT_FALSE(enabled("memoryConfigurationRemotesAdd.import"));
    // The two presses are told apart by their order. 1193046 comes first and 4660 second, so the
    // row for 4660 must have the smaller y, while the working copy checked at the end keeps them
    // in the order they were pressed.
    press(board, 1193046);
    press(board, 4660, 2);
    EXPECT_EQ(text("foundRemotesCount"), "2");
    EXPECT_LT(rowY("memoryConfigurationRemotesAdd.row.4660"), rowY("memoryConfigurationRemotesAdd.row.1193046"))
        << "the newest remote is on top";
    // A found remote has no name yet: its code is said to be one, not shown bare.
    const QStringList shown = app->visibleTexts();
    EXPECT_TRUE(shown.contains("T:features.memory_configuration.presentation.widgets.remote_card.text.code{code=4660}"))
        << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.contains("4660"));
    EXPECT_FALSE(shown.contains("1193046"));
    EXPECT_FALSE(enabled("memoryConfigurationRemotesAdd.next")) << "not while listening";
    ASSERT_TRUE(clickBack());
    // Settling first gives a wrongly accepted back press time to change the route. Without it the
    // check below could pass simply because the navigation had not happened yet.
    app->settle();
    EXPECT_EQ(app->currentRoute(), kAdd) << "back does nothing while listening";

    stopListening(board);
    EXPECT_EQ(text("memoryConfigurationRemotesAdd.add"), "T:features.memory_configuration.presentation.screens.remotes.add.button.add_remotes.start");
    ASSERT_TRUE(enabled("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    // The order here is the reverse of the one on screen: the list shows the newest remote on top,
    // but the draft appends, so the first remote pressed stays first.
    EXPECT_EQ(workingCodes(), (QStringList{"1193046", "4660"}));
    EXPECT_TRUE(workingCopy().hasAddedRemotes());
    EXPECT_TRUE(app->toasts().isEmpty()) << app->toasts().join(", ").toStdString();
}

// The same add page follows other rules for a stored memory: there is no import, and next is
// enabled with nothing found. The pressed code, 4660, is one the memory already holds, so the page
// answers with a warning and the draft keeps its two remotes.
TEST_F(MemoryScreens, StoredMemoryWarnsOfARemoteItHoldsAndLeavesWithoutNewRemotes)
{
    openWorkflow(SandboxWorld::kGateBoard);
    pickStoredMemory();
    ASSERT_TRUE(app->waitForRoute(kAdd));
    EXPECT_FALSE(app->find("memoryConfigurationRemotesAdd.import")) << "no import for a stored memory";
    ASSERT_TRUE(workingCopy().memory());
    EXPECT_EQ(workingCopy().memory()->name(), "Condominium Via Po");

    SimulatedBoard &board = *world.gateBoard;
    startListening(board);
    world.pressRemote(board, 4660);
    // A duplicate leaves the found count at 0, so the count can't show that the press was handled.
    // The warning is the sign to wait for, and the count is read after it.
    ASSERT_TRUE(app->waitForToast("T:warnings.remote_already_linked"));
    app->dismissToasts(); // they cover the app bar
    EXPECT_EQ(text("foundRemotesCount"), "0");
    stopListening(board);
    EXPECT_TRUE(enabled("memoryConfigurationRemotesAdd.next")) << "a stored memory may go on without new remotes";
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    EXPECT_EQ(workingCodes().size(), 2) << "the memory's remotes unchanged";
    EXPECT_FALSE(workingCopy().hasAddedRemotes());
}

// The import runs twice on one page: once given up at the password sheet, once completed. The
// board's memory type, password and stored remote are set before the workflow opens, so the pages
// find them in place from the start.
TEST_F(MemoryScreens, ImportAsksTheMemoryPasswordAndShowsItsProgress)
{
    SimulatedBoard &board = *world.memoryOnlyBoard;
    board.eeType = QByteArray::fromHex("010101"); // 30 slots, version 6: a password to type
    board.memoryPassword = QByteArrayLiteral("A1b2C3");
    board.storeRemote(1, 777, 0x40, 0x00, 1);
    openWorkflow();
    createMemory("Imported");

    // Dismissed: the import fails with "Wrong password".
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.import"));
    typePin("zzzzzz");
    ASSERT_TRUE(app->waitForItem("sheetError")) << "a wrong entry keeps the sheet open";
    // A wrong password does not end the attempt by itself, since the sheet stays open for another
    // try. Closing the sheet is what makes the import fail, and that failure brings the toast
    // waited for next.
    dismissPin();
    ASSERT_TRUE(app->waitForToast("T:failures.password_verification_failed"));
    // The import button is disabled while the page is occupied, so its return to enabled marks the
    // end of the failed attempt. The count and the board's log are read after that point.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return enabled("memoryConfigurationRemotesAdd.import"); }));
    EXPECT_EQ(text("foundRemotesCount"), "0");
    EXPECT_EQ(board.count(QStringLiteral("write eeRead")), 0) << "no slot read";
    app->dismissToasts();

    // The right password: every slot read, the progress on the button.
    QStringList progress;
    bool busyWhileReading = true;
    // The cast gives null if the cubit on show is not the one of the add page. The assertion then
    // stops the test before the pointer is used.
    auto *add = qobject_cast<RemotesAddCubit *>(machine());
    ASSERT_NE(add, nullptr);
    // A state change may leave the progress text as it was, so a text is kept only when it differs
    // from the last one. That makes the number of entries predictable. Busy is checked at each
    // kept step, and one step without it turns the flag false for good. Having the page as context
    // object ends the connection when the page is destroyed.
    QObject::connect(add, &StateMachineBase::stateChanged, app->page(), [&] {
        const QString shown = add->state().importProgressText();
        if (!shown.isEmpty() && (progress.isEmpty() || progress.last() != shown)) {
            progress << shown;
            busyWhileReading = busyWhileReading && BusyScreens::instance().isBusy();
        }
    });
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.import"));
    typePin("A1b2C3");
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("foundRemotesCount") == "2"; }));
    // Finding both remotes and finishing the import are separate conditions. The checks on the
    // last progress text, the busy flag and the button's label need the import to be over, not
    // just the count to be right.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return !add->state().importing; }));
    EXPECT_EQ(progress.value(0), "0/30") << "the size is known before the first slot";
    // Calling value() with an index outside the list gives an empty string, so an import that
    // reported no progress fails these comparisons instead of reading past the end.
    EXPECT_EQ(progress.value(progress.size() - 1), "30/30");
    // The texts run from 0/30 to 30/30 with each step seen once: 30 slots plus the starting value
    // make 31.
    EXPECT_EQ(progress.size(), 31);
    EXPECT_TRUE(busyWhileReading) << "the page is busy while it reads";
    EXPECT_FALSE(BusyScreens::instance().isBusy());
    EXPECT_TRUE(app->waitForItem("memoryConfigurationRemotesAdd.row.5592405"));
    EXPECT_TRUE(app->waitForItem("memoryConfigurationRemotesAdd.row.777"));
    EXPECT_EQ(text("memoryConfigurationRemotesAdd.import"),
              "T:features.memory_configuration.presentation.screens.remotes.add.button.import_remotes");
    EXPECT_TRUE(AppDriver::waitUntil([&] { return board.isIdle(); }));
}

// One set of three remotes is carried through an edit that is saved, an edit that is abandoned and
// a deletion. Each part builds on the draft left by the one before, so the parts can't be
// reordered without changing the expected values.
TEST_F(MemoryScreens, RemotesSummaryEditsARemoteThroughTheChannelChooserAndDeletesASelection)
{
    openWorkflow();
    SimulatedBoard &board = *world.memoryOnlyBoard;
    createMemory("Garage");
    addRemotesAndGoOn(board, {{777, 1}, {4660, 1}, {31337, 1}});
    EXPECT_FALSE(app->find("memoryConfigurationRemotesSummary.full"));

    // Edit: the first button goes to channel 3, the name changes.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.row.777"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    // The route can be current before the remote's data is on the page. Waiting for the code to
    // appear makes sure that the channel read next belongs to 777.
    ASSERT_TRUE(app->waitUntil([&] { return text("memoryConfigurationRemotesEdit.code") == "777"; }));
    EXPECT_EQ(viewState("channelNumber").toInt(), 1);
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.button"));
    ASSERT_TRUE(app->waitForRoute("RemoteButtonAssociationRoute"));
    ASSERT_TRUE(app->click("channel3"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    // The choice made on the chooser page has to travel back to the editor. The editor's route
    // being current again does not prove that it has arrived, hence the second wait.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return viewState("channelNumber").toInt() == 3; }));
    ASSERT_TRUE(app->type("memoryConfigurationRemotesEdit.name", ""));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.save"));
    EXPECT_EQ(app->fieldError("memoryConfigurationRemotesEdit.name"),
              "T:miscellaneous.validations.required{field=T:models.remote.name}");
    // Saving with an empty name must leave the editor open. The chosen channel has to survive that
    // refusal too, because it is checked after the save that succeeds.
    EXPECT_EQ(app->currentRoute(), kEdit);
    ASSERT_TRUE(app->type("memoryConfigurationRemotesEdit.name", "Side gate"));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.save"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    // This copy is taken after the saved edit and serves twice: for finding 777 now, and as the
    // baseline that the abandoned edit of 4660 is compared with further down.
    const QList<Remote> remotes = workingCopy().memory()->remotes().value();
    const auto edited = std::find_if(remotes.begin(), remotes.end(), [](const Remote &r) { return r.code() == "777"; });
    ASSERT_NE(edited, remotes.end());
    EXPECT_EQ(edited->name(), "Side gate");
    // The button keeps its order, 1, and only its channel changes, from 1 to 3. Comparing the
    // whole list also shows that the edit added no second button.
    EXPECT_EQ(edited->remoteButtons(), (QList<RemoteButton>{RemoteButton(std::nullopt, 1, 3, {}, {})}));
    EXPECT_EQ(app->find("memoryConfigurationRemotesSummary.row.777")->property("title").toString(), "Side gate");

    // A changed channel left with back changes nothing.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.row.4660"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesEdit.button"));
    ASSERT_TRUE(app->waitForRoute("RemoteButtonAssociationRoute"));
    ASSERT_TRUE(app->click("channel4"));
    ASSERT_TRUE(app->waitForRoute(kEdit));
    ASSERT_TRUE(clickBack());
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    const QList<Remote> after = workingCopy().memory()->remotes().value();
    // This builds readable text for a failed comparison and decides nothing itself. Each remote
    // becomes its code followed by order/channel pairs, so the edited one reads 777:1/3. A remote
    // without a button list is written with nothing after the colon.
    const auto describe = [](const QList<Remote> &list) {
        QStringList out;
        for (const Remote &r : list) {
            QStringList b;
            for (const RemoteButton &x : r.remoteButtons().value_or(QList<RemoteButton>()))
                b << QStringLiteral("%1/%2").arg(x.order()).arg(x.channel());
            out << r.code() + QLatin1Char(':') + b.join(QLatin1Char(' '));
        }
        return out.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(after, remotes) << describe(after) << " | " << describe(remotes);

    // Delete: nothing ticked only leaves selection mode; a cancelled
    // confirmation keeps everything; a confirmed one deletes the ticked remote.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.delete"));
    // The delete button's effect depends on the state of the page. Outside selection mode it
    // enters that mode, inside it with nothing ticked it leaves, and with a row ticked it asks for
    // confirmation.
    ASSERT_TRUE(viewState("selectionMode").toBool());
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.delete"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return !viewState("selectionMode").toBool(); }));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.delete"));
    // In selection mode a click on a row ticks it. The same click outside that mode opened the
    // editor earlier in this test.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.row.4660"));
    EXPECT_EQ(viewState("selectedCount").toInt(), 1);
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.delete"));
    confirm(false);
    EXPECT_EQ(workingCodes().size(), 3);
    // The row is not ticked again after the cancelled confirmation. The second confirmation can
    // appear only because the selection outlived the first one.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.delete"));
    confirm(true);
    ASSERT_TRUE(AppDriver::waitUntil([&] { return workingCodes().size() == 2; }));
    EXPECT_FALSE(workingCodes().contains("4660"));
    EXPECT_FALSE(viewState("selectionMode").toBool());

    // Back: the add page no longer lists the deleted remote as found.
    ASSERT_TRUE(clickBack());
    ASSERT_TRUE(app->waitForRoute(kAdd));
    // Three remotes were found and one was deleted on the next page, which leaves 2. The found
    // list must follow the draft, or going forward again could bring the deleted remote back.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("foundRemotesCount") == "2"; }));
    EXPECT_FALSE(app->find("memoryConfigurationRemotesAdd.row.4660"));
}

// Virtual remotes are created through the server and then linked over the board one at a time,
// starting with the last one created. Each successful link takes the remote out of the draft, so
// the count on the page tells how many are still to do.
TEST_F(MemoryScreens, VirtualRemotesAreCreatedAndLinkedIntoTheReceiverLastFirst)
{
    openWorkflow(SandboxWorld::kGateBoard);
    SimulatedBoard &board = *world.gateBoard;
    pickStoredMemory();
    ASSERT_TRUE(app->waitForRoute(kAdd));
    addRemotesAndGoOn(board, {{777, 1}});
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));
    ASSERT_TRUE(app->find("memoryConfigurationSetup.link")) << "a stored memory that got remotes, over Bluetooth";

    ASSERT_TRUE(app->click("memoryConfigurationSetup.addVirtual"));
    ASSERT_TRUE(app->waitForItem("addVirtualRemotesDialog.count"));
    // The stored memory brings two remotes and the test adds 777, which makes three. The dialog
    // offers what is left of the 30 slots: 30 - 3 = 27.
    EXPECT_EQ(text("addVirtualRemotesDialog.count"), "27") << "30 slots, 3 remotes";
    ASSERT_TRUE(app->type("addVirtualRemotesDialog.count", "2"));
    ASSERT_TRUE(app->click("addVirtualRemotesDialog.insert"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return viewState("virtualCount").toInt() == 2; }));
    EXPECT_EQ(requests("POST", "/remotes/create-virtual"), 1);
    // Both remotes come from one request. Skipping the first three codes leaves just the new ones,
    // in the order they were created, which is the reverse of the order on the link page.
    EXPECT_EQ(workingCodes().mid(3), (QStringList{"8000001", "8000002"}));

    ASSERT_TRUE(app->click("memoryConfigurationSetup.link"));
    ASSERT_TRUE(app->waitForRoute(kLink));
    EXPECT_EQ(text("memoryConfigurationRemotesLinkVirtual.count"), "2");
    EXPECT_LT(rowY("memoryConfigurationRemotesLinkVirtual.row.8000002"), rowY("memoryConfigurationRemotesLinkVirtual.row.8000001"));

    // A refused link changes nothing.
    board.scriptAnswers(QStringLiteral("rcSubstitution"), {SimAnswer::nack});
    // The refused attempt must leave 8000002 first in line. The next start then sends the same
    // code again rather than moving on to 8000001.
    ASSERT_TRUE(app->click("memoryConfigurationRemotesLinkVirtual.start"));
    ASSERT_TRUE(app->waitForToast("T:failures.bluetooth_operation"));
    EXPECT_EQ(text("memoryConfigurationRemotesLinkVirtual.count"), "2");
    app->dismissToasts();

    ASSERT_TRUE(app->click("memoryConfigurationRemotesLinkVirtual.start"));
    ASSERT_TRUE(app->waitForToast(
        "T:features.memory_configuration.presentation.screens.remotes.link_virtual.toasts.success.remote_linked"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("memoryConfigurationRemotesLinkVirtual.count") == "1"; }));
    // The lower count alone does not mean that the page is ready. The start button has to be
    // enabled again before it is clicked, or the second remote would not be linked.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return enabled("memoryConfigurationRemotesLinkVirtual.start"); }));
    ASSERT_TRUE(app->click("memoryConfigurationRemotesLinkVirtual.start"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("memoryConfigurationRemotesLinkVirtual.count") == "0"; }));
    // The board records a code even when it refuses it, so three attempts give three entries:
    // 8000002 refused, 8000002 accepted, 8000001 accepted.
    EXPECT_EQ(board.linkedCodes, (QList<quint32>{8000002, 8000002, 8000001})) << "the refused code was sent again";
    EXPECT_FALSE(enabled("memoryConfigurationRemotesLinkVirtual.start"));
    // The draft held five remotes, three real and two virtual. With both virtual ones linked, the
    // three real ones remain.
    EXPECT_EQ(workingCodes().size(), 3) << "the linked remotes left the working copy";

    app->dismissToasts();
    ASSERT_TRUE(clickBack());
    ASSERT_TRUE(app->waitForRoute(kSetup));
    EXPECT_EQ(viewState("virtualCount").toInt(), 0);
    EXPECT_TRUE(AppDriver::waitUntil([&] { return board.isIdle(); }));
}

// The number of free slots steers this page: it follows from the chosen type and the remotes in
// the draft, and it sets the dialog's preset and upper limit. The test changes the type from 30 to
// 120 slots and back, so each later figure depends on the type chosen last.
TEST_F(MemoryScreens, SetupChoosesTheMemoryTypeAndLimitsTheVirtualRemotesDialog)
{
    openWorkflow();
    SimulatedBoard &board = *world.memoryOnlyBoard;
    createMemory("Garage");
    addRemotesAndGoOn(board, {{777, 1}, {4660, 1}});
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));
    EXPECT_FALSE(app->find("memoryConfigurationSetup.link")) << "never for a new memory";
    EXPECT_EQ(text("memoryConfigurationSetup.storage.used"), "T:models.memory.used_space 2");
    EXPECT_EQ(text("memoryConfigurationSetup.storage.free"), "T:models.memory.free_space 28");

    ASSERT_TRUE(app->waitForItem("memoryConfigurationSetup.memoryType.chip.120"));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.memoryType.chip.120"));
    // The chip changes the draft, and the free space is worked out from it. Waiting for the new
    // size first means that the text is read for 120 slots: 120 - 2 = 118.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return workingCopy().memory()->memoryType().size() == 120; }));
    EXPECT_EQ(text("memoryConfigurationSetup.storage.free"), "T:models.memory.free_space 118");
    EXPECT_TRUE(app->find("memoryConfigurationSetup.memoryType.chip.120")->property("selected").toBool());

    // The dialog: preset to the free slots, at least 1, at most that.
    ASSERT_TRUE(app->click("memoryConfigurationSetup.addVirtual"));
    ASSERT_TRUE(app->waitForItem("addVirtualRemotesDialog.count"));
    EXPECT_EQ(text("addVirtualRemotesDialog.count"), "118");
    struct Case {
        const char *typed;
        const char *error;
    };
    // Empty text and words give the same error as 0, because none of them is a number of at least
    // 1. 119 is one above the 118 free slots. 2.5 shows no error on the field, yet it does not
    // close the dialog either.
    for (const Case &c : {Case{"0", "T:validations.min{value=1}"}, Case{"", "T:validations.min{value=1}"},
                          Case{"many", "T:validations.min{value=1}"}, Case{"119", "T:validations.max{value=118}"},
                          Case{"2.5", ""}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(app->type("addVirtualRemotesDialog.count", c.typed));
        ASSERT_TRUE(app->click("addVirtualRemotesDialog.insert"));
        EXPECT_EQ(app->fieldError("addVirtualRemotesDialog.count"), c.error);
        EXPECT_TRUE(app->find("addVirtualRemotesDialog.count")) << "the dialog stays open";
    }
    ASSERT_TRUE(app->click("addVirtualRemotesDialog.cancel"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return !app->find("addVirtualRemotesDialog.count"); }));
    // The count covers the five refused entries as well as the cancel: none of them may reach the
    // server.
    EXPECT_EQ(requests("POST", "/remotes/create-virtual"), 0);

    // Offline: a warning, no dialog.
    app->connectivity().kinds = {ConnectivityKind::none};
    ASSERT_TRUE(app->click("memoryConfigurationSetup.addVirtual"));
    ASSERT_TRUE(app->waitForToast(
        "T:features.memory_configuration.presentation.screens.setup.confirm.warning.internet_not_available"));
    EXPECT_FALSE(app->find("addVirtualRemotesDialog.count"));
    // The connection has to come back before the dialog is used again below, because opening it
    // offline gives just the warning.
    app->connectivity().kinds = {ConnectivityKind::wifi};

    // Back to 30 slots and filled up: full, no more virtual remotes, next allowed.
    ASSERT_TRUE(app->click("memoryConfigurationSetup.memoryType.chip.30"));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.addVirtual"));
    ASSERT_TRUE(app->waitForItem("addVirtualRemotesDialog.count"));
    EXPECT_EQ(text("addVirtualRemotesDialog.count"), "28");
    // The preset is accepted as it stands. The two real remotes and 28 virtual ones fill the 30
    // slots exactly.
    ASSERT_TRUE(app->click("addVirtualRemotesDialog.insert"));
    ASSERT_TRUE(AppDriver::waitUntil([&] { return viewState("remoteCount").toInt() == 30; }));
    EXPECT_TRUE(app->find("memoryConfigurationSetup.fullWarning"));
    EXPECT_FALSE(enabled("memoryConfigurationSetup.addVirtual"));
    EXPECT_TRUE(enabled("memoryConfigurationSetup.next"));

    // Deleting a selection: the confirmation decides.
    ASSERT_TRUE(app->click("memoryConfigurationSetup.select"));
    EXPECT_FALSE(enabled("memoryConfigurationSetup.confirmDelete")) << "nothing ticked";
    ASSERT_TRUE(app->click("memoryConfigurationSetup.row.777"));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.confirmDelete"));
    confirm(false);
    EXPECT_EQ(viewState("remoteCount").toInt(), 30);
    EXPECT_TRUE(viewState("selectionMode").toBool()) << "a cancelled deletion keeps the selection";
    ASSERT_TRUE(app->click("memoryConfigurationSetup.confirmDelete"));
    confirm(true);
    ASSERT_TRUE(AppDriver::waitUntil([&] { return viewState("remoteCount").toInt() == 29; }));
    EXPECT_FALSE(workingCodes().contains("777"));
    EXPECT_FALSE(viewState("selectionMode").toBool());
}

// The lock choice and its password are first tried out on the form and then written to the board.
// The new password typed here and the device's current one, asked for on the PIN sheet, are
// different: the current one permits the write, and the new one is what the board holds
// afterwards.
TEST_F(MemoryScreens, SummaryLocksWithAPasswordAndWritesTheMemoryWithProgress)
{
    openWorkflow();
    SimulatedBoard &board = *world.memoryOnlyBoard;
    createMemory("Garage", "Via Roma 1");
    addRemotesAndGoOn(board, {{777, 1}, {4660, 3}});
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
    ASSERT_TRUE(app->waitForRoute(kSummary));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));
    EXPECT_EQ(text("memoryConfigurationSummary.write"), "T:miscellaneous.buttons.write_on_device");
    EXPECT_FALSE(app->find("memoryConfigurationSummary.password"));

    QQuickItem *lock = app->find("memoryConfigurationSummary.lock");
    ASSERT_NE(lock, nullptr);
    // The choice is made by raising the item's signal directly, without opening a list. Name and
    // argument type are looked up at run time, so both must match the item's own signal. The
    // checks below show what the values mean: 0 leaves the lock as it is, 1 locks and 2 unlocks.
    const auto choose = [&](int choice) {
        QMetaObject::invokeMethod(lock, "activated", Q_ARG(int, choice));
        QCoreApplication::processEvents();
    };
    choose(1);
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.password"));
    struct Case {
        const char *typed;
        const char *error;
    };
    // Each entry breaks one rule: nothing typed, five characters instead of six, then six with a
    // sign that is neither letter nor digit. Qwe789 meets them all and clears the error.
    for (const Case &c : {Case{"", "T:miscellaneous.validations.required{field=T:features.memory_configuration.presentation.screens.summary.form.password}"},
                          Case{"abc12", "T:miscellaneous.validations.equal_length{value=6}"},
                          Case{"abc12!", "T:miscellaneous.validations.alphanumeric"}, Case{"Qwe789", ""}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(app->type("memoryConfigurationSummary.password", c.typed));
        // The error is read after the field has lost the focus, without pressing the write button.
        app->leaveField();
        EXPECT_EQ(app->fieldError("memoryConfigurationSummary.password"), c.error);
    }
    EXPECT_TRUE(workingCopy().memory()->isBlocked());
    EXPECT_TRUE(workingCopy().isLockStatusChanged());

    // Unlock hides the field; choosing lock again brings an empty one.
    choose(2);
    ASSERT_TRUE(AppDriver::waitUntil([&] { return !app->find("memoryConfigurationSummary.password"); }));
    EXPECT_FALSE(workingCopy().memory()->isBlocked());
    choose(0);
    EXPECT_FALSE(workingCopy().isLockStatusChanged());
    choose(1);
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.password"));
    ASSERT_TRUE(app->type("memoryConfigurationSummary.password", "Qwe789"));

    // Write: the confirmation, the device's password on the PIN sheet, the
    // progress on the button, then back to the operation choice.
    QStringList progress;
    bool busyWhileWriting = true;
    auto *summary = qobject_cast<MemorySummaryCubit *>(machine());
    ASSERT_NE(summary, nullptr);
    // The window is the context object here, so the connection does not depend on the summary
    // page, which is gone once the write succeeds.
    QObject::connect(summary, &StateMachineBase::stateChanged, app->window(), [&] {
        const QString shown = summary->state().progressText();
        if (!shown.isEmpty() && (progress.isEmpty() || progress.last() != shown)) {
            progress << shown;
            busyWhileWriting = busyWhileWriting && BusyScreens::instance().isBusy();
        }
    });
    // The board takes its time over the third record: back is refused meanwhile.
    Gate third;
    // The first two records get the board's normal answer and the third waits for the gate. This
    // holds the write at a known point, long enough to try the back button.
    board.scriptAnswers(QStringLiteral("eeWrite"), {{}, {}, SimAnswer::heldUntil(third.future())});
    ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
    confirm(true);
    typePin("123456");
    // At 2/30 two records are done and the third is being held, so the back press is sure to fall
    // in the middle of the write.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return summary->state().progressText() == "2/30"; }));
    ASSERT_TRUE(clickBack());
    TestEnv::drainEvents();
    EXPECT_EQ(app->currentRoute(), kSummary) << "back is refused while the memory is written";
    // The gate must be opened before the toast is waited for, since the write can't finish while
    // the third answer is held back.
    third.open();
    ASSERT_TRUE(app->waitForToast("T:features.memory_configuration.presentation.screens.summary.toasts.success.memory_saved"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kChoice}));
    EXPECT_EQ(progress.value(0), "1/30");
    // The progress counts the memory's slots, not its remotes: it runs to 30 although the draft
    // holds two. Unlike the import, the first text seen here is 1/30.
    EXPECT_EQ(progress.value(progress.size() - 1), "30/30");
    EXPECT_TRUE(busyWhileWriting);
    EXPECT_FALSE(BusyScreens::instance().isBusy());

    EXPECT_EQ(boardCodes(board), (QList<quint32>{777, 4660}));
    EXPECT_EQ(board.memoryPassword, QByteArrayLiteral("Qwe789"));
    EXPECT_EQ(board.lock, 1);
    EXPECT_TRUE(AppDriver::waitUntil([&] { return board.isIdle(); }));
}

// Writing passes through several steps in order: the memory type is compared, the user confirms,
// and the device's password is asked for. The test stops it at the first step and then at the
// last, and no record may reach the board either time.
TEST_F(MemoryScreens, SummaryRefusesAnotherMemoryTypeAndAClosedPinSheetWritesNothing)
{
    SimulatedBoard &board = *world.doorBoard; // 120 slots
    openWorkflow(SandboxWorld::kDoorBoard);
    createMemory("Door");
    addRemotesAndGoOn(board, {{777, 1}});
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
    ASSERT_TRUE(app->waitForRoute(kSummary));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));

    ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
    // The draft still has the 30 slots a new memory starts with, while this board has 120. The
    // mismatch is reported before the confirmation would appear.
    ASSERT_TRUE(app->waitForToast("T:failures.different_memory_type"));
    EXPECT_FALSE(app->find("confirmButton")) << "nothing asked, nothing sent";
    app->dismissToasts();

    // The right type; the device's password is not typed.
    ASSERT_TRUE(clickBack());
    ASSERT_TRUE(app->waitForRoute(kSetup));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSetup.memoryType.chip.120"));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.memoryType.chip.120"));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
    ASSERT_TRUE(app->waitForRoute(kSummary));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));
    app->dismissToasts();
    ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
    confirm(true);
    dismissPin();
    ASSERT_TRUE(app->waitForToast("T:failures.password_verification_failed"));
    EXPECT_EQ(app->currentRoute(), kSummary);
    EXPECT_EQ(board.count(QStringLiteral("write eeWrite")), 0);
    EXPECT_TRUE(boardCodes(board).isEmpty());
    EXPECT_TRUE(enabled("memoryConfigurationSummary.write")) << "the page can be used again";
}

// What the summary offers depends on the type it reads from the board when it opens. The test
// changes the board's answer between attempts: an empty one leads to the retry view, and one for
// no memory turns the write button into a finish button.
TEST_F(MemoryScreens, SummaryWithoutAReceiverMemoryOnlyStoresAndARetryReadsTheTypeAgain)
{
    SimulatedBoard &board = *world.memoryOnlyBoard;
    openWorkflow();
    createMemory("Stored only");
    addRemotesAndGoOn(board, {{777, 1}});
    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));

    board.eeType = QByteArray();
    ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
    ASSERT_TRUE(app->waitForRoute(kSummary));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.retry"));
    EXPECT_EQ(text("retryText"), "T:failures.bluetooth_operation");

    board.eeType = QByteArray::fromHex("000000"); // no memory attached
    // The baseline is taken before the retry, so it covers both steps that follow: neither reading
    // the type again nor finishing may add a write.
    const int writesBefore = board.count(QStringLiteral("write"));
    ASSERT_TRUE(app->click("retryButton"));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));
    EXPECT_EQ(text("memoryConfigurationSummary.write"), "T:miscellaneous.buttons.finish");
    EXPECT_FALSE(app->find("memoryConfigurationSummary.lock"));
    ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
    ASSERT_TRUE(app->waitForToast("T:features.memory_configuration.presentation.screens.summary.toasts.success.memory_saved"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kChoice}));
    EXPECT_EQ(board.count(QStringLiteral("write")), writesBefore) << "nothing written to the device";
}

// One search field serves typed text and pressed remotes alike. A press near the board puts the
// code into the field, and the list is then filtered as if the code had been typed.
TEST_F(MemoryScreens, MemoryListSearchesByNameOrRemoteCodeAndFindsByAPressedRemote)
{
    openWorkflow(SandboxWorld::kGateBoard);
    ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.edit"));
    ASSERT_TRUE(app->waitForRoute(kList));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationList.row.1"));
    // The card's memory type is labelled and written as on every page, not
    // a bare "30" over "std".
    const QStringList card = app->visibleTexts();
    EXPECT_TRUE(card.contains("T:models.memory_type.size")) << card.join(" | ").toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("30 \u2022 T:models.memory_type.type.std"))) << card.join(" | ").toStdString();
    EXPECT_FALSE(card.contains("30"));
    EXPECT_FALSE(card.contains("std"));

    struct Case {
        const char *search;
        bool listed;
    };
    // Spaces around the text and its case don't matter, and 466 is enough to find a code such as
    // 4660. The percent sign and the underscore are wildcards in an SQL LIKE pattern, where they
    // would match the stored names; here they must count as plain characters and find nothing.
    for (const Case &c : {Case{"zzz", false}, Case{"  condominium ", true}, Case{"466", true}, Case{"%", false},
                          Case{"_", false}}) {
        SCOPED_TRACE(c.search);
        ASSERT_TRUE(app->type("memoryConfigurationList.search", c.search));
        ASSERT_TRUE(app->waitForItem(c.listed ? "memoryConfigurationList.row.1" : "emptyText"));
    }

    // By address as well: the field says "by name or address".
    ASSERT_TRUE(app->type("memoryConfigurationList.search", "Via Roma 3, Padova"));
    // Both conditions are needed: the first memory being listed shows that the address matched,
    // and the second being absent shows that the list was filtered and is not simply complete.
    ASSERT_TRUE(AppDriver::waitUntil([&] {
        const QStringList texts = app->visibleTexts();
        return texts.contains("Bakery Bianchi") && !texts.contains("Residence Aurora");
    }));

    // A remote pressed near the board becomes the search.
    ASSERT_TRUE(app->type("memoryConfigurationList.search", "zzz"));
    // The list is emptied first, so the row that appears after the press can only come from the
    // new search.
    ASSERT_TRUE(app->waitForItem("emptyText"));
    ASSERT_TRUE(app->click("memoryConfigurationList.findRemote"));
    SimulatedBoard &board = *world.gateBoard;
    // A press reaches the app as a notification from the board. Pressing before the notifications
    // are on would go unheard, and the wait for the code would fail.
    ASSERT_TRUE(AppDriver::waitUntil([&] { return board.notificationsOn(QStringLiteral("rcTransmission")); }));
    ASSERT_TRUE(clickBack());
    EXPECT_EQ(app->currentRoute(), kList) << "back waits for the remote search";
    world.pressRemote(board, 1193046);
    ASSERT_TRUE(AppDriver::waitUntil([&] { return text("memoryConfigurationList.search") == "1193046"; }));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationList.row.1"));
    EXPECT_TRUE(AppDriver::waitUntil([&] { return board.isIdle(); }));
}

// Over the internet connection the pages that need a board nearby drop out: there is no creating
// and no finding by a pressed remote. Picking a memory skips the add page too, so the stack goes
// straight from the list to the remotes.
TEST_F(MemoryScreens, OverTheRelayOnlyStoredMemoriesAreEditedAndThePickOpensTheRemotes)
{
    openWorkflow(SandboxWorld::kGateGateway, ConnectionType::internet);
    EXPECT_FALSE(app->find("memoryConfigurationOperationChoice.create"));
    ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.edit"));
    ASSERT_TRUE(app->waitForRoute(kList));
    EXPECT_FALSE(app->find("memoryConfigurationList.findRemote"));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationList.row.1"));
    ASSERT_TRUE(app->click("memoryConfigurationList.row.1"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", kChoice, kList, kRemotes}));
    EXPECT_EQ(workingCodes().size(), 2);
}

} // namespace
