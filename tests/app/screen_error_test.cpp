// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_config.h"
#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "core/config/recording_crash_reporter.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <gtest/gtest.h>

namespace {

// An error thrown while a screen is built is printed, reported as a fatal
// toolkit error, and the application keeps running.
TEST(ScreenErrors, ThrownWhileBuildingIsReportedAsFatal)
{
    auto recorder = std::make_shared<RecordingCrashReporter>();
    ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
    overlay->registerShared<CrashReporter>(recorder);
    {
        QQmlApplicationEngine engine;
        TestEnv::run(AppConfig::initFirebase(engine));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Item {
                property int width2: undefinedThing.size
                Component.onCompleted: { throw new Error("screen failed") }
            })",
                          QUrl("qrc:/test/BrokenScreen.qml"));
        std::unique_ptr<QObject> item(component.create());
        ASSERT_TRUE(item); // the screen exists, the application goes on
        ASSERT_TRUE(TestEnv::waitUntil([&] { return recorder->reports.size() >= 2; }));
        for (const auto &report : recorder->reports) {
            EXPECT_TRUE(report.fatal);
            EXPECT_TRUE(report.error.contains("BrokenScreen.qml")) << qPrintable(report.error);
        }
    }
}

} // namespace
