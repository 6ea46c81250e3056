// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "features/sync/presentation/bloc/sync_bloc.h"
#include "platform/connectivity/connectivity_checker.h"
#include "kit/kit_test_support.h"
#include "services/sync_service/sync_service.h"
#include "services/user_service.h"
#include "support/page_routes.h"
#include "support/state_recorder.h"

#include <QCoroFuture>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using S = ScreenStatus::Status;

/// A signed-in user without the cloud option: nothing is uploaded.
class LocalOnlyUser : public UserService {
public:
    // Has no suspension point, so the task is already complete when the caller awaits it.
    QCoro::Task<User> findMe() override
    {
        co_return User(1, QStringLiteral("Ada"), QStringLiteral("Rossi"), QStringLiteral("ada@example.com"), {}, {},
                       Role::technician, false);
    }
};

/// Answers once the test opens its gate.
class GatedConnectivity : public ConnectivityChecker {
public:
    // Opened by the test, which keeps its own handle on the checker after handing it to the
    // container.
    Gate gate;
    // Suspends on the gate, then reports wifi. A machine still listening at that point would be
    // told it is online, so a run count of zero afterwards can't be put down to an offline answer.
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override
    {
        auto opened = gate.future();
        co_await std::move(opened);
        co_return QList<ConnectivityKind>{ConnectivityKind::wifi};
    }
};

/// The start-up screen's machine with a synchronisation whose first step is
/// counted, may fail and may be held.
class SyncBlocTest : public ::testing::Test {
protected:
    ScopedServiceContainer container;
    // Shared with the container: a test scripts the answer and reads the call count on the same
    // object the machine asks.
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    /// Set before the machine first checks: the checker in the scripted one's place.
    std::shared_ptr<ConnectivityChecker> otherConnectivity;
    // Counts starts of the first step. It goes up before the hold and the failure, so held and
    // failed runs count too.
    int runs = 0;
    // Read after the hold has opened, so the value at that moment decides how a held run ends.
    bool failing = false;
    // Null lets the first step pass without waiting. It is looked at when the step starts, so a
    // gate set later holds only the next run.
    std::unique_ptr<Gate> hold;

    // Registers factories, not instances. They read the fixture when the container calls them,
    // which is why a test body can still choose the connectivity checker.
    SyncBlocTest()
    {
        SyncService::Operations ops;
        auto step = []() -> QCoro::Task<void> { co_return; };
        // The coroutine reaches the fixture through the closure's captured pointer, also after it
        // resumes, so the closure has to outlive a held run. The service's own copy of the
        // operations provides for that.
        ops.pullMemoryTypes = [this]() -> QCoro::Task<void> {
            ++runs;
            if (hold) {
                auto opened = hold->future();
                co_await std::move(opened);
            }
            if (failing)
                throw std::runtime_error("backend down");
        };
        // These steps succeed at once, so the outcome and length of a run depend on the memory
        // types step alone.
        ops.pullRemotes = ops.pullControlBoardModels = ops.pullMemories = ops.pullControlBoardEntries = step;
        ops.uploadMemories = ops.uploadControlBoardEntries = ops.checkFirmwareOrphans = step;
        // Captured by value because the local operations are gone when the constructor returns,
        // before the factory runs.
        container->registerLazySingleton<SyncService>([ops] { return std::make_unique<SyncService>(ops); });
        container->registerLazySingleton<UserService>([] { return std::make_unique<LocalOnlyUser>(); });
        // The return type is spelled out because the two branches return pointers to different
        // types, which a lambda can't deduce.
        container->registerLazySingleton<ConnectivityChecker>([this]() -> std::shared_ptr<ConnectivityChecker> {
            if (otherConnectivity)
                return otherConnectivity;
            return connectivity;
        });
    }
};

TEST_F(SyncBlocTest, OfflineOrAFailedCheckGoesOnWithoutSynchronising)
{
    // Two ways to have no connection: a check that answers "none" and a check that fails. The run
    // count is never reset, so zero has to hold over both passes.
    for (bool checkFails : {false, true}) {
        connectivity->kinds = {ConnectivityKind::none};
        connectivity->fail = checkFails;
        SyncBloc bloc;
        // Recorders are attached before open() so that the first change is caught, and declared
        // after the machine so that they are destroyed before it.
        StateRecorder states(bloc);
        RouteRecorder routes(bloc);
        bloc.open();
        ASSERT_TRUE(states.waitForStatus(S::Success));
        EXPECT_TRUE(states.last().offline);
        EXPECT_EQ(routes.steps(), QStringList{"replaceAll HomeRoute"}) << "the home screen replaces the whole stack";
        EXPECT_EQ(states.statuses(), QList<S>{S::Success}) << "no loading: nothing runs";
        EXPECT_EQ(runs, 0);
    }
}

TEST_F(SyncBlocTest, FailureThenRetryRunsTheWholeSynchronisationAgain)
{
    failing = true;
    SyncBloc bloc;
    StateRecorder states(bloc);
    RouteRecorder routes(bloc);
    bloc.open();
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    EXPECT_EQ(states.last().exception->className(), "UnknownFailure");
    EXPECT_EQ(states.failures(), 1);
    EXPECT_TRUE(routes.steps().isEmpty()) << "a failure stays for the retry";

    failing = false;
    // Set only after the first run has failed. It keeps the second run in Loading, so the second
    // press really meets a running synchronisation.
    hold = std::make_unique<Gate>();
    bloc.retry();
    bloc.retry(); // a second press while it runs starts nothing
    ASSERT_TRUE(states.waitForStatus(S::Loading));
    hold->open();
    ASSERT_TRUE(states.waitForStatus(S::Success));
    EXPECT_FALSE(states.last().offline);
    EXPECT_EQ(states.statuses(), (QList<S>{S::Loading, S::Failure, S::Loading, S::Success}));
    // One run from open() and one from the first retry; a second press that started work would
    // make it 3.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(connectivity->calls, 1) << "a retry checks no connection";
    EXPECT_EQ(routes.steps(), QStringList{"replaceAll HomeRoute"});
}

// After a failure the way on is the same: the home screen, over what is stored.
TEST_F(SyncBlocTest, GoingOnAfterAFailureOpensTheHomeScreen)
{
    failing = true;
    SyncBloc bloc;
    StateRecorder states(bloc);
    RouteRecorder routes(bloc);
    bloc.open();
    ASSERT_TRUE(states.waitForStatus(S::Failure));
    // The route is checked straight after the call with no waiting, so the request for the home
    // screen has to be made inside it.
    bloc.continueInBackground();
    EXPECT_EQ(routes.steps(), QStringList{"replaceAll HomeRoute"});
    EXPECT_EQ(runs, 1) << "nothing runs again";
}

TEST_F(SyncBlocTest, GoingOnWhileItRunsOpensTheHomeScreenAtOnce)
{
    hold = std::make_unique<Gate>();
    SyncBloc bloc;
    StateRecorder states(bloc);
    RouteRecorder routes(bloc);
    bloc.open();
    ASSERT_TRUE(states.waitForStatus(S::Loading));
    bloc.continueInBackground();
    EXPECT_EQ(routes.steps(), QStringList{"replaceAll HomeRoute"}) << "without waiting for the synchronisation";
    // Going on only navigates. The machine keeps following the run and still reaches Success once
    // the gate opens.
    EXPECT_EQ(states.last().status, S::Loading);
    hold->open();
    ASSERT_TRUE(states.waitForStatus(S::Success));
    EXPECT_EQ(runs, 1);
}

TEST_F(SyncBlocTest, GoneBeforeTheCheckAnswersStartsNothing)
{
    auto gated = std::make_shared<GatedConnectivity>();
    otherConnectivity = gated;
    // Allocated with new because disposeWhenIdle() takes over the deletion; a local or a smart
    // pointer would delete it a second time.
    auto *bloc = new SyncBloc;
    StateRecorder states(*bloc);
    bloc->open();
    bloc->disposeWhenIdle();
    // Turns null when the machine is destroyed, which is how the test learns of the deletion. The
    // raw pointer must not be used from then on; the recorder's own list still can be.
    QPointer<StateMachineBase> guard(bloc);
    gated->gate.open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(states.size(), 0);
}

} // namespace
