// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_config.h"
#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "core/config/file_crash_reporter.h"
#include "core/config/recording_crash_reporter.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/package_info/package_info.h"
#include "platform/plugin_registrant.h"
#include "support/test_env.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

/// Registers a recording reporter for one test, over the current container.
struct RecordingCrashes {
    // Both members are built before this body runs, in the order they are declared below, so the
    // overlay is already in place and the recorder exists when it is registered.
    RecordingCrashes() { (*overlay).registerShared<CrashReporter>(recorder); }
    // Types other than the crash reporter are still found in the container underneath. That
    // container becomes current again when this member is destroyed.
    ScopedServiceContainer overlay{ScopedServiceContainer::OverCurrent{}};
    // Ownership is shared with the container, so a test can read the reports through this pointer
    // while the code under test writes to the same object.
    std::shared_ptr<RecordingCrashReporter> recorder = std::make_shared<RecordingCrashReporter>();
};

TEST(Env, ParsesLinesAndFailsOnMissingOrEmptyFile)
{
    // Six lines go in and three values come out: the comment, the blank line and the line without
    // an equals sign add nothing. For the rest, surrounding quotes, a leading export and the
    // spaces around the equals sign are dropped, so "export X = 1" gives the key X with the value
    // 1.
    const auto values = Env::parse("# comment\nBASE_URL=https://api.example.test\n\nQUOTED=\"a b\"\nexport X = 1\nbad line\n");
    EXPECT_EQ(values.value("BASE_URL"), "https://api.example.test");
    EXPECT_EQ(values.value("QUOTED"), "a b");
    EXPECT_EQ(values.value("X"), "1");
    EXPECT_EQ(values.size(), 3);

    QTemporaryDir dir;
    EXPECT_THROW(Env::load(dir.filePath("missing.env")), std::runtime_error);
    QFile empty(dir.filePath("empty.env"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // The file exists and has bytes in it, but only white space. Loading treats that as an error,
    // just like a missing file.
    empty.write("  \n");
    empty.close();
    EXPECT_THROW(Env::load(empty.fileName()), std::runtime_error);

    // The packaged asset exists and names the backend.
    EXPECT_TRUE(Env::load()->value("BASE_URL").startsWith("https://"));
}

TEST(AppCrashlytics, FileReporterWritesJsonLinesWithBreadcrumbsAndUser)
{
    QTemporaryDir dir;
    // The temporary directory is new, so the reports folder does not exist yet; the reporter has
    // to create it before a line can be written.
    FileCrashReporter reporter(dir.filePath("reports/crash-reports.jsonl"));
    reporter.initialize();
    reporter.setUserIdentifier("42");
    // A logged line is held as a breadcrumb and goes out with the next recorded error, so it has
    // to come before the first recordError to appear in that report.
    reporter.log("BLE: Starting readStatus");
    reporter.recordError({"boom", "", "BLE: Failed readStatus", false});
    reporter.recordError({"second", "", "", true});

    QFile file(reporter.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming drops the newline after the last record; otherwise the split would give an empty
    // extra element and the count would be off.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("userId").toString(), "42");
    EXPECT_EQ(first.value("reason").toString(), "BLE: Failed readStatus");
    EXPECT_EQ(first.value("breadcrumbs").toArray().size(), 1);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_TRUE(second.value("fatal").toBool());
    EXPECT_TRUE(second.value("breadcrumbs").toArray().isEmpty()); // sent with the previous report
    // The mask keeps just the group and other read bits, so zero means that neither may read the
    // reports, whatever the owner's bits are.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

QCoro::Task<int> failLater()
{
    // The sleep suspends the task, so the exception is thrown later from the event loop, after the
    // caller has let go of the task and can no longer catch it.
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("lost in the background");
}

TEST(AppCrashlytics, UnawaitedTaskFailureIsReportedAsFatal)
{
    // Must be in place before the task starts and stay until it has failed, since the failure is
    // reported to the reporter registered at that time.
    RecordingCrashes crashes;
    fireAndForget(failLater());
    // The assertion also guards the index below: a time-out ends the test here instead of reading
    // from an empty list.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !crashes.recorder->reports.isEmpty(); }));
    EXPECT_TRUE(crashes.recorder->reports[0].fatal);
    EXPECT_EQ(crashes.recorder->reports[0].error, "lost in the background");
    EXPECT_TRUE(crashes.recorder->reports[0].reason.isEmpty());
}

TEST(PluginRegistrant, FailingRegistrationIsReportedAndTheNextGoesOn)
{
    QStringList ran;
    // One entry for each way a step can end. A throw puts the name under failed and the loop goes
    // on; a skip text keeps the callable from running, even though one is given; an empty callable
    // without a skip text counts as registered. Hence "lazy" is among the registered names but not
    // in what ran.
    const PluginRegistrant::Outcome outcome = PluginRegistrant::registerAll({
        {"first", [&] { ran << "first"; }},
        {"broken", [] { throw std::runtime_error("no adapter"); }},
        {"absent", [&] { ran << "absent"; }, "not on this platform"},
        {"lazy", {}},
        {"last", [&] { ran << "last"; }},
    });
    EXPECT_EQ(ran, (QStringList{"first", "last"}));
    EXPECT_EQ(outcome.registered, (QStringList{"first", "lazy", "last"}));
    EXPECT_EQ(outcome.failed, QStringList{"broken"});
    EXPECT_EQ(outcome.skipped, QStringList{"absent"});
}

TEST(PluginRegistrant, PlatformLayersComeInTheirOrderAndOnlyThoseWithoutMeaningHereAreSkipped)
{
    struct Row {
        const char *name;
        bool skipped;
    };
    // The order of the table the host registers; the library's own five
    // (Bluetooth LE, notifications, directories, preferences, keep-awake)
    // keep their relative order within it.
    const std::vector<Row> expected = {
        {"deep_links", false},       {"connectivity", false},  {"analytics", true},
        {"crash_service_core", true}, {"crash_reports", false}, {"bluetooth_le", false},
        {"local_notifications", false}, {"secure_storage", false}, {"package_info", false},
        {"platform_directories", false}, {"preferences", false}, {"sqlite", true},
        {"keep_awake", false},       {"window_size", false},
    };
    const std::vector<PluginRegistrant::Plugin> plugins = PluginRegistrant::plugins();
    // The loop below indexes the expected rows with the same counter, so differing sizes have to
    // stop the test first.
    ASSERT_EQ(plugins.size(), expected.size());
    for (size_t i = 0; i < plugins.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(plugins[i].name, expected[i].name);
        // A layer is skipped exactly when it carries a reason text; there is no separate flag.
        EXPECT_EQ(!plugins[i].skipped.isEmpty(), expected[i].skipped);
        // A skipped layer says why in one line and has nothing to run.
        if (expected[i].skipped) {
            EXPECT_FALSE(plugins[i].skipped.contains(QLatin1Char('\n')));
            EXPECT_FALSE(plugins[i].registerWith);
        }
    }
}

TEST(PluginRegistrant, TheClaimedLinkSourceReachesTheContainer)
{
    // A fresh container rather than an overlay, so the source found at the end can only have been
    // registered within this test.
    ScopedServiceContainer container;
    auto source = std::make_unique<FakeDeepLinkSource>();
    // Taken before the move empties the unique pointer. It owns nothing and serves to compare
    // identity at the end.
    DeepLinkSource *claimed = source.get();
    std::vector<PluginRegistrant::Plugin> plugins = PluginRegistrant::plugins(std::move(source));
    ASSERT_EQ(plugins.front().name, "deep_links");
    // Runs the first step alone, so the other layers do not touch this container.
    const PluginRegistrant::Outcome outcome = PluginRegistrant::registerAll({plugins.front()});
    EXPECT_EQ(outcome.registered, QStringList{"deep_links"});
    // Start-up's own step keeps the claimed source.
    AppConfig::initAppLinks();
    EXPECT_EQ(&container->get<DeepLinkSource>(), claimed);
}

TEST(PackageInfo, VersionComesFromTheBuildAndReachesQtAndQml)
{
    EXPECT_EQ(PackageInfo::version(), ORVAPP_TEST_VERSION);
    EXPECT_EQ(PackageInfo::buildNumber(), ORVAPP_TEST_BUILD_NUMBER);
    const std::vector<PluginRegistrant::Plugin> plugins = PluginRegistrant::plugins();
    // Looked up by name, so the test does not depend on the step's place in the table. The check
    // after it keeps the end iterator from being dereferenced.
    const auto step = std::find_if(plugins.begin(), plugins.end(), [](const auto &p) { return p.name == "package_info"; });
    ASSERT_NE(step, plugins.end());
    step->registerWith();
    EXPECT_EQ(QCoreApplication::applicationVersion(), ORVAPP_TEST_VERSION);

    QQmlEngine engine;
    // The path has to be known before setData, which compiles the text and resolves its imports.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport OrvApp\nQtObject { property string line: "
                      "'v' + PackageInfo.version + ' (' + PackageInfo.buildNumber + ')' }",
                      QUrl());
    // The caller owns what create returns. It is null when the component has errors, such as an
    // import that is not found, hence the error string in the assertion. Declared last, the object
    // is destroyed before its component and engine.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    // With version 1.2.3 and build 45, for example, both sides would read "v1.2.3 (45)".
    EXPECT_EQ(object->property("line").toString(),
              QStringLiteral("v%1 (%2)").arg(ORVAPP_TEST_VERSION, ORVAPP_TEST_BUILD_NUMBER));
}

} // namespace
