// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "kit/custom_toast.h"
#include "kit/overlay_requests.h"
#include "kit/toast_placement.h"
#include "kit/paged_list_model.h"
#include "core/utils/async.h"
#include "kit_test_support.h"
#include "qml_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A null item gives null back instead of starting a search. The search begins at the given item
// because inner names such as tapArea or elevatedLabel repeat in several buttons, and one from the
// window's root could find another button's part.
QQuickItem *under(QQuickItem *item, const QString &name)
{
    return item ? QmlHarness::findIn<QQuickItem>(item, name) : nullptr;
}

// A missing item reads as "<missing>", so a comparison fails with a readable message where a null
// pointer would end the whole run.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QStringLiteral("<missing>"); }

// Loads QML into a harness and puts a fake navigator behind KitNavigator, so tests can set whether
// going back is possible and read which pops were asked for. Members go in reverse order: the
// container overlay is taken off first, then the test's share of the navigator, and the harness
// last.
struct QmlKitTest : ::testing::Test {
    QmlHarness h;
    std::shared_ptr<FakeNavigator> nav = std::make_shared<FakeNavigator>();
    ScopedServiceContainer overlay{ScopedServiceContainer::OverCurrent{}};
    void SetUp() override { overlay->registerShared<KitNavigator>(nav); }
    // Waits with the event loop running, because popups, loaders and list rows may come into being
    // some turns after the call that asks for them. False means the time ran out, so callers
    // assert on it before they use the item.
    bool appears(const QString &name) { return TestEnv::waitUntil([&] { return h.find(name) != nullptr; }); }
    // Counts an item as gone when the lookup finds nothing. An item that is merely hidden is still
    // found, and this would wait in vain for it.
    bool goes(const QString &name) { return TestEnv::waitUntil([&] { return h.find(name) == nullptr; }); }
};

// Runs the toast on a hand-driven clock, so its three seconds pass without real waiting and both
// sides of the limit can be checked to the millisecond.
TEST_F(QmlKitTest, ToastAppearsWithItsTitleAndGoesAfterThreeSeconds)
{
    ManualClock clock;
    // A second container laid over the fixture's, holding the clock that toasts take their time
    // from. It has to be in place before show(), or the toast's timer would run on another clock.
    // Declared after `clock`, it is gone before the clock is.
    ScopedServiceContainer toastClock(ScopedServiceContainer::OverCurrent{});
    toastClock->registerSingleton(std::make_unique<ToastClock>(ToastClock{clock}));
    // The toast list is one instance shared by the whole process. Emptying it first keeps a toast
    // left by an earlier test from being the one that the lookups find.
    CustomToast::instance().clear();
    ASSERT_TRUE(h.load("AppOverlay { anchors.fill: parent }"));

    CustomToast::instance().show(CustomToast::Error, QStringLiteral("Error"), QStringLiteral("Board not reachable"));
    ASSERT_TRUE(appears(QStringLiteral("toastTitle")));
    EXPECT_EQ(textOf(h.find(QStringLiteral("toastTitle"))), QStringLiteral("Error"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("toastMessage"))), QStringLiteral("Board not reachable"));
    // Top centre of the window.
    QQuickItem *card = h.find(QStringLiteral("toastTitle"));
    // The title's own top left corner in scene coordinates. The title sits inside the card, so the
    // card's edge is no lower than this point unless the title sticks out of it.
    const QPointF top = card->mapToScene(QPointF(0, 0));
    EXPECT_LT(top.y(), 60);

    // One millisecond short of the limit: 2999 leaves the timer pending, and the 1 added below
    // makes 3000 and fires it. Draining the events in between gives a toast that closed too early
    // the chance to vanish before it is looked for.
    clock.advance(2999ms);
    TestEnv::drainEvents();
    EXPECT_EQ(clock.pendingCount(), 1u); // its timer has not run out
    EXPECT_NE(h.find(QStringLiteral("toastTitle")), nullptr);
    clock.advance(1ms);
    EXPECT_TRUE(goes(QStringLiteral("toastTitle")));
    // Leaves the shared toast list empty for the next test.
    CustomToast::instance().clear();
}

// A toast that carries something to read or copy stays until it is closed,
// and its text can be selected; "Done" still goes after its 3 seconds.
TEST_F(QmlKitTest, AToastToKeepStaysUntilClosedAndItsTextCanBeSelected)
{
    ManualClock clock;
    ScopedServiceContainer toastClock(ScopedServiceContainer::OverCurrent{});
    toastClock->registerSingleton(std::make_unique<ToastClock>(ToastClock{clock}));
    CustomToast::instance().clear();
    ASSERT_TRUE(h.load("AppOverlay { anchors.fill: parent }"));

    const QString path = QStringLiteral("/home/technician/.local/share/OrvApp/orvapp.sqlite.damaged-20260114");
    // show() returns the toast's id, kept here to prove further down that the toast still standing
    // is this one and not "Done".
    const QString kept = CustomToast::instance().show(CustomToast::Error, QStringLiteral("Error"),
                                                      QStringLiteral("The damaged file is kept at ") + path,
                                                      CustomToast::UntilDismissed);
    // Shown without a lifetime, so the default of three seconds applies. With both toasts up, one
    // move of the clock tests the two lifetimes together.
    CustomToast::instance().show(CustomToast::Success, QStringLiteral("Success"), QStringLiteral("Done"));
    ASSERT_TRUE(appears(QStringLiteral("toastClose")));

    // An hour is far beyond three seconds, so a toast still listed afterwards has no running limit
    // of that kind.
    clock.advance(std::chrono::hours(1));
    TestEnv::drainEvents();
    // Asserted rather than expected, because the next line takes the first toast of the list and
    // must not do so on an empty one.
    ASSERT_EQ(CustomToast::instance().count(), 1) << "Done has gone";
    EXPECT_EQ(CustomToast::instance().toasts().first().id, kept);

    // The path is selected with the mouse, as a person copies it.
    QQuickItem *message = h.find(QStringLiteral("toastMessage"));
    ASSERT_NE(message, nullptr);
    // The drag runs from just inside the top left corner to just inside the bottom right one. That
    // covers the text from its first line to its last, so the path is selected whole even where it
    // wraps.
    const QPoint from = message->mapToScene(QPointF(1, 2)).toPoint();
    const QPoint to = message->mapToScene(QPointF(message->width() - 1, message->height() - 2)).toPoint();
    QTest::mousePress(h.window(), Qt::LeftButton, {}, from);
    // A move to the midpoint comes before the one to the end, so the item sees a drag in steps, as
    // from a hand, and not a single jump.
    QTest::mouseMove(h.window(), (from + to) / 2);
    QTest::mouseMove(h.window(), to);
    QTest::mouseRelease(h.window(), Qt::LeftButton, {}, to);
    // Looks for the path within the selection, since the drag also takes in the sentence before
    // it.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return message->property("selectedText").toString().contains(path); }))
        << message->property("selectedText").toString().toStdString();
    EXPECT_EQ(CustomToast::instance().count(), 1) << "selecting does not dismiss it";
    // Emptied first, so the path found there later can only have come from the key press below.
    QGuiApplication::clipboard()->clear();
    // The key goes to the window, not to the message. It copies something only if the drag has
    // left the keyboard focus on the selected text.
    QTest::keyClick(h.window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return QGuiApplication::clipboard()->text().contains(path); }))
        << QGuiApplication::clipboard()->text().toStdString();

    // Its close button dismisses it.
    QQuickItem *close = h.find(QStringLiteral("toastClose"));
    ASSERT_NE(close, nullptr);
    h.click(close);
    // The toast leaves the list first and its card afterwards, so the two are waited for
    // separately.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return CustomToast::instance().count() == 0; }));
    EXPECT_TRUE(goes(QStringLiteral("toastMessage")));
}

// Where the toasts stand: the highest place that covers nothing to keep
// clear, and where none is free the one that covers the least.
TEST(ToastPlacementTest, TheHighestPlaceClearOfTheAppBarAndTheActions)
{
    // In vertical terms the app bar covers 16 to 72, the form's action 200 to 256 and the bottom
    // bar 748 to 804. That leaves free gaps of 128 between the first two and of 492 between the
    // last two, which the heights below are chosen to fit or to miss.
    const QRectF window(0, 0, 420, 820);
    const QRectF appBar(16, 16, 388, 56);
    const QRectF form(16, 200, 388, 56); // a Save right under a short form
    const QRectF bottomBar(16, 748, 388, 56);
    struct Case {
        const char *what;
        qreal height;
        QList<QRectF> keepClear;
        qreal top;
    };
    // A height of 120 fits the gap of 128 and stands at 72; 300 does not and moves to 256; 480
    // from there ends at 736, still above 748. At 700 something is covered wherever it stands:
    // from 0 it hides 56 of the app bar and 56 of the form, 112 in all, while from 48 to 72 the
    // sum stays at 24 + 56 = 80. The highest of these equal places, 48, is expected.
    const Case cases[] = {
        {"nothing to keep clear: the top", 100, {}, 0},
        {"below the app bar", 100, {appBar}, 72},
        {"between the app bar and the action when it fits", 120, {appBar, form, bottomBar}, 72},
        {"below the action when it does not", 300, {appBar, form, bottomBar}, 256},
        {"above the bottom bar when only that is free", 480, {appBar, form, bottomBar}, 256},
        {"taller than any free place: the least covered", 700, {appBar, form, bottomBar}, 48},
    };
    for (const Case &c : cases) {
        // The 0 and 420 match the window's horizontal extent, so a toast meets the obstacles
        // across their full width and the vertical position alone decides.
        EXPECT_EQ(ToastPlacement::topWithin(window, 0, 420, c.height, c.keepClear), c.top) << c.what;
    }
}

// A button at work never looks disabled: the grey "Read again" keeps its
// colours while it reads, and differs from a button that cannot be pressed.
TEST_F(QmlKitTest, AWorkingButtonLooksLikeAButtonNotADisabledOne)
{
    // The working button has no pressAction, just like the disabled one. What keeps its colours
    // must therefore be `loading` itself, not the presence of an action.
    ASSERT_TRUE(h.load(R"(
        Column {
            CustomElevatedButton { objectName: "idle"; text: "Read again"; backgroundColor: Theme.greyAction
                                   pressAction: function () {} }
            CustomElevatedButton { objectName: "working"; text: "Read again"; backgroundColor: Theme.greyAction
                                   loading: true }
            CustomElevatedButton { objectName: "disabled"; text: "Read again"; backgroundColor: Theme.greyAction }
        })"));
    // Looks up the button by name first and then the fill inside it, as the three buttons use the
    // same inner names.
    const auto fill = [&](const char *name) {
        return under(h.find(QString::fromLatin1(name)), QStringLiteral("elevatedFill"))->property("color").value<QColor>();
    };
    const auto label = [&](const char *name) {
        return under(h.find(QString::fromLatin1(name)), QStringLiteral("elevatedLabel"))->property("color").value<QColor>();
    };
    EXPECT_EQ(fill("working"), fill("idle"));
    EXPECT_EQ(label("working"), label("idle"));
    EXPECT_NE(fill("idle"), fill("disabled"));
    EXPECT_NE(label("idle"), label("disabled"));
    // The grey button's label reads on its fill as a button's does (contrast
    // of at least 4.5 to 1): a pale grey one reads as disabled.
    const auto luminance = [](const QColor &c) {
        // Turns one sRGB channel, from 0 to 1, into linear light. Values near black follow a
        // straight line and the rest a power curve.
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The weights add up to 1, so white gives 1 and black gives 0. Green counts most because
        // the eye is most sensitive to it.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal a = luminance(fill("idle")), b = luminance(label("idle"));
    // The lighter of the two is divided by the darker, so it does not matter which is the label.
    // The 0.05 keeps the divisor above zero: black on white gives 1.05 / 0.05 = 21, and two equal
    // colours give 1.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5);
    // The one at work takes no press.
    EXPECT_FALSE(under(h.find(QStringLiteral("working")), QStringLiteral("tapArea"))->property("enabled").toBool());
}

// Follows one sheet through a short, a wrong and a right entry, then dismisses a second one. The
// two counters show that the success callback and the dismissal callback exclude each other.
TEST_F(QmlKitTest, PinSheetReturnsWhatIsTypedAndNothingWhenDismissed)
{
    ASSERT_TRUE(h.load("AppOverlay { anchors.fill: parent }"));
    int successes = 0, pops = 0;
    // The third argument is the expected code, whose six characters set the length at which an
    // entry is checked. The fifth is the title, as the check on sheetTitle confirms.
    PasswordBottomSheet::show(QStringLiteral("Wrong code"), [&] { ++successes; }, QStringLiteral("a1B2c3"),
                              QStringLiteral("Type the board password"), QStringLiteral("Password"), [&] { ++pops; });
    ASSERT_TRUE(appears(QStringLiteral("pinInput")));
    QQuickItem *input = h.find(QStringLiteral("pinInput"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("sheetTitle"))), QStringLiteral("Password"));

    // Sets the text directly, without keys, since this test is about the check and not about
    // focus. Events are drained before looking, so an error raised by mistake would have had time
    // to show.
    input->setProperty("text", QStringLiteral("a1B2c"));
    TestEnv::drainEvents();
    EXPECT_FALSE(h.find(QStringLiteral("sheetError"))->isVisible()) << "five characters never validate";

    input->setProperty("text", QStringLiteral("a1b2c3")); // other letter case: wrong
    ASSERT_TRUE(TestEnv::waitUntil([&] { return h.find(QStringLiteral("sheetError"))->isVisible(); }));
    EXPECT_EQ(textOf(h.find(QStringLiteral("sheetError"))), QStringLiteral("Wrong code"));
    EXPECT_NE(h.find(QStringLiteral("pinInput")), nullptr) << "the sheet stays open";

    // Passes through five characters on the way to six, as typing does, so the full entry arrives
    // as a new change after the refused one.
    input->setProperty("text", QStringLiteral("a1B2c"));
    input->setProperty("text", QStringLiteral("a1B2c3"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return successes == 1; }));
    EXPECT_TRUE(goes(QStringLiteral("pinInput")));
    // Lets the end of the request run before the counters are read. A dismissal callback wrongly
    // fired on closing would otherwise come after the check and go unnoticed.
    TestEnv::drainEvents(); // the closed sheet's request ends
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(pops, 0);

    // A second sheet, closed by a tap on the backdrop above it.
    PasswordBottomSheet::show(QStringLiteral("Wrong code"), [&] { ++successes; }, QStringLiteral("a1B2c3"),
                              QStringLiteral("s"), QStringLiteral("t"), [&] { ++pops; });
    ASSERT_TRUE(appears(QStringLiteral("pinInput")));
    // A point near the top of the window, above the sheet, so the click lands on the backdrop.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(200, 40));
    // The first sheet added nothing to `pops`, so 1 comes from this dismissal, and `successes`
    // must stay at the 1 earned before.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return pops == 1; }));
    EXPECT_EQ(successes, 1);
}

// Uses real key presses sent to the window, so the entry arrives only where the sheet itself has
// put the keyboard focus.
TEST_F(QmlKitTest, PinSheetClearsARefusedEntryAndTakesTheKeyboardAgain)
{
    ASSERT_TRUE(h.load("AppOverlay { anchors.fill: parent }"));
    int successes = 0, pops = 0;
    PasswordBottomSheet::show(QStringLiteral("Wrong code"), [&] { ++successes; }, QStringLiteral("a1b2c3"),
                              QStringLiteral("s"), QStringLiteral("t"), [&] { ++pops; });
    ASSERT_TRUE(appears(QStringLiteral("pinInput")));
    // A guarded pointer, because it is used again after the refusal: it turns null if the sheet
    // replaces its input, and the assertion below then fails instead of touching a destroyed item.
    QPointer<QQuickItem> input = h.find(QStringLiteral("pinInput"));
    // The sheet must take the focus by itself. Keys sent before that would be lost, and the entry
    // would never reach six characters.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return input && input->hasActiveFocus(); }, 3s));
    const auto typeKeys = [&](const char *keys) {
        for (const char *c = keys; *c; ++c)
            QTest::keyClick(h.window(), *c); // where the keyboard goes: no click, no forced focus
    };

    // Differs from the expected code in the last character alone. The sixth key completes the
    // entry and has it refused.
    typeKeys("a1b2c4");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return h.find(QStringLiteral("sheetError"))->isVisible(); }, 3s));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), QString()) << "the boxes are empty again";
    EXPECT_TRUE(input->hasActiveFocus()) << "typing goes on without a click";

    // Typed with no click and no clearing by the test. It matches only if the refused six
    // characters are gone, otherwise the new keys would add to them.
    typeKeys("a1b2c3");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return successes == 1; }, 3s));
    EXPECT_TRUE(goes(QStringLiteral("pinInput")));
    TestEnv::drainEvents();
    EXPECT_EQ(pops, 0);
}

// Opens the dialog three times, for its three outcomes: true for confirm, false for cancel and an
// empty answer for a click outside.
TEST_F(QmlKitTest, ConfirmDialogAnswersTrueFalseOrNothing)
{
    ASSERT_TRUE(h.load("AppOverlay { anchors.fill: parent }"));
    // The outer optional tells whether the dialog has been answered at all, the inner one holds
    // the answer. Both are needed because a dismissed dialog answers with nullopt, which would
    // look the same as no answer yet.
    auto ask = [](ConfirmDialogOptions options, std::optional<std::optional<bool>> &out) {
        // Options and result are parameters, not captures. A coroutine keeps its parameters in its
        // own frame, while captures would die with the temporary lambda at the end of this
        // statement, with the dialog still open. `r` is a reference, so the caller's variable has
        // to live until the answer is in.
        fireAndForget([](ConfirmDialogOptions o, std::optional<std::optional<bool>> &r) -> QCoro::Task<void> {
            r = co_await ConfirmDialog::show(QStringLiteral("features.settings.dialogs.reset_password.content"),
                                             QStringLiteral("miscellaneous.dialogs.confirm.title"), o);
        }(std::move(options), out));
    };

    std::optional<std::optional<bool>> first;
    // Default options: the labels checked below are the dialog's own. No translator is installed
    // here, so they show as plain keys.
    ask({}, first);
    ASSERT_TRUE(appears(QStringLiteral("confirmButton")));
    EXPECT_EQ(textOf(h.find(QStringLiteral("dialogTitle"))), QStringLiteral("miscellaneous.dialogs.confirm.title"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("confirmButton"))), QStringLiteral("miscellaneous.buttons.save"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("cancelButton"))), QStringLiteral("miscellaneous.buttons.cancel"));
    h.click(h.find(QStringLiteral("confirmButton")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, std::optional<bool>(true));
    // Waits for the closed dialog to disappear, or the lookups for the next one could find this
    // one's buttons.
    ASSERT_TRUE(goes(QStringLiteral("confirmButton")));

    std::optional<std::optional<bool>> second;
    // An empty cancelText is passed with the button left on, so a cancel button must still appear
    // and answer false.
    ask({.cancelText = {}, .confirmText = QStringLiteral("miscellaneous.buttons.delete"), .hideCancelButton = false}, second);
    ASSERT_TRUE(appears(QStringLiteral("cancelButton")));
    EXPECT_EQ(textOf(h.find(QStringLiteral("confirmButton"))), QStringLiteral("miscellaneous.buttons.delete"));
    h.click(h.find(QStringLiteral("cancelButton")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ(*second, std::optional<bool>(false));
    ASSERT_TRUE(goes(QStringLiteral("confirmButton")));

    std::optional<std::optional<bool>> third;
    ask({.cancelText = {}, .confirmText = {}, .hideCancelButton = true}, third);
    ASSERT_TRUE(appears(QStringLiteral("confirmButton")));
    // A hidden cancel button still exists and is found by name, so its visibility is checked and
    // not its absence.
    EXPECT_FALSE(h.find(QStringLiteral("cancelButton"))->isVisible());
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(10, 10)); // outside the dialog
    ASSERT_TRUE(TestEnv::waitUntil([&] { return third.has_value(); }));
    // The outer optional is filled and the inner one empty: dismissed, which is different from the
    // false that cancel gives.
    EXPECT_EQ(*third, std::nullopt);
}

TEST_F(QmlKitTest, RetryPanelShowsItsTextUnchangedAndCallsBack)
{
    // Marks what passes through translation with "T:". The caller's text must come out without the
    // mark and the button's own label with it.
    ScopedMarkingTranslator tr;
    // The second argument declares a property on the root item, which the QML callback can raise
    // and the test can read back.
    ASSERT_TRUE(h.load("RetryError { objectName: \"panel\"; width: parent.width; text: \"Board not found\";"
                       " retryAction: function () { root.retries++ } }",
                       "property int retries: 0"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("retryText"))), QStringLiteral("Board not found"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("retryButton"))), QStringLiteral("T:miscellaneous.buttons.retry"));
    h.click(h.find(QStringLiteral("retryButton")));
    EXPECT_EQ(h.root()->property("retries").toInt(), 1);
}

// The splash stands in while the start waits for the keychain, mostly a few
// frames: a short wait shows the empty page, a longer one its spinner.
TEST_F(QmlKitTest, TheSplashShowsItsSpinnerOnlyOnceTheWaitLasts)
{
    ASSERT_TRUE(h.load("SplashScreen { objectName: \"splashPage\"; anchors.fill: parent }"));
    QQuickItem *splash = h.find(QStringLiteral("splashPage"));
    ASSERT_TRUE(splash);
    // Collects the class names of the visible direct children, so a failed check can say what was
    // on screen and not just that something was.
    const auto shown = [splash] {
        QStringList names;
        for (QQuickItem *child : splash->childItems()) {
            if (child->isVisible())
                names << QString::fromUtf8(child->metaObject()->className());
        }
        return names;
    };
    // Looked at straight after loading, before this test waits for anything, as the spinner is due
    // only after a delay.
    EXPECT_TRUE(shown().isEmpty()) << "shown at once: " << shown().join(", ").toStdString();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !shown().isEmpty(); }));
    QQuickItem *spinner = h.find(QStringLiteral("splash.spinner"));
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->width(), 36);
}

// An animation is decoration: its page is made without waiting for Qt's
// Lottie player, which is loaded beside it and then plays what the view names.
TEST_F(QmlKitTest, AnAnimationsPlayerIsLoadedBesideItsPage)
{
    ASSERT_TRUE(h.load("LottieView { objectName: \"animation\"; loops: 1; "
                       "source: \"qrc:/qt/qml/OrvApp/assets/gifs/email_sent.json\" }"));
    QQuickItem *view = h.find(QStringLiteral("animation"));
    ASSERT_TRUE(view);
    // Goes two levels down, from the view to its Loader and on to the first item loaded there.
    // Null means the player is not ready, which is how the wait below tells.
    const auto player = [view]() -> QObject * {
        for (QQuickItem *child : view->childItems()) {
            for (QQuickItem *item : child->childItems())
                return item;
        }
        return nullptr;
    };
    // The player comes from a Loader that incubates it beside the page (when
    // it is ready depends on the machine's load, so only the way is checked).
    ASSERT_EQ(view->childItems().size(), 1);
    // Read from the view's single child, the Loader. With `asynchronous` set, creating the page
    // does not block on the player.
    EXPECT_TRUE(view->childItems().first()->property("asynchronous").toBool());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return player() != nullptr; }));
    // Source and loop count were given to the view, so finding them on the player shows that they
    // are handed on.
    EXPECT_EQ(player()->property("source").toUrl(), QUrl(QStringLiteral("qrc:/qt/qml/OrvApp/assets/gifs/email_sent.json")));
    EXPECT_EQ(player()->property("loops").toInt(), 1);
    EXPECT_TRUE(player()->property("autoPlay").toBool());
}

TEST_F(QmlKitTest, SecondaryAppBarShowsTheBackControlOnlyWhenTheRouterCanGoBack)
{
    ScopedMarkingTranslator tr;
    // The fake's value is a plain field that announces nothing. notifyChanged() has to follow each
    // change, or the bar would keep what it read before.
    nav->canPopValue = false;
    KitNavigation::instance().notifyChanged();
    ASSERT_TRUE(h.load("BaseSecondaryAppBar { objectName: \"bar\"; width: parent.width }"));
    EXPECT_EQ(h.find(QStringLiteral("backLabel")), nullptr) << "first page of the stack";

    nav->canPopValue = true;
    KitNavigation::instance().notifyChanged();
    // The bar's own property follows the notification at once, while the label may be created
    // later and is therefore waited for.
    EXPECT_TRUE(h.find(QStringLiteral("bar"))->property("backShown").toBool());
    ASSERT_TRUE(appears(QStringLiteral("backLabel")));
    EXPECT_EQ(textOf(h.find(QStringLiteral("backLabel"))), QStringLiteral("T:miscellaneous.buttons.back"));
    h.click(h.find(QStringLiteral("backLabel")));
    // Compares the whole list of calls, so a second pop from the same click would fail too.
    EXPECT_EQ(nav->calls, QStringList{QStringLiteral("pop")});
    EXPECT_FALSE(nav->popResults.first().isValid()) << "pop without a result";
}

TEST_F(QmlKitTest, RemoteButtonAssociationReturnsTheChosenChannel)
{
    ASSERT_TRUE(h.load("RemoteButtonAssociationScreen { anchors.fill: parent; buttonNumber: 2; channelNumber: 3 }"));
    ASSERT_TRUE(appears(QStringLiteral("radio3")));
    EXPECT_TRUE(h.find(QStringLiteral("radio3"))->property("checked").toBool());
    EXPECT_FALSE(h.find(QStringLiteral("radio1"))->property("checked").toBool());

    // Clicks the tile's title and not its radio, so the whole row must take the tap. The fake
    // navigator just records the pop, so the page stays and a second channel can be chosen.
    h.click(under(h.find(QStringLiteral("channel3")), QStringLiteral("tileTitle")));
    h.click(under(h.find(QStringLiteral("channel1")), QStringLiteral("tileTitle")));
    // Asserted because the next two lines read both entries by position.
    ASSERT_EQ(nav->popResults.size(), 2);
    EXPECT_EQ(nav->popResults.at(0).toInt(), 3) << "the already selected channel is a choice too";
    EXPECT_EQ(nav->popResults.at(1).toInt(), 1);

    // Toggling the selected radio off chooses nothing.
    h.click(h.find(QStringLiteral("radio3")));
    EXPECT_EQ(nav->popResults.size(), 2);
}

// Checks how a tile's place in the list sets its corners, and that a disabled tile swallows its
// tap.
TEST_F(QmlKitTest, ActionListRoundsOuterCornersAndDisabledTilesIgnoreTaps)
{
    // The taps are weighted: the enabled tile adds 1 and the disabled one 100, so the sum tells
    // which of them reacted.
    ASSERT_TRUE(h.load(R"(
        Column {
            width: parent.width
            ActionList { objectName: "single"; width: parent.width; items: [{ title: "Only" }] }
            ActionList {
                objectName: "three"; width: parent.width
                items: [{ title: "A", tapAction: function () { root.taps++ } },
                        { title: "B", enabled: false, tapAction: function () { root.taps += 100 } },
                        { title: "C" }]
            }
        })",
                       "property int taps: 0"));
    // Tiles are numbered from 0 in each list, so "tile0" exists twice and has to be looked up
    // inside its own list.
    auto tile = [&](const char *list, int i) {
        return under(h.find(QString::fromLatin1(list)), QStringLiteral("tile%1").arg(i));
    };
    // A single tile is both first and last and has both ends rounded. Of three, the first is
    // square below, the middle one square at both ends and the last rounded below, so the list
    // looks like one block.
    EXPECT_EQ(tile("single", 0)->property("topRadius").toReal(), 15);
    EXPECT_EQ(tile("single", 0)->property("bottomRadius").toReal(), 15);
    EXPECT_EQ(tile("three", 0)->property("bottomRadius").toReal(), 0);
    EXPECT_EQ(tile("three", 1)->property("topRadius").toReal(), 0);
    EXPECT_EQ(tile("three", 1)->property("bottomRadius").toReal(), 0);
    EXPECT_EQ(tile("three", 2)->property("bottomRadius").toReal(), 15);

    EXPECT_DOUBLE_EQ(tile("three", 1)->opacity(), 0.5);
    h.click(tile("three", 1));
    h.click(tile("three", 0));
    // The click on the disabled tile came first. A total of 1 shows that it did nothing, where a
    // tap let through would give 101.
    EXPECT_EQ(h.root()->property("taps").toInt(), 1);
}

TEST_F(QmlKitTest, ButtonsFollowTheirEnablingRules)
{
    // `reported` starts at -1, a value outside the slider's range of 0 to 10, so it cannot pass
    // for a value the slider sent.
    ASSERT_TRUE(h.load(R"(
        Column {
            CustomElevatedButton { objectName: "noAction"; text: "Write" }
            CustomElevatedButton { objectName: "withAction"; text: "Read"; pressAction: function () {} }
            CustomFAB { objectName: "busyFab"; kind: CustomFAB.Large; text: "Add"; icon: "link"; loading: true
                        pressAction: function () { root.presses++ } }
            CustomSlider { objectName: "slider"; width: 300; minimum: 0; maximum: 10
                           changeAction: function (v) { root.reported = v } }
        })",
                       "property int presses: 0\nproperty int reported: -1"));
    QQuickItem *noAction = h.find(QStringLiteral("noAction"));
    EXPECT_EQ(under(noAction, QStringLiteral("elevatedLabel"))->property("color").value<QColor>(),
              QColor(QStringLiteral("#C2C9D1")));
    // MouseArea's own "enabled" (not the item's) decides whether it takes taps.
    EXPECT_FALSE(under(noAction, QStringLiteral("tapArea"))->property("enabled").toBool());
    // The pointer shows a hand over what takes taps only.
    EXPECT_EQ(under(noAction, QStringLiteral("tapArea"))->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(under(h.find(QStringLiteral("withAction")), QStringLiteral("tapArea"))->cursor().shape(),
              Qt::PointingHandCursor);

    QQuickItem *fab = h.find(QStringLiteral("busyFab"));
    EXPECT_TRUE(under(fab, QStringLiteral("fabLabel"))->isVisible());
    // The button has an action but is loading, so the click must not reach it, although the label
    // stays visible.
    h.click(fab);
    EXPECT_EQ(h.root()->property("presses").toInt(), 0);

    QVariant result;
    // Calls the slider's function directly instead of dragging, to feed it an exact fraction.
    // QVariant rounds a double when it is read as an integer, so 7.9 would come out as 8: the
    // expected 7 means the slider itself cut the fraction off.
    QMetaObject::invokeMethod(h.find(QStringLiteral("slider")), "report", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, 7.9));
    EXPECT_EQ(result.toInt(), 7);
    EXPECT_EQ(h.root()->property("reported").toInt(), 7);
}

TEST_F(QmlKitTest, FormValidatesEveryFieldAndReadsValuesByName)
{
    ScopedMarkingTranslator tr;
    // The fields sit inside a Column, not directly in the form, so the form has to find them at a
    // deeper level. The e-mail starts empty and the company filled, so one is invalid and the
    // other valid.
    ASSERT_TRUE(h.load(R"(
        KitForm {
            objectName: "form"; width: 300; height: 300
            Column {
                width: 300
                CustomTextField { name: "email"; width: 300; validator: text => FormValidators.requiredEmail(text, "E-mail") }
                CustomTextField { name: "company"; width: 300; initialValue: "Acme"; validator: text => FormValidators.required(text, "Company") }
            }
        })"));
    QObject *form = h.find(QStringLiteral("form"));
    QVariant ok;
    // Besides returning the verdict, this call makes the fields show their errors, which is why
    // the error text is looked up after it.
    QMetaObject::invokeMethod(form, "validate", Q_RETURN_ARG(QVariant, ok));
    EXPECT_FALSE(ok.toBool());
    QQuickItem *error = h.find(QStringLiteral("fieldError"));
    ASSERT_NE(error, nullptr);
    // The marking translator writes the arguments in braces after the key, so the field's label
    // can be checked as well as the message.
    EXPECT_EQ(textOf(error), QStringLiteral("T:miscellaneous.validations.required{field=E-mail}"));

    // The form has two inputs of this name. The values read below show that the one changed here
    // is the e-mail field's.
    h.find(QStringLiteral("textInput"))->setProperty("text", QStringLiteral("me@example.com"));
    QMetaObject::invokeMethod(form, "validate", Q_RETURN_ARG(QVariant, ok));
    EXPECT_TRUE(ok.toBool());
    QVariant values;
    QMetaObject::invokeMethod(form, "values", Q_RETURN_ARG(QVariant, values));
    const QVariantMap map = values.toMap();
    EXPECT_EQ(map.value(QStringLiteral("email")).toString(), QStringLiteral("me@example.com"));
    // The company was never edited, so its initial value has to count as its value.
    EXPECT_EQ(map.value(QStringLiteral("company")).toString(), QStringLiteral("Acme"));
}

// Takes a real model and view through a failed first page, a retry, the end of the list and a
// refresh to nothing. The fetcher reads local variables by reference, so the test changes the
// backend's behaviour between steps.
TEST_F(QmlKitTest, PagedListShowsErrorRetryEmptyAndRows)
{
    ScopedMarkingTranslator tr;
    int calls = 0;
    bool fail = true;
    int rowsOnFirstPage = 12;
    PagedListModel model([&](PageRequest r) -> QCoro::Task<QVariantList> {
        ++calls;
        // Thrown inside the coroutine, the failure reaches the model when it awaits the page, as a
        // backend's would.
        if (fail)
            throw StorageFullFailure("disk full");
        QVariantList rows;
        // Page 1 alone has rows. Later keys give an empty list, which the model takes as the end.
        if (r.pageKey == 1)
            for (int i = 0; i < rowsOnFirstPage; ++i)
                rows << QStringLiteral("entry %1").arg(i);
        co_return rows;
    });
    ASSERT_TRUE(h.load(R"(
        StandardPagedListView {
            anchors.fill: parent
            pagedModel: root.listModel
            emptyText: "Nothing saved yet"
            delegate: Component { Text { required property int index; required property string item; objectName: "row" + index; text: item; height: 40 } }
        })",
                       "property PagedListModel listModel"));
    // The test never calls start(): handing the model to the view is what sets off the first
    // request. QML knows the model as null until this line.
    ASSERT_TRUE(h.root()->setProperty("listModel", QVariant::fromValue(&model)));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return model.status() == PagedListModel::FirstPageError; }));
    QQuickItem *errorPanel = h.find(QStringLiteral("firstPageError"));
    ASSERT_NE(errorPanel, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return errorPanel->isVisible(); }));
    // The failure's own text, not "an unexpected error" for every cause.
    EXPECT_EQ(textOf(under(errorPanel, QStringLiteral("retryText"))), QStringLiteral("T:failures.storage_full"));

    // Has to come before the click, or the retry would meet the same failure.
    fail = false;
    h.click(under(errorPanel, QStringLiteral("retryButton")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return h.find(QStringLiteral("row0")) != nullptr; }));
    EXPECT_EQ(textOf(h.find(QStringLiteral("row0"))), QStringLiteral("entry 0"));
    // 12 rows of 40 fit in 820: building row 9 (third from the end) asks for page 2,
    // which is empty and ends the list.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return model.status() == PagedListModel::Completed; }));
    // The failed first page, its retry and the empty second page. A fourth call would mean that
    // the list kept asking after its end.
    EXPECT_EQ(calls, 3);

    // An empty first page is a different state from the end of a filled list: Empty, with its own
    // text, and not Completed.
    rowsOnFirstPage = 0;
    model.refresh();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return model.status() == PagedListModel::Empty; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return h.find(QStringLiteral("emptyText"))->isVisible(); }));
    EXPECT_EQ(textOf(h.find(QStringLiteral("emptyText"))), QStringLiteral("Nothing saved yet"));
}

} // namespace

namespace {

TEST_F(QmlKitTest, BreadcrumbStartsScrolledToItsLastItem)
{
    ASSERT_TRUE(h.load(R"(
        Column {
            width: 200
            Breadcrumb { objectName: "long"; width: 200; items: ["Board 12.2", "Parameters", "Page 1", "Motor", "Timing", "Closing delay"] }
            Breadcrumb { objectName: "one"; width: 200; items: ["Only"] }
        })"));
    QQuickItem *crumbs = h.find(QStringLiteral("long"));
    // The scroll to the end needs the laid out width of the items, so it may come after loading.
    // Waiting for a position above 0 tells that it has happened.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return crumbs->property("contentX").toReal() > 0; }));
    // The furthest a flickable scrolls without overshooting: content 500 wide in a view of 200
    // would rest at 300.
    EXPECT_DOUBLE_EQ(crumbs->property("contentX").toReal(),
                     crumbs->property("contentWidth").toReal() - crumbs->width());
    // A single short item fits in 200, so there is nothing to scroll and it stays at the start.
    EXPECT_DOUBLE_EQ(h.find(QStringLiteral("one"))->property("contentX").toReal(), 0);
}

TEST_F(QmlKitTest, RingProgressStopsTurningWhenItBecomesDeterminate)
{
    ASSERT_TRUE(h.load("CustomCircularProgressIndicator { objectName: \"ring\" }"));
    QQuickItem *ring = h.find(QStringLiteral("ring"));
    EXPECT_GE(ring->width(), 180);
    // Nothing was set yet, so the ring starts out indeterminate and turning.
    EXPECT_TRUE(ring->property("turning").toBool());
    // The kind is switched before a value is given, and the turning must have stopped by the time
    // both values are in, with no wait for a running round to finish.
    ring->setProperty("indeterminate", false);
    ring->setProperty("value", 0.42);
    ring->setProperty("percentage", 42);
    EXPECT_FALSE(ring->property("turning").toBool());
}

} // namespace

namespace {

// Reads the same button before, during and after a translator's life, without reloading the page,
// so the label has to be a live binding.
TEST_F(QmlKitTest, TextsFollowAnewlyInstalledTranslator)
{
    ASSERT_TRUE(h.load("RetryError { width: parent.width; text: \"x\" }"));
    EXPECT_EQ(textOf(h.find(QStringLiteral("retryButton"))), QStringLiteral("miscellaneous.buttons.retry"));
    {
        // The mark is expected on the very next line, without a wait, so installing the translator
        // must refresh the bindings at once. Leaving the block takes it away, and the bare key
        // must come back.
        ScopedMarkingTranslator tr;
        EXPECT_EQ(textOf(h.find(QStringLiteral("retryButton"))), QStringLiteral("T:miscellaneous.buttons.retry"));
    }
    EXPECT_EQ(textOf(h.find(QStringLiteral("retryButton"))), QStringLiteral("miscellaneous.buttons.retry"));
}

} // namespace

namespace {

/// Every Text (and read-only TextEdit) below `item` (the popups' content
/// included, through the window).
void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    // Goes by class name because these Qt Quick classes are not in Qt's public headers, which
    // rules out a cast. qstrcmp gives 0 for equal names.
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0 || qstrcmp(item->metaObject()->className(), "QQuickTextEdit") == 0)
        out << item;
    // Follows the visual children, so content that a popup has placed elsewhere in the scene is
    // reached if `item` is high enough above it. Results are added to `out`, which the caller
    // empties between runs.
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// Names, addresses, folder names, failure texts and the translations
// themselves come from the backend: markup in them is shown as typed, never
// interpreted (no styled text, no images fetched from a link).
TEST_F(QmlKitTest, TextsThatMayComeFromTheBackendAreShownAsPlainText)
{
    // Holds a styling tag and an image tag, the two things a styled text would act on.
    const QString markup = QStringLiteral("<b>Gate</b><img src=\"http://127.0.0.1:1/x.png\">");
    // Gives the markup to the kit's text properties in one page, so a single walk over the scene
    // checks them together. A component added here raises the number of texts to wait for below.
    ASSERT_TRUE(h.load(R"(
        AppOverlay { anchors.fill: parent }
        Flickable {
            anchors.fill: parent
            contentHeight: kit.height
            Column {
                id: kit
                width: 400
                BasePrimaryAppBar { width: parent.width; title: root.markup }
                BaseHeading { width: parent.width; title: root.markup; subtitle: root.markup; breadcrumb: [root.markup, root.markup] }
                CustomBackButton { label: root.markup; tapAction: function () {} }
                ToastCard { width: parent.width; title: root.markup; message: root.markup }
                CustomAlert { width: parent.width; title: root.markup; message: root.markup }
                RetryError { width: parent.width; text: root.markup; retryAction: function () {} }
                CustomPrimaryButton { width: parent.width; text: root.markup; pressAction: function () {} }
                CustomActionButton { text: root.markup; pressAction: function () {} }
                CustomElevatedButton { text: root.markup; pressAction: function () {} }
                CustomSmallButton { text: root.markup; icon: "link"; pressAction: function () {} }
                CustomFAB { kind: CustomFAB.Large; icon: "link"; text: root.markup; pressAction: function () {} }
                ActionList { width: parent.width; items: [{ title: root.markup, subtitle: root.markup, tapAction: function () {} }] }
                KitForm {
                    width: parent.width
                    LabeledField {
                        width: parent.width
                        label: root.markup
                        CustomTextField { name: "name"; errorText: root.markup }
                    }
                }
                LabeledText { width: parent.width; label: root.markup; value: root.markup }
                SummaryCard { width: parent.width; rows: [{ label: root.markup, value: root.markup }] }
                ControlBoardCard { width: parent.width; name: root.markup; subtitle: root.markup; address: root.markup }
                CustomPopupMenu {
                    objectName: "popupMenu"
                    menu: MenuModel { Component.onCompleted: append("markup", root.markup) }
                }
            }
        })",
                       "property string markup: \"" + markup.toUtf8().replace("\"", "\\\"") + "\""));
    // The menu's entry becomes a text on screen once the menu is open, so it is opened like a user
    // would.
    h.click(h.find(QStringLiteral("popupMenu")));
    // The answer is not awaited: the dialog merely has to stand open while the texts are
    // collected.
    ConfirmDialog::show(markup, markup, {.cancelText = markup, .confirmText = markup, .hideCancelButton = false});
    PasswordBottomSheet::show(markup, {}, QStringLiteral("123456"), markup, markup);
    // The id is kept to take the toast away at the end, as the shared list outlives this test.
    const QString toast = CustomToast::instance().show(CustomToast::Info, markup, markup);

    // Climbs to the topmost item, since popups are placed beside the page's content and a walk
    // from there would miss them.
    QQuickItem *top = h.window()->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    QList<QQuickItem *> shown;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // The condition runs many times until the popups are built, so each attempt starts from an
        // empty list. Otherwise the same texts would be counted again and reach the number too
        // soon.
        shown.clear();
        QList<QQuickItem *> all;
        collectTexts(top, all);
        for (QQuickItem *text : all) {
            // Keeps texts that equal the markup as a whole, which leaves out the fixed labels and
            // icons of the components.
            if (text->property("text").toString() == markup)
                shown << text;
        }
        // The popup menu, the dialog (title, content, two buttons), the sheet
        // (title, subtitle) and the toast are open too.
        return shown.size() >= 37;
    })) << shown.size();
    for (QQuickItem *text : std::as_const(shown)) {
        QString where;
        // Builds the chain of class names from the text up to the root, so a failure names the
        // component that holds it: the text itself is the same everywhere.
        for (QQuickItem *up = text; up; up = up->parentItem())
            where += QString::fromUtf8(up->metaObject()->className()) + QLatin1Char('/');
        EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText)) << where.toStdString();
    }
    CustomToast::instance().dismiss(toast);
}

} // namespace
