// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/first_frame_gate.h"
#include "core/network/http_client.h"
#include "core/utils/async.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QJsonObject>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

/// A window that counts the frames it shows.
struct CountedWindow {
    QQuickWindow window;
    std::atomic<int> frames = 0;
    CountedWindow()
    {
        window.resize(200, 200);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; }, Qt::DirectConnection);
    }
};

/// A backend with one route, a client on it, and the gate open again after
/// each test.
class FirstFrameGateTest : public ::testing::Test {
protected:
    TestBackend backend;
    std::unique_ptr<HttpClient> client;
    std::optional<HttpResponse> response;

    void SetUp() override
    {
        backend.start();
        backend.routeJson("GET", "/locales", QJsonObject{{"ok", true}});
        client = std::make_unique<HttpClient>(HttpBaseOptions{.baseUrl = backend.baseUrl()});
    }
    void TearDown() override
    {
        FirstFrameGate::release();
        FirstFrameGate::releaseStartPage();
    }

    /// Lets a timer of `interval` come round `rounds` times (the gates'
    /// time-outs, due with it, have come round meanwhile).
    static bool letTimerRoundsPass(std::chrono::milliseconds interval, int rounds)
    {
        QTimer round;
        round.setInterval(interval);
        int passed = 0;
        QObject::connect(&round, &QTimer::timeout, [&] { ++passed; });
        round.start();
        return TestEnv::waitUntil([&] { return passed >= rounds; });
    }

    /// Starts a request that records its answer.
    void startRequest()
    {
        fireAndForget([](HttpClient &c, std::optional<HttpResponse> &out) -> QCoro::Task<void> {
            auto get = c.get(QStringLiteral("/locales"));
            out = co_await std::move(get);
        }(*client, response));
    }
};

TEST_F(FirstFrameGateTest, OpenGateLetsRequestsThroughAtOnce)
{
    ASSERT_FALSE(FirstFrameGate::isHeld());
    startRequest();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->statusCode, 200);
}

TEST_F(FirstFrameGateTest, RequestsWaitForTheWindowsFirstFrame)
{
    FirstFrameGate::hold(60s);
    CountedWindow counted;
    QQuickWindow &window = counted.window;
    std::atomic<int> &frames = counted.frames;
    FirstFrameGate::releaseOnFirstFrame(&window);

    startRequest();
    TestEnv::drainEvents();
    EXPECT_TRUE(backend.requests().isEmpty()) << "a request went out before the window was drawn";
    EXPECT_TRUE(FirstFrameGate::isHeld());

    window.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_GE(frames.load(), 1);
    EXPECT_FALSE(FirstFrameGate::isHeld());
    EXPECT_EQ(backend.requests("GET", "/locales").size(), 1);
}

TEST_F(FirstFrameGateTest, AShownWindowSlowerThanTheFallbackStillDrawsBeforeTheRequestGoes)
{
    // The fallback is due long before a frame can be drawn: the window is on
    // screen, so the gate waits for its next frame all the same (as on a busy
    // machine, or under a profiler).
    QQuickWindow window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return window.isExposed(); }));
    std::atomic<int> frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    const int framesBefore = frames.load();
    int framesWhenAnswered = -1;
    FirstFrameGate::hold(1ms);
    FirstFrameGate::releaseOnFirstFrame(&window);
    fireAndForget([](HttpClient &c, std::atomic<int> &drawn, int &out) -> QCoro::Task<void> {
        auto get = c.get(QStringLiteral("/locales"));
        co_await std::move(get);
        out = drawn.load();
    }(*client, frames, framesWhenAnswered));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return framesWhenAnswered >= 0; }));
    EXPECT_GT(framesWhenAnswered, framesBefore) << "the request went out before the shown window drew a frame";
    EXPECT_FALSE(FirstFrameGate::isHeld());
}

TEST_F(FirstFrameGateTest, TheFallbackWaitsWhileStartUpIsStillMakingItsWindow)
{
    // A slow start: the time-out comes round several times before start-up
    // has its window; the request waits for that window's first frame.
    FirstFrameGate::hold(1ms);
    startRequest();
    // The time-out comes round as often as this timer, due with it each time.
    ASSERT_TRUE(letTimerRoundsPass(1ms, 5));
    EXPECT_TRUE(backend.requests().isEmpty()) << "a request went out before start-up made its window";
    EXPECT_TRUE(FirstFrameGate::isHeld());

    QQuickWindow window;
    window.resize(200, 200);
    std::atomic<int> frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    window.show();
    FirstFrameGate::releaseOnFirstFrame(&window);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_GE(frames.load(), 1);
    EXPECT_EQ(backend.requests("GET", "/locales").size(), 1);
}

TEST_F(FirstFrameGateTest, ClientClosedWhileWaitingFailsTheRequestAsCancelled)
{
    FirstFrameGate::hold(std::chrono::seconds(60));
    std::optional<HttpClientError::Kind> failure;
    fireAndForget([](HttpClient &c, std::optional<HttpClientError::Kind> &out) -> QCoro::Task<void> {
        try {
            auto get = c.get(QStringLiteral("/locales"));
            co_await std::move(get);
        } catch (const HttpClientError &e) {
            out = e.kind();
        }
    }(*client, failure));
    client.reset();
    FirstFrameGate::release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, HttpClientError::Kind::Cancel);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(FirstFrameGateTest, BehindTheSplashRequestsWaitForTheStartPagesFrame)
{
    FirstFrameGate::hold(60s);
    FirstFrameGate::holdForStartPage(60s);
    CountedWindow counted;
    QQuickWindow &window = counted.window;
    std::atomic<int> &frames = counted.frames;
    FirstFrameGate::releaseOnFirstFrame(&window);
    startRequest();
    window.show();
    // The splash's frame: the keychain may go, the network not yet.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !FirstFrameGate::isHeld(); }));
    TestEnv::drainEvents();
    EXPECT_TRUE(backend.requests().isEmpty()) << "a request went out before the start page was drawn";
    EXPECT_TRUE(FirstFrameGate::isStartPageHeld());

    const int framesBefore = frames.load();
    FirstFrameGate::releaseStartPageOnNextFrame(&window);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_GT(frames.load(), framesBefore) << "the request went out before the start page's frame";
    EXPECT_FALSE(FirstFrameGate::isStartPageHeld());
}

TEST_F(FirstFrameGateTest, AStartPageNeverShownLetsTheNetworkThroughAfterItsFallback)
{
    // A keyring's prompt that waits for the user keeps the splash up: the
    // network goes after the fallback, counted from the first frame.
    FirstFrameGate::hold(60s);
    FirstFrameGate::holdForStartPage(20ms);
    startRequest();
    ASSERT_TRUE(letTimerRoundsPass(5ms, 10));
    EXPECT_TRUE(FirstFrameGate::isStartPageHeld()) << "the fallback ran before the first frame";
    FirstFrameGate::release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(FirstFrameGate::isStartPageHeld());
}

TEST_F(FirstFrameGateTest, WindowNeverDrawnStillLetsTheNetworkThroughAfterTheFallback)
{
    FirstFrameGate::hold(50ms);
    QQuickWindow hidden;
    FirstFrameGate::releaseOnFirstFrame(&hidden);
    startRequest();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(FirstFrameGate::isHeld());
    // Holding again starts a new wait; releasing twice is harmless.
    FirstFrameGate::hold(60s);
    EXPECT_TRUE(FirstFrameGate::isHeld());
    FirstFrameGate::release();
    FirstFrameGate::release();
    EXPECT_FALSE(FirstFrameGate::isHeld());
}

} // namespace
