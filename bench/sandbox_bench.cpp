// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The way to a board after sign-in, in the sandbox's world (the real
// application, offscreen, against the test backend and the simulated
// boards): from the start of the application through the sign-in, the
// start-up synchronisation screen, home, the Bluetooth scan and the board
// password to the gate board's summary, beside the end of the
// synchronisation that the sign-in started.
//
// Two ways through the synchronisation screen, in turns, each round on a
// fresh world and profile (an empty database, as after a first sign-in):
// - "waiting": the screen is left when the synchronisation has ended (how
//   a technician who does not go on gets home);
// - "going on": the technician goes on as soon as the screen offers it.
// Goal: going on, the summary shows before the synchronisation ends, in
// every round. Times are wall-clock milliseconds from the application's
// start; medians with the least and the most beside them.
//
// Build without sanitizers (see the README); run by hand:
//   build-bench/bench/sandbox_bench [--rounds N (15)]

#include "main.h"
#include "services/sync_service/sync_service.h"
#include "core/di/service_container.h"
#include "support/app_driver.h"
#include "support/sandbox_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Round {
    double summaryMs = -1;
    double syncEndMs = -1;
};

const QString kScan = QStringLiteral("controlBoardsDiscoveryBluetooth");

bool visible(const AppDriver &app, const QString &name)
{
    const QQuickItem *item = app.find(name);
    return item && item->isVisible();
}

/// One way to the summary; nothing when a step failed.
std::optional<Round> run(bool goOn)
{
    SandboxWorld world;
    QElapsedTimer clock;
    clock.start();
    AppDriver app(world);
    if (!app.start() || !app.waitForStack({QStringLiteral("WelcomeRoute")}))
        return std::nullopt;

    // The end of the synchronisation, seen at every turn of the event loop.
    Round round;
    bool started = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ServiceContainer::instance().isRegistered<SyncService>())
            return;
        const bool running = service<SyncService>().isRunning();
        if (running)
            started = true;
        else if (started && round.syncEndMs < 0)
            round.syncEndMs = double(clock.nsecsElapsed()) / 1e6;
    });
    watch.start(0);

    const QString gate = SandboxWorld::kGateBoard;
    const bool reached =
        app.signIn()
        && (goOn ? app.waitUntil([&] { return visible(app, QStringLiteral("sync.continue")); })
                       && app.click(QStringLiteral("sync.continue"))
                 : true)
        && app.waitForStack({QStringLiteral("HomeRoute")}) && app.click(QStringLiteral("home.bluetooth"))
        && app.waitUntil([&] { return visible(app, kScan + QStringLiteral(".row.") + gate); })
        && app.click(kScan + QStringLiteral(".row.") + gate) && app.waitForItem(QStringLiteral("pinInput"))
        && (app.type(QStringLiteral("pinInput"), QString::fromLatin1(SandboxWorld::kGateBoardPassword)), true)
        && app.waitUntil([&] {
               return app.currentRoute() == QLatin1String("ControlBoardsConfigurationSummaryRoute")
                   && visible(app, QStringLiteral("controlBoardsConfigurationSummary.info"));
           });
    if (!reached)
        return std::nullopt;
    round.summaryMs = double(clock.nsecsElapsed()) / 1e6;
    if (!app.waitUntil([&] { return round.syncEndMs >= 0; }))
        return std::nullopt;
    return round;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string spread(const std::vector<double> &v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%7.0f (%.0f-%.0f)", median(v), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N (15)]\n", argv[0]);
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv::isolateStandardPaths();
    QGuiApplication application(argc, argv);
    qml_register_types_OrvApp();
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*=false\nqt.*=false"));

    std::vector<Round> waiting;
    std::vector<Round> goingOn;
    for (int i = 0; i < rounds; ++i) {
        for (bool goOn : i % 2 == 0 ? std::vector{false, true} : std::vector{true, false}) {
            const std::optional<Round> r = run(goOn);
            if (!r) {
                std::fprintf(stderr, "round %d (%s) did not reach the summary\n", i + 1, goOn ? "going on" : "waiting");
                return 1;
            }
            (goOn ? goingOn : waiting).push_back(*r);
        }
    }

    std::printf("From the start to the gate board's summary after sign-in, sandbox world, %d rounds each: "
                "median (min-max) [ms]\n", rounds);
    std::printf("%-40s %22s %22s %16s\n", "", "summary shown", "synchronisation ended", "summary first");
    for (const auto &[label, set] : {std::pair{"waiting for the synchronisation", &waiting},
                                     std::pair{"going on while it runs", &goingOn}}) {
        std::vector<double> summary;
        std::vector<double> end;
        int first = 0;
        for (const Round &r : *set) {
            summary.push_back(r.summaryMs);
            end.push_back(r.syncEndMs);
            first += r.summaryMs < r.syncEndMs ? 1 : 0;
        }
        std::printf("%-40s %22s %22s %9d of %zu\n", label, spread(summary).c_str(), spread(end).c_str(), first,
                    set->size());
    }
    int first = 0;
    for (const Round &r : goingOn)
        first += r.summaryMs < r.syncEndMs ? 1 : 0;
    std::printf("goal: going on, the summary shows before the synchronisation ends in every round: %s (%d of %zu)\n",
                first == int(goingOn.size()) ? "met" : "NOT met", first, goingOn.size());
    return 0;
}
