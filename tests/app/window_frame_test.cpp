// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/window_size/window_frame.h"
#include "support/test_env.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// The frame's settings in a file of their own.
class WindowFrameTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so each one starts with an empty directory,
    // which is deleted along with the fixture.
    QTemporaryDir dir;

    // Returns a factory rather than an open QSettings: each call opens its own object on the same
    // file. The lambda copies the path, so it doesn't depend on the fixture object.
    WindowFrame::SettingsFactory settings()
    {
        const QString path = dir.filePath("frame.ini");
        return [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); };
    }

    // The QSettings object dies at the end of this function, and its destructor writes pending
    // values out. The frame under test can therefore read them through a separate object.
    void store(const QVariantMap &values)
    {
        auto s = settings()();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s->setValue(it.key(), it.value());
    }

    // Opens the file afresh for each read. A missing key gives an invalid QVariant, which converts
    // to an invalid size, a null point or false.
    QVariant stored(const QString &key) { return settings()()->value(key); }

    /// A main window with its own default size, not yet shown.
    static std::unique_ptr<QWindow> mainWindow(QSize defaultSize = {300, 400})
    {
        auto window = std::make_unique<QWindow>();
        // The object name is what marks this window for the installed watcher. It has to be set
        // before the window is shown; a window without it keeps its own size.
        window->setObjectName(WindowFrame::kMainWindowName);
        window->resize(defaultSize);
        return window;
    }

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowFrameTest, FrameIsSavedOnCloseAndRestoredBeforeTheNextShow)
{
    {
        auto window = mainWindow();
        WindowFrame::install(settings());
        // Showing comes after install(), since the watcher picks the window up on its way to the
        // screen.
        window->show();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return window->isExposed(); }));
        window->setFramePosition({40, 30});
        window->resize(320, 450);
        // Resizing can be asynchronous on the platform, so the new size must have arrived before
        // the close that saves it.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return window->size() == QSize(320, 450); }));
        window->close();
    }
    EXPECT_EQ(stored("mainWindow/size").toSize(), QSize(320, 450));
    EXPECT_EQ(stored("mainWindow/position").toPoint(), QPoint(40, 30));
    EXPECT_FALSE(stored("mainWindow/maximized").toBool());

    // The next start: the window opens with the saved frame, not its default.
    auto again = mainWindow();
    WindowFrame::install(settings());
    QRect atShow;
    // Records the geometry at the first expose event. Checking after the wait alone would also
    // accept a window that opened at 300x400 and jumped to the saved frame later.
    struct ShowSpy : QObject {
        QRect *seen;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // A null rectangle means nothing has been recorded yet, so later expose events can't
            // overwrite the first one.
            if (e->type() == QEvent::Expose && seen->isNull())
                *seen = QRect(static_cast<QWindow *>(o)->framePosition(), static_cast<QWindow *>(o)->size());
            // Returning false lets the event travel on to the window.
            return false;
        }
    } spy;
    spy.seen = &atShow;
    again->installEventFilter(&spy);
    again->show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return again->isExposed(); }));
    EXPECT_EQ(atShow, QRect(QPoint(40, 30), QSize(320, 450)));
}

TEST_F(WindowFrameTest, SavedFrameIsMadeToFitTheScreens)
{
    struct Case {
        const char *name;
        QSize savedSize;
        QPoint savedPosition;
        QSize expectedSize;
        bool positionKept;
    };
    const QRect screen = available();
    // Sizes are derived from the real screen, so the cases hold whatever its dimensions. The last
    // case leaves the size invalid, which is the signal below to store nothing; the expected size
    // is then the first frame's, not the window's default 300x400.
    const std::vector<Case> cases = {
        {"fits", {300, 350}, {10, 20}, {300, 350}, true},
        {"larger than the screen", {screen.width() + 500, screen.height() + 500}, screen.topLeft(), screen.size(), true},
        {"on a screen that is gone", {300, 350}, {screen.right() + 2000, 0}, {300, 350}, false},
        {"nothing saved", {}, {}, WindowFrame::firstFrame(screen).size(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case stored, so that "nothing saved" really starts without a
        // file.
        QFile::remove(dir.filePath("frame.ini"));
        if (c.savedSize.isValid())
            store({{"mainWindow/size", c.savedSize}, {"mainWindow/position", c.savedPosition}});
        auto window = mainWindow();
        WindowFrame *frame = WindowFrame::attach(window.get(), settings());
        // No show and no wait here: attach() has to apply the frame before it returns.
        EXPECT_EQ(window->size(), c.expectedSize);
        EXPECT_EQ(frame->normalFrame().size(), c.expectedSize);
        // Without a saved position there is nothing to compare against, so the position is checked
        // against the computed first frame.
        if (!c.savedSize.isValid()) {
            EXPECT_EQ(window->framePosition(), WindowFrame::firstFrame(screen).topLeft());
            continue;
        }
        if (c.positionKept)
            EXPECT_EQ(window->framePosition(), c.savedPosition);
        else
            EXPECT_NE(window->framePosition(), c.savedPosition);
    }
}

TEST_F(WindowFrameTest, MaximisedWindowComesBackMaximisedOverItsNormalFrame)
{
    store({{"mainWindow/size", QSize(310, 360)}, {"mainWindow/position", QPoint(15, 25)}, {"mainWindow/maximized", true}});
    {
        auto window = mainWindow();
        WindowFrame *frame = WindowFrame::attach(window.get(), settings());
        window->show();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return window->isExposed(); }));
        EXPECT_TRUE(window->windowStates().testFlag(Qt::WindowMaximized));
        EXPECT_TRUE(frame->isMaximized());
        // Un-maximised and moved by the user: that frame is remembered.
        window->setWindowStates(Qt::WindowNoState);
        window->setFramePosition({50, 60});
        window->resize(330, 370);
        // State and size may change in separate steps. Waiting for both makes sure 330x370 is seen
        // as the normal frame before the window is maximised again.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return window->size() == QSize(330, 370) && !frame->isMaximized(); }));
        window->setWindowStates(Qt::WindowMaximized);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return frame->isMaximized(); }));
        window->close();
    }
    EXPECT_TRUE(stored("mainWindow/maximized").toBool());
    // The size on file is the normal frame's, not that of the maximised window, so un-maximising
    // after the next start has a frame to go back to.
    EXPECT_EQ(stored("mainWindow/size").toSize(), QSize(330, 370));
    EXPECT_EQ(stored("mainWindow/position").toPoint(), QPoint(50, 60));
}

TEST_F(WindowFrameTest, OtherWindowsAreLeftAlone)
{
    // Only a size is stored, so the main window below also shows that a size is restored without a
    // position.
    store({{"mainWindow/size", QSize(310, 360)}});
    WindowFrame::install(settings());
    QWindow other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return other.isExposed(); }));
    EXPECT_EQ(other.size(), QSize(200, 100));
    // The watcher still waits for the main window.
    auto window = mainWindow();
    window->show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return window->isExposed(); }));
    EXPECT_EQ(window->size(), QSize(310, 360));
    window->close();
}

// The first start's frame on screens of several sizes: whole inside the
// available area with its decorations, centred, at the preferred size where
// there is room.
TEST(WindowFrameGeometry, FirstFrameFitsTheScreenCentred)
{
    struct Case {
        const char *name;
        QRect available;
        QRect expected;
    };
    // The expected values reserve 16 pixels of width and 48 of height for decorations around a
    // preferred 760x900. On the 1366x740 area the height is cut to 740 - 48 = 692, and x is (1366
    // - 776) / 2 = 295. The third case adds the screen's own origin: 1920 + (1280 - 776) / 2 =
    // 2172.
    const std::vector<Case> cases = {
        {"laptop 1366x768 under a top panel", {0, 28, 1366, 740}, {295, 28, 760, 692}},
        {"full HD above a dock", {0, 0, 1920, 1040}, {572, 46, 760, 900}},
        {"small monitor right of the first", {1920, 0, 1280, 720}, {2172, 0, 760, 672}},
        {"narrow 360x640", {0, 0, 360, 640}, {0, 0, 344, 592}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = WindowFrame::firstFrame(c.available);
        EXPECT_EQ(frame, c.expected);
        const QRect outer(frame.topLeft(), frame.size().grownBy(WindowFrame::kDecorations));
        EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        // Compares the left and right gaps of the decorated frame. One pixel of difference is
        // allowed because an odd remainder can't be split evenly.
        EXPECT_LE(std::abs((outer.left() - c.available.left()) - (c.available.right() - outer.right())), 1);
        EXPECT_LE(std::abs((outer.top() - c.available.top()) - (c.available.bottom() - outer.bottom())), 1);
    }
}

// A saved frame on the screens of the next start: kept where it fits, moved
// and cut to the screen that shows most of it, centred on the window's screen
// when its monitor is gone.
TEST(WindowFrameGeometry, SavedFrameIsPlacedOnTheScreensThereAreNow)
{
    const QRect primary(0, 0, 1920, 1040);
    const QRect second(1920, 0, 1366, 740);
    struct Case {
        const char *name;
        QRect saved;
        QRect expected;
    };
    // The second screen ends at 1920 + 1366 = 3286, so a 700 wide frame moves back to x = 2586.
    // The frame across both has 220 pixels on the first screen and 180 on the second, so it goes
    // to the first, at 1920 - 400 = 1520. The frame from the missing monitor keeps its size and is
    // centred with decorations counted: (1920 - 716) / 2 = 602 and (1040 - 648) / 2 = 196.
    const std::vector<Case> cases = {
        {"fits the first", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"fits the second", {2000, 50, 700, 600}, {2000, 50, 700, 600}},
        {"partly past the second's right edge", {3000, 100, 700, 600}, {2586, 100, 700, 600}},
        {"larger than the second", {1920, 0, 1600, 1000}, {1920, 0, 1366, 740}},
        {"across both, mostly on the first", {1700, 100, 400, 300}, {1520, 100, 400, 300}},
        {"on a monitor that is gone", {5000, 100, 700, 600}, {602, 196, 700, 600}},
        {"nothing saved", {}, WindowFrame::firstFrame(primary)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the window's own screen, the fallback when the saved frame touches
        // none in the list or is empty.
        EXPECT_EQ(WindowFrame::placeSaved(c.saved, {primary, second}, primary), c.expected);
    }
}

} // namespace
