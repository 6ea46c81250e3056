// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"
#include "core/config/first_frame_gate.h"
#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "kit/kit_navigation.h"
#include "navigation/app_router.h"
#include "navigation/application_router.h"
#include "core/config/recording_crash_reporter.h"
#include "core/utils/failure_reports.h"
#include "platform/connectivity/connectivity_checker.h"
#include "navigation/fake_auth_session.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

using Status = AuthenticationStatus;

/// Collects warnings printed while it lives.
class Printed {
public:
    Printed()
    {
        // Qt takes a plain function pointer, so the handler cannot capture this object and reaches
        // it through the static pointer, which must be set before the handler is installed.
        // Messages of whatever type are kept and not passed on to the previous handler.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines->append(msg); });
    }
    ~Printed()
    {
        // The handler goes before the pointer is cleared; the other way round, a message in
        // between would be appended through null.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // One entry for each message, so the size of a filtered list counts messages.
    QStringList m_lines;

private:
    // Shared by all instances, so only one may live at a time: the end of a second would clear the
    // pointer the first still needs.
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The log the fake services write to, in call order, together with the name of the step that
// should throw; an empty `failAt` matches no step.
struct Calls {
    QStringList names;
    QString failAt;
};

// Each hook that records holds the shared log by value, so a test can still read it after the App
// is destroyed, which is how the final "stop" is seen.
App::Services recordingServices(const std::shared_ptr<Calls> &calls)
{
    App::Services s;
    s.baseUrl = [] { return QStringLiteral("https://api.example.test"); };
    s.initializeNotifications = [calls]() -> QCoro::Task<void> {
        // Recorded before the throw, so a failing step still appears in the log.
        calls->names << "notifications";
        if (calls->failAt == "notifications")
            throw std::runtime_error("permission service gone");
        // This makes the lambda a coroutine, so the exception above is kept in the task and comes
        // out where the task is awaited, not where the hook is called.
        co_return;
    };
    s.initializeSyncWorker = [calls]() -> QCoro::Task<void> {
        calls->names << "worker";
        if (calls->failAt == "worker")
            throw std::runtime_error("no sync service");
        co_return;
    };
    s.startPeriodicSync = [calls] { calls->names << "start"; };
    s.stopPeriodicSync = [calls] { calls->names << "stop"; };
    // The state is logged as its number: Qt::ApplicationActive is 4 and gives "state 4".
    s.onAppLifecycleChanged = [calls](Qt::ApplicationState state) { calls->names << QString("state %1").arg(int(state)); };
    s.reloadTranslations = [calls] { calls->names << "reload"; };
    return s;
}

TEST(App, PeriodicSyncStartsInOrderAndAFailureIsPrintedAndSwallowed)
{
    struct Case {
        QString failAt;
        QStringList calls;
    };
    // Each case lists the steps expected up to and including the failing one: with "worker"
    // failing, "notifications" and "worker" are logged and "start" is not.
    const std::vector<Case> cases = {
        {"", {"notifications", "worker", "start"}},
        {"notifications", {"notifications"}},
        {"worker", {"notifications", "worker"}},
    };
    for (const Case &c : cases) {
        auto recorder = std::make_shared<RecordingCrashReporter>();
        ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
        overlay->registerShared<CrashReporter>(recorder);
        auto calls = std::make_shared<Calls>();
        calls->failAt = c.failAt;
        {
            App app(std::make_unique<FakeAuthSession>(), nullptr, recordingServices(calls));
            Printed printed;
            TestEnv::run(app.initializePeriodicSync());
            // Compared while the App still lives, because its destruction adds a "stop" to the
            // log.
            EXPECT_EQ(calls->names, c.calls) << qPrintable(c.failAt);
            const bool reported = printed.m_lines.filter("Error initializing periodic sync: ").size() == 1;
            EXPECT_EQ(reported, !c.failAt.isEmpty()) << qPrintable(printed.m_lines.join('\n'));
        }
        // The failure ends as a printed line only; nothing reaches the crash reporter.
        EXPECT_TRUE(recorder->reports.isEmpty());
    }
}

// A failure reported below the crash reports reaches the reporter registered
// in the container; before one is registered it is still printed, never lost.
TEST(FailureReports, GoToTheRegisteredReporterAndArePrintedWithoutOne)
{
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "reporter registered" : "no reporter yet");
        ScopedServiceContainer container;
        auto recorder = std::make_shared<RecordingCrashReporter>();
        if (registered)
            container->registerShared<CrashReporter>(recorder);
        Printed printed;
        FailureReports::record(std::make_exception_ptr(std::runtime_error("disk gone")), true, QStringLiteral("saving"));
        EXPECT_EQ(printed.m_lines.filter("disk gone").size(), 1) << qPrintable(printed.m_lines.join('\n'));
        // An assertion that stops the test, since the checks below index the first report.
        ASSERT_EQ(recorder->reports.size(), registered ? 1 : 0);
        if (registered) {
            EXPECT_EQ(recorder->reports[0].error, "disk gone");
            EXPECT_EQ(recorder->reports[0].reason, "saving");
            EXPECT_TRUE(recorder->reports[0].fatal);
        }
    }
}

// The machines that navigate outside a page and the kit follow the last App
// made in a container; a destroyed App's router is never handed out.
TEST(App, TheLastAppsRouterIsTheApplicationsAndAGoneOneIsNeverHandedOut)
{
    ScopedServiceContainer container;
    EXPECT_EQ(ApplicationRouter::current(), nullptr);
    auto first = std::make_unique<App>(std::make_unique<FakeAuthSession>(), nullptr, App::Services{});
    EXPECT_EQ(ApplicationRouter::current(), first->router());
    auto second = std::make_unique<App>(std::make_unique<FakeAuthSession>(), nullptr, App::Services{});
    // The second App takes over although the first is still alive.
    EXPECT_EQ(ApplicationRouter::current(), second->router());
    EXPECT_EQ(KitNavigation::navigator(), &container->get<KitNavigator>());
    // The first App is still alive here, yet its router does not become current again: once the
    // latest one is gone there is none, and the kit answers as if it had no pages.
    second.reset();
    EXPECT_EQ(ApplicationRouter::current(), nullptr);
    EXPECT_FALSE(KitNavigation::instance().canPop());
    EXPECT_EQ(KitNavigation::instance().currentPageName(), QString());
}

TEST(App, PeriodicSyncWaitsForTheFirstFrameAndNeverStartsAfterTheAppIsGone)
{
    for (const bool destroyFirst : {false, true}) {
        auto calls = std::make_shared<Calls>();
        // Taken before the App starts, so its start-up finds the gate closed. The log that is
        // still empty after the events are drained shows that nothing ran ahead of the release.
        FirstFrameGate::hold(std::chrono::seconds(60));
        auto app = std::make_unique<App>(std::make_unique<FakeAuthSession>(), nullptr, recordingServices(calls));
        app->start();
        TestEnv::drainEvents();
        EXPECT_TRUE(calls->names.isEmpty()) << qPrintable(calls->names.join(' '));
        if (destroyFirst)
            app.reset();
        // Runs in both rounds, so the gate is not left held for the tests that follow.
        FirstFrameGate::release();
        if (destroyFirst) {
            TestEnv::drainEvents();
            // Destruction calls the stop hook even when the periodic sync never started; the
            // release afterwards must add nothing.
            EXPECT_EQ(calls->names, QStringList{"stop"});
        } else {
            // "start" is the last of the three steps, so once it is logged the whole order can be
            // compared.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return calls->names.contains("start"); }));
            EXPECT_EQ(calls->names, (QStringList{"notifications", "worker", "start"}));
        }
    }
}

TEST(App, LifecycleIsForwardedAndDisposalStopsThePeriodicSync)
{
    auto calls = std::make_shared<Calls>();
    {
        App app(std::make_unique<FakeAuthSession>(), nullptr, recordingServices(calls));
        app.start();
        EXPECT_EQ(app.baseUrl(), "https://api.example.test");
        EXPECT_EQ(app.translationsPath(), "https://api.example.test/translations");
        app.onApplicationStateChanged(Qt::ApplicationSuspended);
        app.onApplicationStateChanged(Qt::ApplicationActive);
        // Waiting for the start before the scope ends makes the later "stop" come from an App
        // whose periodic sync was running.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return calls->names.contains("start"); }));
    }
    // Looked up by content rather than position, since the state changes may fall between the
    // steps of the start-up.
    EXPECT_TRUE(calls->names.contains(QString("state %1").arg(int(Qt::ApplicationSuspended))));
    EXPECT_TRUE(calls->names.contains(QString("state %1").arg(int(Qt::ApplicationActive))));
    EXPECT_EQ(calls->names.last(), "stop");
}

TEST(App, SupportedLocalesAndTranslationVersion)
{
    auto calls = std::make_shared<Calls>();
    App app(std::make_unique<FakeAuthSession>(), nullptr, recordingServices(calls));
    EXPECT_EQ(app.supportedLocales(), (QStringList{"it", "en"}));
    int localeSignals = 0;
    QObject::connect(&app, &App::supportedLocalesChanged, [&] { ++localeSignals; });
    // The region is cut off, the repeated code is dropped and the order is kept: "de", "pt-BR",
    // "de" becomes "de", "pt".
    app.setLocaleCodes({"de", "pt-BR", "de"});
    EXPECT_EQ(app.supportedLocales(), (QStringList{"de", "pt"}));
    app.setLocaleCodes({}); // an empty list falls back to Italian and English
    EXPECT_EQ(app.supportedLocales(), (QStringList{"it", "en"}));
    // One signal for each of the two calls that changed the list.
    EXPECT_EQ(localeSignals, 2);

    app.setTranslationVersion(1);
    app.setTranslationVersion(1);
    EXPECT_EQ(app.translationVersion(), 1);
    // Setting the version it already has does not reload the translations again.
    EXPECT_EQ(calls->names.filter("reload").size(), 1);
}

/// The main window with a root object whose sign-in the test drives.
class AppWindowTest : public ::testing::Test {
protected:
    // Online, with no synchronisation service: the start-up page stays on
    // its failure.
    ScopedServiceContainer container;
    AppWindowTest() { container->registerSingleton<ConnectivityChecker>(std::make_unique<FakeConnectivityChecker>()); }
    // Not owned: the App holds the session once open() has run, so this pointer is valid only
    // until `app` is reset.
    FakeAuthSession *session = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QObject *window = nullptr;

    // Call it within ASSERT_NO_FATAL_FAILURE: a failed assertion inside a helper returns from the
    // helper only, and the test would go on without a window.
    void open(Status status, std::optional<bool> firstLaunch)
    {
        auto owned = std::make_unique<FakeAuthSession>();
        // The pointer is taken before ownership moves to the App, and the session's state is set
        // before the App is made, so the router begins from it.
        session = owned.get();
        session->current = status;
        session->storedFirstLaunch = firstLaunch;
        app = std::make_unique<App>(std::move(owned), nullptr, App::Services{});
        app->start();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->load(QUrl("qrc:/qt/qml/OrvApp/Main.qml"));
        // The engine has no root object when loading fails, and first() must not be called on an
        // empty list.
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = engine->rootObjects().first();
    }

    void TearDown() override
    {
        // The engine goes first and takes the window with it, so no live window is left showing
        // the router of a destroyed App.
        engine.reset();
        app.reset();
    }

    /// A screen is named after its route ("HomeRoute": "home").
    static QString pageObjectName(const QString &route)
    {
        // Drops the five letters of "Route": "ForgotPasswordRoute" becomes "ForgotPassword", then
        // "forgotPassword". The route name must be longer than that suffix, or there is no first
        // letter to change.
        QString name = route.chopped(5);
        name[0] = name[0].toLower();
        return name;
    }

    [[nodiscard]] QStringList shown() const
    {
        QVariant names;
        // A function declared in QML returns its result as a QVariant, so the return argument must
        // have that type. If the call fails, the variant stays invalid and the list is empty.
        QMetaObject::invokeMethod(window, "pageNames", Q_RETURN_ARG(QVariant, names));
        return names.toStringList();
    }

    /// The view shows exactly the router's stack.
    void expectMirrored(const QStringList &expected)
    {
        QStringList pages;
        for (const QString &name : expected)
            pages << pageObjectName(name);
        // The view follows the router's change.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return app->router()->isIdle() && shown() == pages; }));
        // Checks again what the wait already covered, so that a timeout prints which of the two
        // lists differs and how.
        EXPECT_EQ(app->router()->stackNames(), expected);
        EXPECT_EQ(shown(), pages);
    }
};

TEST_F(AppWindowTest, TitledWindowMirrorsPushPopAndRedirects)
{
    ASSERT_NO_FATAL_FAILURE(open(Status::authenticated, false));
    EXPECT_EQ(window->property("title").toString(), "OrvApp");
    expectMirrored({"SyncRoute"});

    AppRouter &router = *app->router();
    // The three calls follow each other without a wait, so the view has to catch up with several
    // changes at once.
    router.replaceAll({Routes::plain(Routes::HomeRoute)});
    router.navigate(Routes::SettingsRoute);
    router.navigate(Routes::LocaleRoute);
    expectMirrored({"HomeRoute", "SettingsRoute", "LocaleRoute"});
    router.pop();
    expectMirrored({"HomeRoute", "SettingsRoute"});

    session->announce(Status::unauthenticated);
    // Signing out puts the welcome page on top and leaves the pages beneath it in place.
    expectMirrored({"HomeRoute", "SettingsRoute", "WelcomeRoute"});
    router.navigate(Routes::LoginRoute);
    expectMirrored({"HomeRoute", "SettingsRoute", "WelcomeRoute", "LoginRoute"});
    // Signing in removes the welcome page from the middle.
    session->announce(Status::authenticated);
    expectMirrored({"HomeRoute", "SettingsRoute", "LoginRoute"});
    router.replaceAll({Routes::plain(Routes::SyncRoute)});
    expectMirrored({"SyncRoute"});
}

TEST_F(AppWindowTest, SignInFromTheRedirectReplacesTheBottomPage)
{
    ASSERT_NO_FATAL_FAILURE(open(Status::unauthenticated, false));
    expectMirrored({"LoginRoute"});
    app->router()->navigate(Routes::ForgotPasswordRoute);
    expectMirrored({"LoginRoute", "ForgotPasswordRoute"});
    session->announce(Status::authenticated);
    // Signing in removes the login page from under the open one and puts the synchronisation page
    // on top.
    expectMirrored({"ForgotPasswordRoute", "SyncRoute"});
}

TEST_F(AppWindowTest, ATapNothingHandlesTakesTheKeyboardFocusAway)
{
    ASSERT_NO_FATAL_FAILURE(open(Status::authenticated, false));
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    ASSERT_TRUE(quickWindow);
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nTextInput { width: 200; height: 30; text: \"typing\" }", QUrl());
    auto *input = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(input);
    // Without a parent item the field is in no scene and could take neither focus nor clicks. This
    // sets the visual parent only, not the owner, hence the explicit delete below.
    input->setParentItem(quickWindow->contentItem());
    input->forceActiveFocus();
    ASSERT_TRUE(input->hasActiveFocus());
    // A press on the field keeps it; one elsewhere takes the focus away.
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(input->hasActiveFocus());
    // The field lies at the origin and measures 200 by 30, so (10, 10) was on it, while (300, 600)
    // is beyond both its width and its height.
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, QPoint(300, 600));
    EXPECT_FALSE(input->hasActiveFocus());
    delete input;

    // Presses still reach the page under the watcher.
    app->router()->navigate(Routes::SettingsRoute);
    expectMirrored({"SyncRoute", "SettingsRoute"});
    QQuickItem *back = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // More than one page in the stack may have a control of this name, so the parents of each
        // are followed upwards until the settings page is met, and only a visible one counts.
        for (QQuickItem *item : quickWindow->findChildren<QQuickItem *>("backControl")) {
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (up->objectName() == "settings" && item->isVisible())
                    back = item;
            }
        }
        return back != nullptr;
    }));
    QObject *stack = window->findChild<QObject *>("routerStack");
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !stack->property("busy").toBool(); })); // the push transition ends
    // The click takes window coordinates, so the control's centre is mapped to the scene, and only
    // after the slide has ended, as the position would still be changing before.
    const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, centre.toPoint());
    expectMirrored({"SyncRoute"});
}

} // namespace
