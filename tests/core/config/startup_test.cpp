#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/utils/async.h"
#include "platform/crash_reporter/file_crash_reporter.h"
#include "platform/crash_reporter/recording_crash_reporter.h"
#include "platform/plugin_registrant.h"
#include "support/test_env.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// Installs a recording reporter for one test.
struct RecordingCrashes {
    RecordingCrashes()
        : recorder(std::make_shared<RecordingCrashReporter>())
        , previous(AppCrashlytics::instance().setReporter(recorder))
    {
    }
    ~RecordingCrashes() { AppCrashlytics::instance().setReporter(previous); }
    std::shared_ptr<RecordingCrashReporter> recorder;
    std::shared_ptr<CrashReporter> previous;
};

TEST(Env, ParsesLinesAndFailsOnMissingOrEmptyFile)
{
    const auto values = Env::parse("# comment\nBASE_URL=https://api.example.test\n\nQUOTED=\"a b\"\nexport X = 1\nbad line\n");
    EXPECT_EQ(values.value("BASE_URL"), "https://api.example.test");
    EXPECT_EQ(values.value("QUOTED"), "a b");
    EXPECT_EQ(values.value("X"), "1");
    EXPECT_EQ(values.size(), 3);

    QTemporaryDir dir;
    EXPECT_THROW(Env::load(dir.filePath("missing.env")), std::runtime_error);
    QFile empty(dir.filePath("empty.env"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("  \n");
    empty.close();
    EXPECT_THROW(Env::load(empty.fileName()), std::runtime_error);

    // The packaged asset exists and names the backend.
    Env::load();
    EXPECT_TRUE(Env::isLoaded());
    EXPECT_TRUE(Env::value("BASE_URL").startsWith("https://"));
    Env::reset();
}

TEST(AppCrashlytics, FileReporterWritesJsonLinesWithBreadcrumbsAndUser)
{
    QTemporaryDir dir;
    FileCrashReporter reporter(dir.filePath("reports/crash-reports.jsonl"));
    reporter.initialize();
    reporter.setUserIdentifier("42");
    reporter.log("BLE: Starting readStatus");
    reporter.recordError({"boom", "", "BLE: Failed readStatus", false});
    reporter.recordError({"second", "", "", true});

    QFile file(reporter.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("userId").toString(), "42");
    EXPECT_EQ(first.value("reason").toString(), "BLE: Failed readStatus");
    EXPECT_EQ(first.value("breadcrumbs").toArray().size(), 1);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_TRUE(second.value("fatal").toBool());
    EXPECT_TRUE(second.value("breadcrumbs").toArray().isEmpty()); // sent with the previous report
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

QCoro::Task<int> failLater()
{
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("lost in the background");
}

TEST(AppCrashlytics, UnawaitedTaskFailureIsReportedAsFatal)
{
    RecordingCrashes crashes;
    fireAndForget(failLater());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !crashes.recorder->reports.isEmpty(); }));
    EXPECT_TRUE(crashes.recorder->reports[0].fatal);
    EXPECT_EQ(crashes.recorder->reports[0].error, "lost in the background");
    EXPECT_TRUE(crashes.recorder->reports[0].reason.isEmpty());
}

TEST(PluginRegistrant, FailingRegistrationIsSkipped)
{
    QStringList ran;
    const QStringList failed = PluginRegistrant::registerAll({
        {"first", [&] { ran << "first"; }},
        {"broken", [] { throw std::runtime_error("no adapter"); }},
        {"last", [&] { ran << "last"; }},
    });
    EXPECT_EQ(ran, (QStringList{"first", "last"}));
    EXPECT_EQ(failed, QStringList{"broken"});
    ASSERT_EQ(PluginRegistrant::plugins().size(), 5u);
    EXPECT_EQ(PluginRegistrant::plugins()[0].name, "bluetooth_le");
    EXPECT_EQ(PluginRegistrant::plugins()[4].name, "keep_awake");
}

} // namespace
