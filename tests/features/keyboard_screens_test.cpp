// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The keyboard on the real application, as desktop programs behave: Return
// sends the form being typed in, Escape and Alt+Left do what the page's back
// control does (nothing while a page refuses back), Tab walks a form's
// fields in reading order.
#include "navigation/busy_screens.h"
#include "platform/deep_links/deep_link_source.h"
#include "features/screen_test.h"

#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

namespace {

using KeyboardScreens = ScreenTest;

TEST_F(KeyboardScreens, ReturnInTheSignInFormSignsInOnce)
{
    passWelcome();
    // Nothing typed: the form's rules answer, nothing is sent.
    ASSERT_TRUE(app->type("login.email", ""));
    app->press(Qt::Key_Return);
    EXPECT_NE(app->fieldError("login.email"), "");
    EXPECT_EQ(requests("POST", "/auth/local"), 0);

    Gate answer;
    world.backend.setFault("POST", "/auth/local", {.holdUntil = answer.future()});
    ASSERT_TRUE(app->type("login.email", SandboxWorld::kEmail));
    ASSERT_TRUE(app->type("login.password", SandboxWorld::kPassword));
    EXPECT_EQ(app->focusedControl(), "login.password");
    app->press(Qt::Key_Return);
    app->press(Qt::Key_Enter); // the keypad's, while the first runs
    app->press(Qt::Key_Return);
    answer.open();
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << app->stackNames().join(", ").toStdString();
    EXPECT_EQ(requests("POST", "/auth/local"), 1);
}

TEST_F(KeyboardScreens, EscapeAndAltLeftGoBackWhereTheBackControlDoes)
{
    passWelcome();
    // The login page shows no back control: Escape leaves it alone.
    app->press(Qt::Key_Escape);
    TestEnv::drainEvents();
    EXPECT_EQ(app->stackNames(), QStringList{"LoginRoute"});

    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool fromField;
    };
    const std::vector<Case> cases = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"Escape while typing", Qt::Key_Escape, Qt::NoModifier, true},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, false},
        {"Alt+Left while typing", Qt::Key_Left, Qt::AltModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app->click("login.register"));
        ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));
        if (c.fromField) {
            ASSERT_TRUE(app->type("register.companyName", "Automazioni Rossi"));
        }
        app->press(c.key, c.modifiers);
        ASSERT_TRUE(app->waitForStack({"LoginRoute"})) << app->stackNames().join(", ").toStdString();
    }
}

TEST_F(KeyboardScreens, TheMouseBackButtonGoesBackAndWhatCanBeTappedShowsTheHand)
{
    passWelcome();
    ASSERT_TRUE(app->click("login.register"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));

    QQuickItem *control = app->find("register.submit");
    ASSERT_NE(control, nullptr);
    QQuickItem *tapArea = nullptr;
    for (QQuickItem *item : control->findChildren<QQuickItem *>())
        if (item->property("tint").isValid() && item->property("cursorShape").isValid())
            tapArea = item;
    ASSERT_NE(tapArea, nullptr) << "the button's tap area";
    EXPECT_EQ(tapArea->cursor().shape(), Qt::PointingHandCursor);
    tapArea->setProperty("enabled", false);
    EXPECT_EQ(tapArea->cursor().shape(), Qt::ArrowCursor);

    // The mouse's back button, anywhere over the page.
    QTest::mouseClick(app->window(), Qt::BackButton, {}, QPoint(20, 300));
    ASSERT_TRUE(app->waitForStack({"LoginRoute"})) << app->stackNames().join(", ").toStdString();
}

TEST_F(KeyboardScreens, EscapeDoesNothingWhileThePageIsBusy)
{
    passWelcome();
    ASSERT_TRUE(app->click("login.register"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));
    // The page runs an operation that must not be cut.
    auto *busy = new ScreenBusy(app->page());
    busy->setActive(true);
    ASSERT_TRUE(BusyScreens::instance().isBusy());
    app->press(Qt::Key_Escape);
    app->press(Qt::Key_Left, Qt::AltModifier);
    TestEnv::drainEvents();
    EXPECT_EQ(app->stackNames(), (QStringList{"LoginRoute", "RegisterRoute"}));
    EXPECT_TRUE(app->router().isIdle());

    busy->setActive(false);
    app->press(Qt::Key_Escape);
    ASSERT_TRUE(app->waitForStack({"LoginRoute"}));
}

TEST_F(KeyboardScreens, TabWalksTheRegisterFormInReadingOrder)
{
    passWelcome();
    ASSERT_TRUE(app->click("login.register"));
    ASSERT_TRUE(app->waitForStack({"LoginRoute", "RegisterRoute"}));
    ASSERT_TRUE(app->type("register.email", "tech@example.com"));
    const QStringList order{"register.companyName", "register.country",  "register.password",
                            "register.confirmPassword", "register.dataConsent.box", "register.submit"};
    QStringList walked;
    for (int i = 0; i < order.size(); ++i) {
        app->press(Qt::Key_Tab);
        walked << app->focusedControl();
    }
    EXPECT_EQ(walked, order);
    // Shift+Tab walks back.
    app->press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(app->focusedControl(), "register.dataConsent.box");
    // Space on the focused consent box ticks it.
    app->press(Qt::Key_Space);
    EXPECT_TRUE(app->find("register.dataConsent.box")->property("checked").toBool());
}

// A long list scrolls with the keys no control takes, and in a wide window
// with the wheel also beside its column.
TEST_F(KeyboardScreens, ListsScrollWithTheKeysAndWithTheWheelBesideTheColumn)
{
    app.reset();
    AppDriver::Options wide;
    wide.size = QSize(1280, 600);
    app = makeApp(std::move(wide));
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForStack({"WelcomeRoute"}));
    signInToHome();
    app->go("ControlBoardsEntriesListRoute");
    ASSERT_TRUE(app->waitForRoute("ControlBoardsEntriesListRoute"));
    QQuickItem *list = nullptr;
    ASSERT_TRUE(app->waitUntil([&] {
        QQuickItem *frame = app->find("controlBoardsEntriesList.list");
        list = frame ? frame->findChild<QQuickItem *>("pagedList") : nullptr;
        return list && list->property("contentHeight").toReal() > list->height();
    }));
    const auto y = [&] { return list->property("contentY").toReal(); };
    const qreal top = y();
    EXPECT_LT(list->width(), 700) << "the rows keep to the readable column";

    app->leaveField();
    app->press(Qt::Key_PageDown);
    EXPECT_GT(y(), top + list->height() / 2);
    app->press(Qt::Key_Home);
    EXPECT_EQ(y(), top);
    app->press(Qt::Key_Down);
    EXPECT_GT(y(), top);
    app->press(Qt::Key_Up);
    EXPECT_EQ(y(), top);

    // A wheel turn in the empty margin left of the column.
    const QPointF margin(40, 400);
    QWheelEvent wheel(margin, app->window()->mapToGlobal(margin), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app->window(), &wheel);
    EXPECT_GT(y(), top);
}

} // namespace
