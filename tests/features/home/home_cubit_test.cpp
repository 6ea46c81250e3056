// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "features/home/presentation/cubit/home_cubit.h"
#include "platform/connectivity/connectivity_checker.h"
#include "kit/kit_test_support.h"
#include "support/page_routes.h"
#include "support/state_recorder.h"

#include <gtest/gtest.h>

namespace {

/// The home screen's choices with a scripted connectivity (no Bluetooth
/// service in the container: the adapter state is unknown).
class HomeCubitTest : public ::testing::Test {
protected:
    ScopedServiceContainer container;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    // The fake is registered before a test body runs, so the cubits built there find it. The
    // fixture keeps its own shared pointer, through which a test scripts the answers and reads the
    // number of checks.
    HomeCubitTest() { container->registerShared<ConnectivityChecker>(connectivity); }
};

TEST_F(HomeCubitTest, InternetChoiceChecksTheConnectionEveryTime)
{
    struct Case {
        const char *name;
        QList<ConnectivityKind> kinds;
        bool checkFails;
        ScreenStatus::Status status;
        QString destination;
    };
    // The last case leaves wifi in place and makes the check itself fail, so its failure cannot
    // come from the kind of connection.
    const std::vector<Case> cases = {
        {"online", {ConnectivityKind::wifi}, false, ScreenStatus::Success, "ControlBoardsDiscoveryInternetRoute"},
        {"offline", {ConnectivityKind::none}, false, ScreenStatus::Failure, ""},
        {"check fails", {ConnectivityKind::wifi}, true, ScreenStatus::Failure, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HomeCubit cubit;
        StateRecorder states(cubit);
        RouteRecorder routes(cubit);
        connectivity->kinds = c.kinds;
        connectivity->fail = c.checkFails;
        // The fake belongs to the fixture and outlives the loop's cases. Without this reset the
        // second case would count 4 calls where 2 are expected.
        connectivity->calls = 0;
        cubit.chooseInternet();
        ASSERT_TRUE(states.waitFor([](const HomeState &s) { return !s.isLoading(); }));
        EXPECT_EQ(states.last().status, c.status);
        EXPECT_EQ(states.last().destination, c.destination);
        // A link that is there opens its discovery page; a missing one opens nothing.
        const QStringList opened =
            c.destination.isEmpty() ? QStringList{} : QStringList{"navigate " + c.destination};
        EXPECT_EQ(routes.steps(), opened);
        if (c.status == ScreenStatus::Failure) {
            // Fatal, because the lines below dereference the exception.
            ASSERT_TRUE(states.last().exception);
            EXPECT_EQ(states.last().exception->className(), QStringLiteral("InternetNotAvailableWarning"));
            EXPECT_TRUE(states.last().isWarning());
            EXPECT_EQ(states.failures(), 1);
        }
        // Pressed again: checked again, and told again.
        cubit.chooseInternet();
        // A press records two states, loading and then the outcome, so two presses make four. The
        // second outcome has the same status as the first, and the count tells them apart.
        ASSERT_TRUE(states.waitForCount(4));
        EXPECT_EQ(connectivity->calls, 2);
        EXPECT_EQ(states.last().status, c.status);
        // A repeated failure is recorded again rather than merged with the first: one after the
        // first press, two after the second, none when the connection is there.
        EXPECT_EQ(states.failures(), c.status == ScreenStatus::Failure ? 2 : 0);
        EXPECT_EQ(routes.steps(), opened + opened) << "each press that goes through opens the page again";
        for (const QVariantMap &args : routes.args())
            EXPECT_TRUE(args.isEmpty());
    }
}

TEST_F(HomeCubitTest, BluetoothChoiceWithoutAKnownAdapterWarns)
{
    // While this is in scope, a translated text comes out as T: and its key, so the error text
    // below is compared by key and not by a language's wording.
    ScopedMarkingTranslator keys;
    HomeCubit cubit;
    StateRecorder states(cubit);
    RouteRecorder routes(cubit);
    cubit.chooseBluetooth();
    ASSERT_TRUE(states.waitForStatus(ScreenStatus::Failure));
    EXPECT_TRUE(routes.steps().isEmpty()) << "a warning opens nothing";
    EXPECT_EQ(states.last().exception->className(), QStringLiteral("BluetoothNotAvailableWarning"));
    EXPECT_TRUE(states.last().isWarning());
    EXPECT_EQ(states.last().errorText(),
              QStringLiteral("T:features.home.presentation.screens.home.toasts.warning.bluetooth_not_available"));
}

} // namespace
