// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memory/memory_fixture.h"

#include "features/memory_configuration/presentation/cubit/memory_list_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_setup_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_type_selector_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_add_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_edit_cubit.h"

#include <QQmlComponent>
#include <QQmlEngine>

/// The working copy of the memory and the small state machines around it.
using WorkingCopyTest = MemoryWorkflowTest;

// Covers how a working copy begins, how it is emptied, and what it holds after initialize() fails.
TEST_F(WorkingCopyTest, InitializeMakesANewMemoryOfTheDefaultTypeAndResetDropsIt)
{
    MemoryConfigurationUtils &utils = workingCopy();
    // The first argument is the address, left out here, and the second the name. The size comes
    // from the copy's own default of 30, and the type with that size is looked up in the local
    // database.
    run(utils.initialize(std::nullopt, QStringLiteral("Garage")));
    ASSERT_TRUE(utils.memory());
    const Memory &memory = *utils.memory();
    // Without an id the memory exists only in the working copy; initialize() stores nothing.
    EXPECT_FALSE(memory.id());
    EXPECT_EQ(memory.name(), QStringLiteral("Garage"));
    EXPECT_FALSE(memory.address());
    EXPECT_EQ(memory.memoryType().size(), 30);
    EXPECT_EQ(memory.memoryType().id(), typeIds.value(30));
    EXPECT_EQ(memory.user().id(), userId);
    // The list of remotes is absent, which is not the same as an empty list. Code that reads it
    // has to allow for that, as the merge test does with its second row.
    EXPECT_FALSE(memory.remotes());
    EXPECT_FALSE(memory.isBlocked() || memory.isDeleted());

    // Both flags are raised so that the reset can show the difference: it lowers the lock flag and
    // leaves the other one standing.
    utils.setLockStatusChanged(true);
    utils.setHasAddedRemotes(true);
    utils.reset();
    EXPECT_FALSE(utils.memory());
    EXPECT_FALSE(utils.isLockStatusChanged());
    EXPECT_TRUE(utils.hasAddedRemotes()) << "set afresh by the next merge";

    // No memory type of the default size stored: the failure reaches the
    // caller and the working copy stays as it was.
    const Memory kept = newMemory(120, {});
    utils.setMemory(kept);
    MemoryConfigurationUtils unknownSize(45);
    unknownSize.setMemory(kept);
    // Written as try and catch because the message is checked as well as the type. Any other
    // exception leaves the test body and fails it.
    try {
        run(unknownSize.initialize(QStringLiteral("Via Po 2"), QStringLiteral("Gate")));
        ADD_FAILURE() << "no memory type of size 45 is stored";
    } catch (const DbNotFoundFailure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("Memory type with size 45 not found in local database."));
    }
    // "Garage" is the name from newMemory(), not the "Gate" passed to initialize(), so the failed
    // call replaced nothing.
    EXPECT_EQ(unknownSize.memory()->name(), QStringLiteral("Garage"));
}

// Found remotes go to the front in the order found, followed by the remotes already there, without
// those whose code was found again. Details missing from a found remote come from the one stored
// under the same code.
TEST_F(WorkingCopyTest, FoundRemotesAreMergedInFrontCompletedFromTheStoredOnes)
{
    // A remote stored earlier with a name and a second button.
    Remote storedRemote(std::nullopt, QStringLiteral("Gate left"), QStringLiteral("500"), std::nullopt,
                        RemoteType::physical, QList<RemoteButton>{button(1, 2), button(2, 3)}, {}, {});
    const Memory holder = newMemory(30, QList<Remote>{storedRemote});
    // The remote reaches the database as part of a memory; the merge later finds it by its code
    // 500, although this memory is not the working copy.
    run(service<MemoryService>().create(holder));

    struct Case {
        const char *name;
        std::optional<QList<Remote>> before;
        QList<Remote> found;
        QStringList after;
        bool added;
    };
    // In the last row the memory holds 1, 3, 9 and the search brings 3, 500. The old 3 gives way
    // to the found one, so the result is 3, 500, 1, 9.
    const Case cases[] = {
        {"nothing found", QList<Remote>{physicalRemote(QStringLiteral("1"), {})}, {}, {QStringLiteral("1")}, false},
        {"no remote list yet", std::nullopt, {physicalRemote(QStringLiteral("2"), {button(1, 1)})}, {QStringLiteral("2")}, true},
        {"a found code already in the memory replaces it, in front",
         QList<Remote>{physicalRemote(QStringLiteral("1"), {}), physicalRemote(QStringLiteral("3"), {button(4, 4)}),
                       virtualRemote(QStringLiteral("9"))},
         {physicalRemote(QStringLiteral("3"), {button(1, 1)}), physicalRemote(QStringLiteral("500"), {button(1, 1)})},
         {QStringLiteral("3"), QStringLiteral("500"), QStringLiteral("1"), QStringLiteral("9")}, true},
    };
    for (const Case &c : cases) {
        workingCopy().setMemory(newMemory(30, c.before.value_or(QList<Remote>())).copyWith({.remotes = c.before}));
        RemotesAddCubit cubit;
        // The cubit has no memory of its own; through the orchestrator it reads and replaces that
        // workflow's working copy.
        cubit.setBloc(orchestrator.get());
        QList<ScreenStatus::Status> statuses;
        QObject::connect(&cubit, &StateMachineBase::stateChanged, &cubit, [&] { statuses.append(cubit.state().status); });
        run(cubit.saveRemotes(c.found));
        EXPECT_EQ(statuses, (QList<ScreenStatus::Status>{ScreenStatus::Loading, ScreenStatus::Success})) << c.name;
        ASSERT_TRUE(workingCopy().memory()->remotes()) << c.name;
        EXPECT_EQ(codesOf(*workingCopy().memory()->remotes()), c.after) << c.name;
        // Each merge sets this flag anew. Finding nothing is still a Success, but leaves the flag
        // false.
        EXPECT_EQ(workingCopy().hasAddedRemotes(), c.added) << c.name;
    }
    // The working copy still holds the result of the last row, so index 0 is code 3 and index 1 is
    // code 500.
    const QList<Remote> merged = *workingCopy().memory()->remotes();
    // The entry in the memory had button 4 on channel 4. It is not carried over, as that entry is
    // replaced and not combined with the found one.
    EXPECT_EQ(merged.at(0).remoteButtons(), (QList<RemoteButton>{button(1, 1)})) << "the found remote's buttons";
    EXPECT_EQ(merged.at(1).name(), QStringLiteral("Gate left")) << "completed from the stored remote";
    EXPECT_TRUE(merged.at(1).id());
    // Buttons are matched by their order number. Button 1 was found on channel 1 and wins over the
    // stored channel 2; button 2 was not found and is filled in from the stored remote.
    EXPECT_EQ(merged.at(1).remoteButtons(), (QList<RemoteButton>{button(1, 1), button(2, 3)}));

    // Nothing to merge into.
    workingCopy().reset();
    RemotesAddCubit cubit;
    cubit.setBloc(orchestrator.get());
    run(cubit.saveRemotes({physicalRemote(QStringLiteral("4"), {})}));
    EXPECT_EQ(cubit.state().status, ScreenStatus::Failure);
}

// The code alone decides which remote is replaced. Code 2 appears twice on purpose, to show that
// the first match changes and the second keeps its button.
TEST_F(WorkingCopyTest, EditPutsTheRemoteBackByCode)
{
    workingCopy().setMemory(newMemory(30, {physicalRemote(QStringLiteral("1"), {}), physicalRemote(QStringLiteral("2"), {}),
                                           physicalRemote(QStringLiteral("2"), {button(1, 1)})}));
    RemotesEditCubit cubit;
    cubit.setBloc(orchestrator.get());
    QSignalSpy changed(&cubit, &StateMachineBase::stateChanged);
    cubit.save(physicalRemote(QStringLiteral("2"), {button(3, 3)}).copyWith({.name = QStringLiteral("Renamed")}));
    // This copy of the list also serves as the reference for the unknown code below.
    const QList<Remote> remotes = *workingCopy().memory()->remotes();
    EXPECT_EQ(remotes.at(1).name(), QStringLiteral("Renamed")) << "the first with that code";
    EXPECT_EQ(remotes.at(2).remoteButtons(), (QList<RemoteButton>{button(1, 1)}));
    cubit.save(physicalRemote(QStringLiteral("404"), {}));
    EXPECT_EQ(*workingCopy().memory()->remotes(), remotes) << "an unknown code changes nothing";
    // Neither save emits a state of the cubit, so a page cannot rely on stateChanged to learn that
    // an edit was made.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(WorkingCopyTest, ListCubitLoadsAStoredMemoryOrLeavesTheWorkingCopyEmpty)
{
    const qint64 id = run(service<MemoryService>().create(newMemory(120, {physicalRemote(QStringLiteral("8"), {button(1, 1)})})));
    // Another memory is put in first. The load must replace it, visible in the size going from 30
    // to 120, and the failed load must not leave anything behind.
    workingCopy().setMemory(newMemory(30, {}));
    MemoryListCubit cubit;
    cubit.setBloc(orchestrator.get());
    run(cubit.loadMemory(id));
    EXPECT_EQ(cubit.state().status, ScreenStatus::Success);
    ASSERT_TRUE(workingCopy().memory());
    EXPECT_EQ(workingCopy().memory()->id(), id);
    EXPECT_EQ(workingCopy().memory()->memoryType().size(), 120);
    EXPECT_EQ(codesOf(*workingCopy().memory()->remotes()), QStringList{QStringLiteral("8")});

    // No memory has this id. The copy ends up empty instead of keeping the one just loaded, so a
    // page cannot go on editing the wrong memory after a failure.
    run(cubit.loadMemory(id + 100));
    EXPECT_EQ(cubit.state().status, ScreenStatus::Failure);
    EXPECT_EQ(cubit.state().exception->toString(), "failures.db_not_found");
    EXPECT_FALSE(workingCopy().memory());
}

TEST_F(WorkingCopyTest, SetupCubitCreatesVirtualRemotesWithoutTouchingTheWorkingCopy)
{
    data.virtualRemotes = {DataBackend::remote(QStringLiteral("v-1"), QStringLiteral("900001"), {}, QStringLiteral("virtual")),
                           DataBackend::remote(QStringLiteral("v-2"), QStringLiteral("900002"), {}, QStringLiteral("virtual"))};
    workingCopy().setMemory(newMemory(30, {physicalRemote(QStringLiteral("1"), {})}));
    MemorySetupCubit cubit;
    cubit.setBloc(orchestrator.get());
    // The returned list is the copy's remotes followed by the new virtual ones. The caller gets
    // this list while the copy keeps its single remote.
    const QList<Remote> result = run(cubit.createVirtuals(2));
    EXPECT_EQ(cubit.state().status, ScreenStatus::Success);
    EXPECT_EQ(codesOf(result), (QStringList{QStringLiteral("1"), QStringLiteral("900001"), QStringLiteral("900002")}));
    EXPECT_EQ(result.at(1).type(), RemoteType::virtualRemote);
    EXPECT_EQ(codesOf(*workingCopy().memory()->remotes()), QStringList{QStringLiteral("1")});

    harness.backend.setFault("POST", QStringLiteral("/remotes/create-virtual"), {.status = 500});
    // On a failure the result is empty, without even the remote already in the copy, so a caller
    // must check the status before using the list.
    EXPECT_TRUE(run(cubit.createVirtuals(1)).isEmpty());
    EXPECT_EQ(cubit.state().status, ScreenStatus::Failure);
    EXPECT_EQ(codesOf(*workingCopy().memory()->remotes()), QStringList{QStringLiteral("1")});
}

TEST_F(WorkingCopyTest, TypeSelectorListsEveryTypeSmallestFirst)
{
    MemoryTypeSelectorCubit cubit;
    const QList<MemoryType> types = run(cubit.findAll());
    EXPECT_EQ(cubit.state().status, ScreenStatus::Success);
    QList<qint64> sizes;
    for (const MemoryType &t : types)
        sizes.append(t.size());
    // The order is part of the contract: ascending by size, whatever order the database returns.
    EXPECT_EQ(sizes, (QList<qint64>{30, 120, 250, 1000}));
}

TEST_F(WorkingCopyTest, EachWorkflowStartsWithAnEmptyCopyOfItsOwn)
{
    MemoryConfigurationUtils fresh;
    EXPECT_FALSE(fresh.memory());
    EXPECT_FALSE(fresh.isLockStatusChanged() || fresh.hasAddedRemotes());
    EXPECT_EQ(fresh.defaultMemoryTypeSize(), 30);

    auto &bloc = open(ConnectionType::bluetooth);
    QSignalSpy changed(&bloc, &MemoryConfigurationOrchestratorBloc::workingCopyChanged);
    // The shared handle keeps the first copy alive after the orchestrator has moved on to a new
    // one, which the last step needs.
    const std::shared_ptr<MemoryConfigurationUtils> first = bloc.workingCopyHandle();
    first->setMemory(newMemory(30, {}));
    first->setLockStatusChanged(true);
    first->setHasAddedRemotes(true);
    // One signal for each of the three setters.
    EXPECT_EQ(changed.count(), 3) << "the workflow tells its pages of each change of its copy";
    // Replacing the copy raises the count from 3 to 4, one signal in all, even though the flag for
    // added remotes is carried over to the new copy.
    bloc.startWorkingCopy();
    EXPECT_NE(bloc.workingCopyHandle(), first);
    EXPECT_FALSE(bloc.workingCopy().memory());
    EXPECT_FALSE(bloc.workingCopy().isLockStatusChanged());
    EXPECT_TRUE(bloc.workingCopy().hasAddedRemotes()) << "set afresh by the next merge";
    EXPECT_EQ(changed.count(), 4);
    // Changing the old copy must stay silent, otherwise pages would refresh for a workflow that
    // has ended. The count remains 4.
    first->setMemory(std::nullopt);
    EXPECT_EQ(changed.count(), 4) << "the old copy is no longer the workflow's";
}

TEST_F(WorkingCopyTest, QmlSeesTheOrchestratorState)
{
    auto &bloc = open(ConnectionType::bluetooth);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // Every binding first asks whether bloc is set, because the object is created before it gets
    // one. The fallback of -2 for the capacity differs from any value expected afterwards.
    component.setData("import QtQml\nimport OrvApp\nQtObject {\n"
                      "  property var bloc\n"
                      "  property bool listening: bloc ? bloc.state.addRemoteStatus === ScreenStatus.Loading : false\n"
                      "  property int capacity: bloc ? bloc.state.eeTypeValue : -2\n"
                      "  property bool failedSave: bloc ? bloc.state.errorOperation === MemoryOperation.SaveMemoryConfiguration : false\n"
                      "}\n",
                      QUrl(QStringLiteral("file:///harness/MemoryTest.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    object->setProperty("bloc", QVariant::fromValue<QObject *>(&bloc));
    // -1 is how QML sees a capacity not yet fetched. It differs from the -2 used without a bloc,
    // so the binding has really been evaluated again.
    EXPECT_EQ(object->property("capacity").toInt(), -1);
    // The call returns with the failure already in the state, and the binding on errorOperation
    // has followed by the next line.
    bloc.saveWorkingCopy(QString()); // no memory: fails at once
    EXPECT_TRUE(object->property("failedSave").toBool());
}

TEST_F(WorkingCopyTest, PageDeclaresTheOrchestratorWithItsCreationValues)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The orchestrator is the root object here, so its creation values are set from QML, with the
    // link given as text and turned into the enum.
    component.setData("import QtQml\nimport OrvApp\nMemoryConfigurationOrchestratorBloc {\n"
                      "  deviceId: \"gw-77\"; connectionType: \"internet\"; isConnected: true\n"
                      "}\n",
                      QUrl(QStringLiteral("file:///harness/OrchestratorTest.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *bloc = qobject_cast<MemoryConfigurationOrchestratorBloc *>(object.get());
    ASSERT_TRUE(bloc);
    EXPECT_EQ(bloc->state(), MemoryConfigurationOrchestratorState::initial(QStringLiteral("gw-77"), ConnectionType::internet, true));

    // Once the workflow has started the creation values stay.
    bloc->resetFoundRemotes();
    // resetFoundRemotes() was the first call on the workflow and fixed its state. Device and link
    // given later are ignored, so a page cannot switch the device under a running workflow.
    bloc->setDeviceId(QStringLiteral("other"));
    bloc->setConnectionType(QStringLiteral("bluetooth"));
    EXPECT_EQ(bloc->state().deviceId, QStringLiteral("gw-77"));
    EXPECT_EQ(bloc->state().connectionType, ConnectionType::internet);
}
