// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/detail_bloc.h"
#include "kit/edit_bloc.h"
#include "kit_test_support.h"
#include "support/state_recorder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Equality by value lets the tests compare the loaded data as a whole.
struct Item {
    int id = 0;
    QString name;
    bool operator==(const Item &) const = default;
};

QCoro::Task<Item> loaded(Item item) { co_return item; }
// raise() throws inside the coroutine, so the exception is stored in the task and comes out where
// the task is awaited.
QCoro::Task<Item> failing(FailurePtr failure)
{
    failure->raise();
    co_return Item{};
}
// The co_return is never reached, yet it makes the function a coroutine. Without it the exception
// would leave the call itself instead of the awaited task.
QCoro::Task<Item> plainError()
{
    throw std::runtime_error("disk unplugged");
    co_return Item{};
}

TEST(DetailBlocTest, ReloadAfterFailureEndsInSuccessKeepingTheEarlierException)
{
    DetailBloc<Item> bloc;
    StateRecorder states(bloc);
    const FailurePtr notFound = std::make_shared<DbNotFoundFailure>(QStringLiteral("no row 7"));

    bloc.request([notFound] { return failing(notFound); });
    // Each request adds two states, Loading and then the outcome, so sizes 2 and 4 mark the ends
    // of the first and second request.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 2; }));
    bloc.request([] { return loaded(Item{7, QStringLiteral("Gate")}); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 4; }));

    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(states.at(0).status, ScreenStatus::Loading);
    EXPECT_EQ(states.at(1).status, ScreenStatus::Failure);
    ASSERT_TRUE(states.at(1).exception);
    EXPECT_EQ(states.at(1).exception->className(), QStringLiteral("DbNotFoundFailure"));
    EXPECT_EQ(states.at(1).exception->message(), QStringLiteral("no row 7"));
    const FailurePtr failure = states.at(1).exception;
    // Nothing had been loaded before the failure, so there is no earlier data to keep.
    EXPECT_FALSE(states.at(1).data);
    EXPECT_EQ(states.at(2).status, ScreenStatus::Loading);
    // Compares shared pointers, hence identity: an equal copy of the failure would not pass.
    EXPECT_EQ(states.at(2).exception, failure) << "the same failure object, kept";
    EXPECT_EQ(states.at(3).status, ScreenStatus::Success);
    EXPECT_EQ(states.at(3).data, (Item{7, QStringLiteral("Gate")}));
    // Success does not clear the exception, so its presence alone does not mean failure; the
    // status decides.
    EXPECT_EQ(states.at(3).exception, failure);
}

TEST(DetailBlocTest, FailedReloadKeepsOldDataAndPlainErrorsBecomeUnknownFailure)
{
    DetailBloc<Item> bloc;
    StateRecorder states(bloc);
    bloc.request([] { return loaded(Item{1, QStringLiteral("A")}); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 2; }));
    bloc.request([] { return plainError(); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 4; }));

    const auto &last = states.at(3);
    EXPECT_EQ(last.status, ScreenStatus::Failure);
    // The failed reload leaves item 1 in the state, so a screen can go on showing it.
    EXPECT_EQ(last.data, (Item{1, QStringLiteral("A")}));
    ASSERT_TRUE(last.exception);
    EXPECT_EQ(last.exception->className(), QStringLiteral("UnknownFailure"));
    // An exception that is no failure of the app's own is wrapped, and its what() text becomes the
    // message.
    EXPECT_EQ(last.exception->message(), QStringLiteral("disk unplugged"));
}

TEST(DetailBlocTest, RequestsRunSideBySideAndTheLastCompletionDecides)
{
    DetailBloc<Item> bloc;
    StateRecorder states(bloc);
    Gate slowGate;
    auto slow = [&slowGate]() -> QCoro::Task<Item> {
        co_await slowGate.future();
        co_return Item{1, QStringLiteral("slow")};
    };
    // Started first but held at its gate, so the later request finishes before it.
    bloc.request(slow);
    bloc.request([] { return loaded(Item{2, QStringLiteral("fast")}); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.state().status == ScreenStatus::Success; }));
    EXPECT_EQ(bloc.state().data->name, QStringLiteral("fast"));

    slowGate.open();
    // Waits on the data, because the status is already Success from the fast request and would end
    // the wait at once.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.state().data->name == QStringLiteral("slow"); }));
    // loading (one: the second loading equals the first), success fast, success slow.
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states.at(0).status, ScreenStatus::Loading);
}

TEST(DetailBlocTest, ClosedWhileLoadingPublishesNothingMore)
{
    // Not owned by the test: disposeWhenIdle() deletes it once the held request has ended.
    auto *bloc = new DetailBloc<Item>;
    StateRecorder states(*bloc);
    Gate gate;
    bloc->request([&gate]() -> QCoro::Task<Item> {
        co_await gate.future();
        co_return Item{3, QStringLiteral("late")};
    });
    // Called while the loader is still suspended, so the machine has to stay alive until the gate
    // opens and the request has run out.
    bloc->disposeWhenIdle();
    QPointer<StateMachineBase> guard(bloc);
    gate.open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return guard.isNull(); }));
    // The one state is the Loading from before the closing; the item loaded late adds none.
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.at(0).status, ScreenStatus::Loading);
}

QCoro::Task<void> saved() { co_return; }
// Fails with a 409 whose response carries no content. As above, the co_return after the throw
// makes this a coroutine.
QCoro::Task<void> rejected()
{
    throw HttpClientError(HttpClientError::Kind::BadResponse, {}, HttpClientError::Response{409, {}},
                          QStringLiteral("409 on PUT /memories/4"));
    co_return;
}

TEST(EditBlocTest, SubmitPassesThroughLoadingToSuccessOrFailure)
{
    EditBloc bloc;
    StateRecorder states(bloc);
    bloc.submit([] { return rejected(); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states.at(0).status, ScreenStatus::Loading);
    EXPECT_EQ(states.at(1).status, ScreenStatus::Failure);
    ASSERT_TRUE(states.at(1).exception);
    // With nothing in the response to name a cause, the error ends up under the text key for
    // unknown failures.
    EXPECT_EQ(states.at(1).exception->toString(), QStringLiteral("failures.unknown"));
    EXPECT_EQ(bloc.state().status, ScreenStatus::Failure);

    const FailurePtr earlier = states.at(1).exception;
    bloc.submit([] { return saved(); });
    ASSERT_TRUE(TestEnv::waitUntil([&] { return states.size() == 4; }));
    EXPECT_EQ(states.at(2).status, ScreenStatus::Loading);
    // The second submit carries the earlier failure into Loading, so a view has to go by the
    // status and not by the exception.
    EXPECT_EQ(states.at(2).exception, earlier);
    EXPECT_EQ(states.at(3).status, ScreenStatus::Success);
    EXPECT_EQ(states.at(3).exception, earlier) << "copyWith keeps the exception it is not given";
    EXPECT_FALSE(bloc.state().isLoading());
}

} // namespace
