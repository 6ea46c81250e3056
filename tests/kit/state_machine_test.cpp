// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/state_machine.h"
#include "support/test_env.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QPromise>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Drives the kit's state machines directly in C++ and checks which states come out, in what order,
// and when a machine may go away. Two small blocs supply the handlers: one suspends on timers, so
// events overlap in real time, and the other suspends on promises that the test finishes in the
// order it wants. Tests add events or emit states, wait until no handler is running, then compare
// the final state, the recorded history or signal counts. Handlers run up to their first
// suspension inside add(), which is why many checks follow it directly.
struct CounterState {
    int value = 0;
    QString note;
    bool operator==(const CounterState &) const = default;
};

struct Increment {
    int by = 1;
};
struct SlowSet {
    int value;
    std::chrono::milliseconds wait;
};

/// Handlers of SlowSet that have come back from their wait.
int g_slowSetsResumed = 0;
using CounterEvent = std::variant<Increment, SlowSet>;

class CounterBloc : public Bloc<CounterEvent, CounterState> {
public:
    CounterBloc()
        : Cubit(CounterState{})
    {
        // Never suspends, so its result is visible as soon as add() returns. The co_return is what
        // makes this lambda a coroutine. The new state has an empty note, replacing any "waiting"
        // left by a SlowSet.
        on<Increment>([](const Increment &e, Emitter<CounterState> &emit) -> QCoro::Task<void> {
            emit(CounterState{emit.state().value + e.by, {}});
            co_return;
        });
        // Both parameters are references used again after the wait, so the event and the emitter
        // have to stay alive until the coroutine ends, even if the bloc is deleted meanwhile.
        on<SlowSet>([](const SlowSet &e, Emitter<CounterState> &emit) -> QCoro::Task<void> {
            emit(CounterState{emit.state().value, QStringLiteral("waiting")});
            co_await QCoro::sleepFor(e.wait);
            // Counted before the emit, so the resume is recorded even when the emit no longer has
            // any effect.
            ++g_slowSetsResumed;
            emit(CounterState{e.value, QStringLiteral("done")});
        });
    }
};

TEST(StateMachine, WaitingHandlerDoesNotHoldBackLaterEvents)
{
    CounterBloc bloc;
    std::vector<CounterState> seen;
    QObject::connect(&bloc, &StateMachineBase::stateChanged, [&] { seen.push_back(bloc.state()); });

    bloc.add(SlowSet{100, 50ms});
    bloc.add(Increment{2});
    bloc.add(SlowSet{200, 20ms});
    EXPECT_EQ(bloc.state().value, 2); // the increment ran while both waits are pending
    EXPECT_EQ(bloc.runningHandlers(), 2);

    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
    EXPECT_EQ(bloc.state(), (CounterState{100, "done"}));
    // The shorter wait of the second SlowSet ended first.
    ASSERT_GE(seen.size(), 4u);
    // Five states are seen: {0, "waiting"}, {2, ""}, {2, "waiting"}, {200, "done"} after 20 ms and
    // {100, "done"} after 50 ms. The last but one therefore belongs to the second SlowSet.
    EXPECT_EQ(seen[seen.size() - 2], (CounterState{200, "done"}));
}

TEST(StateMachine, EqualStateIsNotPublished)
{
    Cubit<CounterState> cubit(CounterState{1, "a"});
    int changes = 0;
    QObject::connect(&cubit, &StateMachineBase::stateChanged, [&] { ++changes; });
    cubit.emitState(CounterState{1, "a"});
    EXPECT_EQ(changes, 0);
    cubit.emitState(CounterState{2, "a"});
    cubit.emitState(CounterState{2, "a"});
    EXPECT_EQ(changes, 1);
}

TEST(StateMachine, CloseStopsEmitsButNotRunningHandlers)
{
    CounterBloc bloc;
    bloc.add(SlowSet{5, 20ms});
    bloc.close();
    EXPECT_THROW(bloc.emitState(CounterState{9, {}}), std::logic_error);
    safeEmit<CounterState>(bloc, CounterState{9, {}}); // no effect, no error
    bloc.add(Increment{1});                             // dropped
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
    // "waiting" was emitted before close(). The handler still runs to its end, but its {5, "done"}
    // is discarded, as are the 9 and the increment.
    EXPECT_EQ(bloc.state(), (CounterState{0, "waiting"}));
}

TEST(StateMachine, DisposeWaitsForRunningHandlers)
{
    auto *bloc = new CounterBloc;
    // Becomes null when the bloc is destroyed, so the test can observe the deletion without
    // touching a dangling pointer.
    QPointer<StateMachineBase> guard(bloc);
    bloc->add(SlowSet{5, 30ms});
    bloc->disposeWhenIdle();
    TestEnv::drainEvents(); // a deletion already asked for would happen here
    EXPECT_FALSE(guard.isNull()); // still running: not deleted yet
    EXPECT_TRUE(guard->isClosed());
    // The bloc deletes itself once its 30 ms handler has ended; the test must not delete it as
    // well.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return guard.isNull(); }));
}

TEST(StateMachine, HandlerOutlivingItsStateMachineDoesNotTouchIt)
{
    // The counter is shared by the tests in this process, and earlier SlowSet handlers may have
    // raised it.
    g_slowSetsResumed = 0;
    auto *bloc = new CounterBloc;
    bloc->add(SlowSet{5, 20ms});
    delete bloc; // the handler resumes later and must find the emitter done
    ASSERT_TRUE(TestEnv::waitUntil([] { return g_slowSetsResumed == 1; }));
    TestEnv::drainEvents(); // and ends (the sanitizer watches it touch nothing)
}

} // namespace

namespace {

struct Gated {
    int value;
};
// The defaulted comparison includes the ScreenState base, so a change of status or exception alone
// already makes a different state.
struct GatedState : ScreenState {
    int value = 0;
    bool operator==(const GatedState &) const = default;
};

/// Each event waits on its own promise, so a test decides the order in which
/// handlers finish.
class PolicyBloc : public Bloc<std::variant<Gated>, GatedState> {
public:
    explicit PolicyBloc(EventPolicy policy)
        : Cubit(GatedState{})
    {
        on<Gated>(
            [this](const Gated &e, Emitter<GatedState> &emit) -> QCoro::Task<void> {
                GatedState loading = emit.state();
                loading.status = ScreenStatus::Loading;
                emit(loading);
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                // Stored before suspending, so right after add() the size of gates equals the
                // number of handlers started. This is also the last use of the captured bloc;
                // after the wait only the event and the emitter are used.
                gates.push_back(promise);
                auto wait = qCoro(promise->future()).waitForFinished();
                co_await std::move(wait);
                GatedState done;
                done.status = ScreenStatus::Success;
                done.value = e.value;
                emit(done);
            },
            policy);
    }
    std::vector<std::shared_ptr<QPromise<void>>> gates;
};

} // namespace

TEST(StateMachine, EventPolicyDecidesWhatARepeatedEventDoes)
{
    struct Case {
        EventPolicy policy;
        int handlersStarted;
        int finalValue; // second event finishes first, then the first one
    };
    // Concurrent: 2 lands, then 1 overwrites it. Droppable: the second event never starts, so
    // front and back are the same gate and 1 remains. Restartable: the second event supersedes the
    // first, whose late result is ignored, leaving 2.
    for (const Case c : {Case{EventPolicy::concurrent, 2, 1}, Case{EventPolicy::droppable, 1, 1},
                         Case{EventPolicy::restartable, 2, 2}}) {
        PolicyBloc bloc(c.policy);
        bloc.add(Gated{1});
        bloc.add(Gated{2});
        // Must be fatal: the next lines call back() and front(), which need a gate to exist.
        ASSERT_EQ(int(bloc.gates.size()), c.handlersStarted);
        bloc.gates.back()->finish();
        bloc.gates.front()->finish();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
        EXPECT_EQ(bloc.state().value, c.finalValue) << int(c.policy);
        // After the earlier one ended, a droppable event is taken again.
        bloc.add(Gated{3});
        EXPECT_EQ(int(bloc.gates.size()), c.handlersStarted + 1) << int(c.policy);
        bloc.gates.back()->finish();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
    }
}

TEST(StateMachine, FailedIsSignalledOncePerFailureObject)
{
    Cubit<GatedState> cubit(GatedState{});
    int failed = 0;
    QObject::connect(&cubit, &StateMachineBase::failed, [&] { ++failed; });
    GatedState s;
    s.status = ScreenStatus::Failure;
    s.exception = std::make_shared<UnknownFailure>(QStringLiteral("first"));
    cubit.emitState(s);
    s.value = 4; // another state, same failure object: not shown again
    cubit.emitState(s);
    EXPECT_EQ(failed, 1);
    // Same text but a new object, so it counts as a new failure: identity decides, not the
    // message.
    s.exception = std::make_shared<UnknownFailure>(QStringLiteral("first")); // raised again
    cubit.emitState(s);
    EXPECT_EQ(failed, 2);
    s.status = ScreenStatus::Loading;
    s.exception = std::make_shared<UnknownFailure>(QStringLiteral("kept"));
    cubit.emitState(s);
    EXPECT_EQ(failed, 2) << "only a failure status shows a failure";
}
