// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "app/notification_module.h"
#include "kit/kit_clock.h"
#include "support/sandbox_world.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class App;
class AppRouter;
class BleCentral;
class DeepLinkSource;
class FakeConnectivityChecker;
class FakeDeepLinkSource;
class InMemorySecureStore;
class QQmlApplicationEngine;

/// Runs the real application (start-up sequence, root object, main window)
/// in a SandboxWorld, and drives it the way a person does: go to a route,
/// find controls by objectName, type, click, wait for a route or a toast,
/// read the visible texts. The screen tests and the sandbox use it.
///
/// Everything outside the application is the world's or the driver's, put in
/// a fresh service container before start-up fills it: private data folders,
/// the test backend as BASE_URL, an in-memory secure store, the simulated
/// Bluetooth central, a scripted connectivity (online), recorded
/// notifications and links handed in by the test. A test registers more in
/// container() before start(). QML warnings are collected; a screen test fails
/// on any (see qmlWarnings()).
///
///     SandboxWorld world;
///     AppDriver app(world);
///     ASSERT_TRUE(app.start());
///     ASSERT_TRUE(app.waitForRoute("WelcomeRoute"));
///     app.click("welcome.start");
///     ASSERT_TRUE(app.waitForRoute("LoginRoute"));
///     app.type("login.email", SandboxWorld::kEmail);
class AppDriver {
public:
    using Duration = std::chrono::milliseconds;
    /// A cap for a hung test, never the expected duration: every wait ends
    /// as soon as what it waits for holds.
    static constexpr Duration kWait = std::chrono::seconds(60);
    using BleCentralProvider = std::function<std::shared_ptr<BleCentral>()>;

    struct Options {
        /// Page transitions of the window's page stack (off: each change is immediate).
        bool transitions = false;
        /// The link source; none: a FakeDeepLinkSource, reached by sendLink().
        std::unique_ptr<DeepLinkSource> links;
        /// The window's size.
        QSize size{420, 820};
        /// The profile's folder (preferences, database, caches) in place of
        /// the driver's own: a later start of a profile an earlier driver used.
        QString home;
        /// The keychain; none: a fresh one of this run. One shared with an
        /// earlier driver is the keychain a later start of the profile finds.
        std::shared_ptr<InMemorySecureStore> secureStore;
        /// Toasts stay on screen until the test dismisses them (or moves
        /// toastClock()), however slow the machine; off: they go after their
        /// time, as in the program (the sandbox).
        bool holdToasts = true;
        /// The Bluetooth central, made when start-up first asks for it;
        /// none: the world's in-process one. The application's own (Qt
        /// Bluetooth) is `realBleCentral()`, which meets the world's boards
        /// only through an emulated BlueZ.
        BleCentralProvider bleCentral;
    };

    /// The central the application makes on its own: Qt Bluetooth's.
    static BleCentralProvider realBleCentral();

    explicit AppDriver(SandboxWorld &world);
    AppDriver(SandboxWorld &world, Options options);
    ~AppDriver();
    AppDriver(const AppDriver &) = delete;
    AppDriver &operator=(const AppDriver &) = delete;

    /// Runs the application's start-up to its end and shows the main window;
    /// false when start-up failed, or did not end within kWait.
    bool start();

    // ---- the application -------------------------------------------------
    [[nodiscard]] App &app() const;
    [[nodiscard]] AppRouter &router() const;
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QQmlApplicationEngine &engine() const { return *m_engine; }
    /// What the application keeps in its secure store (created at start-up).
    [[nodiscard]] InMemorySecureStore &secureStore() const;
    /// The profile's folder (Options::home).
    [[nodiscard]] QString home() const;
    /// Online by default; set `kinds` to {none} for offline, `fail` to make the check fail.
    [[nodiscard]] FakeConnectivityChecker &connectivity() const { return *m_connectivity; }
    [[nodiscard]] SandboxWorld &world() const { return m_world; }
    /// The application's service container (the driver's own).
    [[nodiscard]] ServiceContainer &container() const { return **m_container; }

    /// Signs the world's account in through the sign-in service (as the
    /// login screen would); the guard then lets the held start-up through.
    bool signIn(const QString &email = SandboxWorld::kEmail, const QString &password = SandboxWorld::kPassword);
    /// Hands a link to the application as the platform would (the default source only).
    void sendLink(const QString &link);

    // ---- navigation ------------------------------------------------------
    /// Pushes a route (its arguments as the route table names them).
    void go(const QString &routeName, const QVariantMap &args = {});
    /// The route is on top, the router idle, and the view shows it.
    bool waitForRoute(const QString &routeName, Duration timeout = kWait);
    /// The router's stack has exactly these route names (bottom first) and the view shows it.
    bool waitForStack(const QStringList &routeNames, Duration timeout = kWait);
    [[nodiscard]] QString currentRoute() const;
    [[nodiscard]] QStringList stackNames() const;
    /// The page the view shows on top.
    [[nodiscard]] QQuickItem *page() const;

    // ---- finding and acting ----------------------------------------------
    /// The visible item of that objectName: on the current page first, then
    /// anywhere in the window (overlays); null when none.
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    bool waitForItem(const QString &objectName, Duration timeout = kWait);
    /// The objectName of the first visible item on the current page whose
    /// objectName starts with `prefix` (a list's rows: "<page>.row.") and
    /// whose `property` equals `value`; empty when none is shown.
    [[nodiscard]] QString rowWhere(const QString &prefix, const char *property, const QVariant &value) const;
    /// Types `text` into the field (waiting for it to be shown, as a person does) (a CustomTextField or a text input) with
    /// key events, replacing what it held; the field keeps the focus (or
    /// goes with the last key, as a PIN sheet does on the right code).
    bool type(const QString &objectName, const QString &text);
    /// Clicks the middle of the item, once it is shown; false when it never is.
    bool click(const QString &objectName);
    /// Presses and releases a key on the window, as a person at the keyboard
    /// does (it goes to whatever has the keyboard focus).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// The objectName ("<page>.<control>") of the control that has the
    /// keyboard focus: the item itself or its nearest such ancestor (a form
    /// field for its text input); empty when no named control has it.
    [[nodiscard]] QString focusedControl() const;
    /// Takes the keyboard focus away from the field that has it (its
    /// validation runs, as when the user moves on).
    void leaveField();
    /// The error text under a form field ("" when none).
    [[nodiscard]] QString fieldError(const QString &objectName) const;
    /// The texts of the visible Text items of the current page, in tree order.
    [[nodiscard]] QStringList visibleTexts() const;

    // ---- feedback ----------------------------------------------------------
    /// Messages of the toasts on screen, oldest first.
    [[nodiscard]] QStringList toastMessages() const;
    /// "<kind>: <message>" of the toasts on screen (kind: error, success, info, warning).
    [[nodiscard]] QStringList toasts() const;
    bool waitForToast(const QString &message, Duration timeout = kWait);
    /// Swipes every toast away (they cover the top of the window).
    void dismissToasts();
    /// The clock of the toasts' lifetime while they are held (Options::holdToasts).
    [[nodiscard]] ManualClock &toastClock() { return m_toastClock; }

    /// QML warnings and errors printed since the driver was made.
    [[nodiscard]] QStringList qmlWarnings() const;
    /// Renders the window to a PNG.
    bool grab(const QString &path) const;

    /// Lets what an action set off run its course without waiting for time to
    /// pass: queued work is delivered, the router has ended its navigations
    /// and the window has drawn a frame of it. For checking that something
    /// has not happened (a refused back, a dialog that must not open).
    void settle();
    /// Waits for the window's next frame, so every item has its place.
    void settleLayout() const;

    /// Spins the event loop until `condition` holds.
    static bool waitUntil(const std::function<bool()> &condition, Duration timeout = kWait);

private:
    void isolateFolders();
    [[nodiscard]] bool viewShowsRouter() const;

    SandboxWorld &m_world;
    Options m_options;
    QTemporaryDir m_home;
    std::unique_ptr<ScopedServiceContainer> m_container;
    std::shared_ptr<FakeConnectivityChecker> m_connectivity;
    InMemorySecureStore *m_store = nullptr;
    FakeDeepLinkSource *m_links = nullptr;
    std::unique_ptr<App> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<QStringList> m_warnings = std::make_shared<QStringList>();
    ManualClock m_toastClock;
};

/// The workflow of the page `app` shows: the one the page was given (its
/// `bloc`), else the one its machine of type `Owner` holds; null when none.
template <typename Workflow, typename Owner>
[[nodiscard]] Workflow *workflowOnScreen(const AppDriver &app)
{
    QQuickItem *page = app.page();
    if (!page)
        return nullptr;
    if (auto *bloc = qobject_cast<Workflow *>(page->property("bloc").value<QObject *>()))
        return bloc;
    const auto *owner = page->findChild<Owner *>();
    return owner ? owner->bloc() : nullptr;
}

/// The working copy of that workflow; a test failure (and an empty copy)
/// when no `what` is on screen.
template <typename Workflow, typename Owner>
[[nodiscard]] auto &workingCopyOnScreen(const AppDriver &app, const char *what)
{
    using Copy = std::remove_reference_t<decltype(std::declval<Workflow &>().workingCopy())>;
    if (Workflow *bloc = workflowOnScreen<Workflow, Owner>(app))
        return bloc->workingCopy();
    ADD_FAILURE() << "no " << what << " on screen";
    static Copy none;
    return none;
}

