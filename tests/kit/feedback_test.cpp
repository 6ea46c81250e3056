// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "support/model_checks.h"
#include "kit/custom_toast.h"
#include "kit/kit_navigation.h"
#include "kit/overlay_requests.h"
#include "kit_test_support.h"
#include "qml_harness.h"
#include "services/app_service.h"
#include "support/test_env.h"

#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Checks the feedback shown over a screen: toasts, PIN requests, overlay requests and the menu
// that navigates between pages. Toasts live in a shared CustomToast, so the fixture empties it
// around each test and drives its timers with a hand-moved clock. FailureToast is exercised on
// that same list, with a marking translator revealing which key each text came from. The remaining
// tests count callbacks or read a fake navigator's call log, so both the number and the order of
// effects are checked.
ORV_DECLARE_CUSTOM_EXCEPTION(SampleWarning, "warnings.empty_memory", false)
ORV_DECLARE_CUSTOM_EXCEPTION(LoginInvalidCredentials, "failures.login_invalid_credentials", true)

struct ToastTest : ::testing::Test {
    // Declared before the overlay, so it is destroyed after the container holding the ToastClock
    // made from it.
    ManualClock clock;
    ScopedServiceContainer overlay{ScopedServiceContainer::OverCurrent{}};
    // The one shared instance, which outlives the fixture: a toast left in it would upset the
    // counts of the next test.
    CustomToast &toasts = CustomToast::instance();
    std::unique_ptr<QAbstractItemModelTester> checked;
    void SetUp() override
    {
        toasts.clear();
        // Has to be registered before the first show, so that the three seconds run on the manual
        // clock and not in real time.
        overlay->registerSingleton(std::make_unique<ToastClock>(ToastClock{clock}));
        checked = checkModel(&toasts);
    }
    void TearDown() override
    {
        // The model checker goes first, so the last clear happens with nothing watching the model.
        checked.reset();
        toasts.clear();
    }
};

TEST_F(ToastTest, EachToastHasItsOwnUuidAndClosesAfterThreeSeconds)
{
    const QString first = toasts.show(CustomToast::Info, QStringLiteral("Title"), QStringLiteral("Message"));
    clock.advance(1000ms);
    const QString second = toasts.show(CustomToast::Success, QStringLiteral("Saved"), QString());
    // The fixed 4 is the UUID version and [89ab] its variant; the id is expected in lower case and
    // without braces.
    static const QRegularExpression uuidV4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuidV4.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(toasts.count(), 2);

    // The clock now reads 2999 ms: the first toast has 1 ms left, the second, shown at 1000 ms,
    // has 1001 ms.
    clock.advance(1999ms);
    EXPECT_EQ(toasts.count(), 2);
    clock.advance(1ms); // first at 3 s
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.toasts().first().id, second);
    // Reaches 4000 ms, three seconds after the second toast was shown.
    clock.advance(1000ms);
    EXPECT_EQ(toasts.count(), 0);
}

TEST_F(ToastTest, PauseKeepsTheRemainingTimeAndSwipeDismissesAtOnce)
{
    const QString id = toasts.show(CustomToast::Error, QStringLiteral("E"), QStringLiteral("M"));
    clock.advance(1000ms);
    toasts.pause(id);
    // One second is used up before the pause, so 2000 ms remain; these ten seconds must not count,
    // and after resume it takes 1999 + 1 ms to close the toast.
    clock.advance(10000ms);
    EXPECT_EQ(toasts.count(), 1);
    toasts.resume(id);
    clock.advance(1999ms);
    EXPECT_EQ(toasts.count(), 1);
    clock.advance(1ms);
    EXPECT_EQ(toasts.count(), 0);

    const QString swiped = toasts.show(CustomToast::Error, QStringLiteral("E"), QStringLiteral("M"));
    toasts.dismiss(swiped);
    EXPECT_EQ(toasts.count(), 0);
    // Dismissing must also take the toast's timer off the clock, not just its row out of the list.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(ToastTest, FailureReportingRule)
{
    ScopedServiceContainer scoped;
    auto &container = ServiceContainer::instance();
    container.registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    // Lies over the scoped container and is declared after it, so it is removed first.
    ScopedMarkingTranslator tr;

    FailureToast::show(FailurePtr{});
    EXPECT_EQ(toasts.count(), 0) << "no exception, no toast";

    const LoginInvalidCredentials failure(QStringLiteral("Invalid credentials"));
    const SampleWarning warning(QStringLiteral("Memory is empty"));
    FailureToast::show(&failure);
    FailureToast::show(&warning);
    // Switched on between two reports of the same failure, so t[0] and t[2] differ only by the
    // debug switch.
    container.get<AppService>().setDebug(true);
    FailureToast::show(&failure);
    FailureToast::showSuccess(QStringLiteral("features.x.saved"));

    // Stops the test here on a wrong count, because the lines below index up to t[3].
    ASSERT_EQ(toasts.count(), 4);
    const auto &t = toasts.toasts();
    EXPECT_EQ(t[0].kind, CustomToast::Error);
    EXPECT_EQ(t[0].title, QStringLiteral("T:miscellaneous.toasts.error.title"));
    EXPECT_EQ(t[0].message, QStringLiteral("T:failures.login_invalid_credentials"));
    // The exception declared with false comes out as a warning, the one declared with true as an
    // error.
    EXPECT_EQ(t[1].kind, CustomToast::Warning);
    EXPECT_EQ(t[1].title, QStringLiteral("T:miscellaneous.toasts.warning.title"));
    EXPECT_EQ(t[1].message, QStringLiteral("T:warnings.empty_memory"));
    // With the debug switch on, the developer text (it has no translation, so the
    // marking translator shows that it was still looked up).
    EXPECT_EQ(t[2].message, QStringLiteral("T:LoginInvalidCredentials(message: Invalid credentials)"));
    EXPECT_EQ(t[3].kind, CustomToast::Success);
    EXPECT_EQ(t[3].title, QStringLiteral("T:miscellaneous.toasts.success.title"));
    EXPECT_EQ(t[3].message, QStringLiteral("T:features.x.saved"));
    toasts.clear();
}

TEST(PinSheetRequestTest, VerifiesExactlyAndRunsOneCallbackOnce)
{
    struct Case {
        const char *typed;
        bool matches;
    };
    // The PIN must match in case and length; a trailing space is not trimmed away, and an empty
    // entry does not match.
    const Case cases[] = {{"Ab12cD", true}, {"ab12cd", false}, {"Ab12c", false}, {"Ab12cD ", false}, {"", false}};
    for (const Case &c : cases) {
        // May live on the stack because finish is not called here: finish schedules the object's
        // deletion, which needs a heap object.
        PinSheetRequest request(QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("e"), QStringLiteral("Ab12cD"), {}, {});
        EXPECT_EQ(request.verify(QString::fromUtf8(c.typed)), c.matches) << c.typed;
    }

    int successes = 0, pops = 0;
    // Has no owner in the test; finish leads to its deletion, and the QPointer turns null once
    // that has happened.
    QPointer<PinSheetRequest> wrongThenRight = new PinSheetRequest(
        QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("e"), QStringLiteral("123456"), [&] { ++successes; },
        [&] { ++pops; });
    EXPECT_FALSE(wrongThenRight->verify(QStringLiteral("123457")));
    EXPECT_TRUE(wrongThenRight->verify(QStringLiteral("123456")));
    wrongThenRight->finish();
    // Still a valid call, as the deletion waits for the event loop; it must not run a callback
    // again.
    wrongThenRight->finish();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(pops, 0);

    QPointer<PinSheetRequest> abandoned = new PinSheetRequest(
        QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("e"), QStringLiteral("123456"), [&] { ++successes; },
        [&] { ++pops; });
    EXPECT_FALSE(abandoned->verify(QStringLiteral("000000")));
    // Finishing without a correct PIN runs the other callback, once; successes stays at 1 from the
    // request above.
    abandoned->finish();
    abandoned->finish();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(pops, 1);
    // A finished request has asked for its own deletion.
    TestEnv::drainEvents();
    EXPECT_TRUE(wrongThenRight.isNull());
    EXPECT_TRUE(abandoned.isNull());
}

TEST(OverlayRequestsTest, WithoutAnOverlayTheDialogAnswersNothingAndTheSheetCountsAsAbandoned)
{
    // A confirm view left registered by another test would make the expectations below
    // meaningless.
    ASSERT_FALSE(OverlayRequests::instance().hasConfirmView());
    // nullopt is neither yes nor no: the dialog could not be asked.
    EXPECT_EQ(TestEnv::run(ConfirmDialog::show(QStringLiteral("c"), QStringLiteral("t"))), std::nullopt);
    int successes = 0, pops = 0;
    PasswordBottomSheet::show(QStringLiteral("e"), [&] { ++successes; }, QStringLiteral("123456"), QStringLiteral("s"),
                              QStringLiteral("t"), [&] { ++pops; });
    EXPECT_EQ(successes, 0);
    // Read right after show with no events drained, so the abandon callback has to run within the
    // call.
    EXPECT_EQ(pops, 1);
}

TEST(CustomMenuControllerTest, ChoosingAnEntry)
{
    auto nav = std::make_shared<FakeNavigator>();
    ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
    // Registered as shared, so the test keeps its own handle to set the current route and read the
    // calls.
    overlay->registerShared<KitNavigator>(nav);
    CustomMenuController menu;
    ASSERT_EQ(menu.entries()->count(), 4);

    struct Case {
        QString current;
        int entry;
        QStringList calls;
    };
    // Entries 0 to 2 pop the menu first and then push their route, unless it is the current one.
    // Entry 3 pushes without a pop, so the menu stays beneath the settings; from SettingsRoute it
    // only pops.
    const Case cases[] = {
        {QStringLiteral("HomeRoute"), 0, {QStringLiteral("pop")}}, // already there: the menu only closes
        {QStringLiteral("HomeRoute"), 2, {QStringLiteral("pop"), QStringLiteral("push MemoriesListRoute")}},
        {QStringLiteral("HomeRoute"), 1, {QStringLiteral("pop"), QStringLiteral("push ControlBoardsEntriesListRoute")}},
        {QStringLiteral("MemoriesListRoute"), 0, {QStringLiteral("pop"), QStringLiteral("push HomeRoute")}},
        {QStringLiteral("HomeRoute"), 3, {QStringLiteral("push SettingsRoute")}}, // over the open menu
        {QStringLiteral("SettingsRoute"), 3, {QStringLiteral("pop")}},
    };
    for (const Case &c : cases) {
        // Menu and navigator are reused for all cases, so the log must start empty each time.
        nav->calls.clear();
        nav->current = c.current;
        menu.choose(c.entry);
        EXPECT_EQ(nav->calls, c.calls) << c.current.toStdString() << " entry " << c.entry;
    }
}

} // namespace
