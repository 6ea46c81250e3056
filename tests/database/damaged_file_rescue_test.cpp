// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The rescue of a damaged file across stops of the program (killed, or
// closed after a full disk), and the owners of the rows it carries.
#include "core/database/rescue_ledger.h"
#include "core/exceptions/custom_exception.h"
#include "db_fixture.h"
#include "support/damaged_database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <cstdio>

#include <unistd.h>

namespace DamagedFileRescueTests {

constexpr auto kChildDatabase = "ORVAPP_RESCUE_CHILD_DATABASE";
constexpr auto kChildStop = "ORVAPP_RESCUE_CHILD_STOP";
constexpr auto kStopped = "rescue child stopped";

/// Where the child process stops, to be killed there: a text of the log or
/// the start of a statement that the rescue reaches at that point.
struct StopPoint {
    const char *name;
    QString logged;    ///< stops when a log line contains it
    QString statement; ///< stops when a statement of the new file starts with it
};

const std::vector<StopPoint> &stopPoints()
{
    static const std::vector<StopPoint> points = {
        {"after the rescue is set down, before the rename", QStringLiteral("rescue of the damaged database file is set down"), {}},
        {"right after the rename", QStringLiteral("kept as"), {}},
        {"while the new file is made", {}, QStringLiteral("CREATE TABLE")},
        {"during the carry", {}, QStringLiteral("INSERT OR IGNORE INTO \"control_board_entry_user_relation\"")},
        {"after the carry's commit, before it is marked", QStringLiteral("Carried "), {}},
        {"after it is marked, before the notice is shown", {}, {}},
    };
    return points;
}

/// Says that the child got to its stop, and waits there to be killed; with
/// `andGoOn`, says so and goes on (killed at some later time).
void reachStop(bool andGoOn = false)
{
    std::fputs(kStopped, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    while (!andGoOn)
        ::pause();
}

const StopPoint *g_stop = nullptr;
bool g_announceOnly = false;
QtMessageHandler g_previousHandler = nullptr;

void stopAtLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_stop && !g_stop->logged.isEmpty() && message.contains(g_stop->logged))
        reachStop(g_announceOnly);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

/// A file of the current schema like DamagedDatabase's, with `extra` more
/// board entries never uploaded (each with its user and model links), its
/// entries' table damaged in the middle.
bool writeWithUnsentEntries(const QString &path, int extra)
{
    if (!DamagedDatabase::writeWhole(path))
        return false;
    {
        RawDb raw(path);
        raw.exec(QStringLiteral("BEGIN"));
        for (qint64 id = 61; id <= 60 + extra; ++id) {
            raw.exec(QStringLiteral("INSERT INTO control_board_entry (id, name, address, configuration, to_export) "
                                    "VALUES (?, ?, 'Street', ?, 1)"),
                     {id, QStringLiteral("Entry %1").arg(id), QString(900, QLatin1Char('x'))});
            raw.exec(QStringLiteral("INSERT INTO control_board_entry_user_relation VALUES (?, 1)"), {id});
            raw.exec(QStringLiteral("INSERT INTO control_board_entry_model_relation VALUES (?, 1)"), {id});
        }
        raw.exec(QStringLiteral("COMMIT"));
    }
    return DamagedDatabase::damage(path);
}

/// The files set aside beside `path`, journals left out.
QStringList keptFiles(const QString &path)
{
    const QFileInfo info(path);
    QStringList out;
    for (const QString &name : info.absoluteDir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Dirs))
        if (!name.endsWith(QLatin1String("-journal")))
            out << name;
    return out;
}

/// The ids of the board entries, in order, as "2 59 ...".
std::string entryIds(RawDb &raw, const QString &where = QStringLiteral("1"))
{
    QStringList ids;
    for (const auto &row : raw.exec(QStringLiteral("SELECT id FROM control_board_entry WHERE %1 ORDER BY id").arg(where)).rows)
        ids << QString::number(std::get<qint64>(row.at(0)));
    return ids.join(QLatin1Char(' ')).toStdString();
}

class RescueTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db.reset();
    }

    /// What the rescue of the file that `write` makes gives when nothing
    /// stops it: the entries it carries, and its report.
    std::pair<std::string, DamagedFileReport> undisturbed(const std::function<bool(const QString &)> &write)
    {
        const QString path = m_dir.filePath(QStringLiteral("undisturbed/orvapp.sqlite"));
        EXPECT_TRUE(write(path));
        DamagedFileReport report;
        {
            AppDatabase database(path);
            TestEnv::run(database.execute(QStringLiteral("SELECT 1")));
            report = database.damagedFile();
        }
        RawDb raw(path);
        return {entryIds(raw), report};
    }

    /// The next start after a stop: the rows are there, told once, and
    /// once the notice was shown, never told again and nothing is left over.
    void expectCarriedAndToldOnce(const std::string &expectedEntries, const DamagedFileReport &expected)
    {
        db = makeDb();
        QSignalSpy told(db.get(), &AppDatabase::damagedFileSetAside);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM user")), 1);
        {
            RawDb raw(path());
            EXPECT_EQ(entryIds(raw), expectedEntries);
            EXPECT_EQ(entryIds(raw, QStringLiteral("to_export = 1")), expectedEntries) << "all never uploaded";
            EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM control_board_entry_user_relation WHERE user = 1")),
                      qint64(QString::fromStdString(expectedEntries).split(QLatin1Char(' ')).size()));
        }
        EXPECT_EQ(keptFiles(path()).size(), 1) << keptFiles(path()).join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return told.count() > 0; }));
        ASSERT_EQ(told.count(), 1);
        const QString keptAt = told.at(0).at(0).toString();
        EXPECT_TRUE(keptAt.startsWith(path() + QStringLiteral(".damaged-"))) << qPrintable(keptAt);
        const DamagedFileReport report = db->damagedFile(keptAt);
        EXPECT_EQ(report.read, expected.read);
        EXPECT_EQ(report.unsentKept, expected.unsentKept);
        EXPECT_EQ(report.heldApart, 0);

        TestEnv::run(db->damagedFileNoticeShown(keptAt));
        EXPECT_FALSE(QFileInfo::exists(RescueLedger::pathFor(path()))) << "nothing left to do";
        db.reset();
        db = makeDb();
        QSignalSpy again(db.get(), &AppDatabase::damagedFileSetAside);
        EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM control_board_entry")), qint64(QString::fromStdString(expectedEntries).split(QLatin1Char(' ')).size()));
        TestEnv::drainEvents();
        EXPECT_EQ(again.count(), 0);
        db.reset();
    }

    /// Runs this test program's child below on this test's file, stopping
    /// at `stop`; gives it running, once it got there.
    std::unique_ptr<QProcess> startChild(const StopPoint &stop, bool announceOnly = false)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildDatabase), path());
        env.insert(QString::fromLatin1(kChildStop),
                   QString::fromLatin1(stop.name) + (announceOnly ? QStringLiteral("|go on") : QString()));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::SeparateChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=DamagedFileRescueChild.DISABLED_StopsWhereTold"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        QByteArray output;
        const bool reached = TestEnv::waitUntil([&] {
            output += child->readAllStandardOutput();
            return output.contains(kStopped) || child->state() == QProcess::NotRunning;
        });
        EXPECT_TRUE(reached && output.contains(kStopped))
            << output.toStdString() << child->readAllStandardError().toStdString();
        return child;
    }

    static void kill(QProcess &child)
    {
        child.kill();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return child.state() == QProcess::NotRunning; }));
    }
};

} // namespace DamagedFileRescueTests

using DamagedFileRescueTests::RescueTest;

// The program killed at any point of a rescue (a crash, a power cut): the
// next start carries every readable row never uploaded, and tells of it
// once those rows are safe, even when the run that set the file aside had
// carried them already.
TEST_F(RescueTest, AKillAtAnyPointOfTheRescueLosesNoRowAndTheNoticeComes)
{
    const auto write = [](const QString &file) { return DamagedFileRescueTests::writeWithUnsentEntries(file, 240); };
    const auto [expectedEntries, expected] = undisturbed(write);
    ASSERT_GT(expected.unsentKept, 200) << "the file has that many readable rows never uploaded";
    for (const DamagedFileRescueTests::StopPoint &stop : DamagedFileRescueTests::stopPoints()) {
        SCOPED_TRACE(stop.name);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        ASSERT_TRUE(write(path()));
        std::unique_ptr<QProcess> child = startChild(stop);
        kill(*child);
        expectCarriedAndToldOnce(expectedEntries, expected);
    }
}

// A disk too full to make the new file, or to take the carried rows: the
// user is told the disk is full and closes the program; once there is room
// again, the next start carries the rows and tells of them.
TEST_F(RescueTest, ARescueThatFailedOnAFullDiskIsCarriedAtTheNextStart)
{
    const auto write = [](const QString &file) { return DamagedFileRescueTests::writeWithUnsentEntries(file, 60); };
    const auto [expectedEntries, expected] = undisturbed(write);
    // The pages of a new, empty file.
    qint64 emptyPages = 0;
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty/orvapp.sqlite"));
        AppDatabase database(empty);
        TestEnv::run(database.execute(QStringLiteral("SELECT 1")));
        emptyPages = SqlCodec::decode<qint64>(TestEnv::run(database.execute(QStringLiteral("PRAGMA page_count"))).rows.at(0).at(0), {});
    }
    struct Case {
        const char *what;
        qint64 pages;
    };
    const std::vector<Case> cases = {
        {"no room for the new file", 1},
        {"no room for the rows carried", emptyPages + 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        ASSERT_TRUE(write(path()));
        db = makeDbWith([&c](AppDatabase::Options &options) {
            options.connectionOpened = [pages = c.pages](sqlite3 *connection) {
                sqlite3_exec(connection, qPrintable(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)), nullptr, nullptr, nullptr);
            };
        });
        QSignalSpy told(db.get(), &AppDatabase::damagedFileSetAside);
        EXPECT_THROW(sql(QStringLiteral("SELECT count(*) FROM user")), StorageFullFailure);
        EXPECT_THROW(sql(QStringLiteral("SELECT count(*) FROM user")), StorageFullFailure) << "tried again, still full";
        TestEnv::drainEvents();
        EXPECT_EQ(told.count(), 0) << "nothing is safe yet";
        db.reset(); // closed by the user

        expectCarriedAndToldOnce(expectedEntries, expected);
    }
}

// The reproduction, by hand: the child killed 0-60 ms after the file
// was set aside, ten times. Run with --gtest_also_run_disabled_tests.
TEST_F(RescueTest, DISABLED_KilledAtRandomAfterTheFileWasSetAside)
{
    const auto write = [](const QString &file) { return DamagedFileRescueTests::writeWithUnsentEntries(file, 270); };
    const auto [expectedEntries, expected] = undisturbed(write);
    for (int round = 0; round < 10; ++round) {
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        ASSERT_TRUE(write(path()));
        std::unique_ptr<QProcess> child = startChild(DamagedFileRescueTests::stopPoints().at(1), true);
        const int delay = QRandomGenerator::global()->bounded(61);
        ::usleep(useconds_t(delay) * 1000);
        kill(*child);
        db = makeDb();
        QSignalSpy told(db.get(), &AppDatabase::damagedFileSetAside);
        const qint64 unsent = integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE to_export = 1"));
        TestEnv::drainEvents();
        std::printf("round %d, killed %d ms after the rename: %lld of %d rows never uploaded kept, %lld told (%d)\n", round,
                    delay, qlonglong(unsent), expected.unsentKept - 1, qlonglong(told.count()),
                    told.isEmpty() ? 0 : db->damagedFile(told.at(0).at(0).toString()).unsentKept);
        EXPECT_EQ(unsent, expected.unsentKept - 1) << "the memory is the last one";
        EXPECT_EQ(told.count(), 1);
        db.reset();
    }
}

// Run only as the child process of the tests above: opens the file, and
// stops (to be killed) where it is told.
TEST(DamagedFileRescueChild, DISABLED_StopsWhereTold)
{
    using namespace DamagedFileRescueTests;
    const QString path = qEnvironmentVariable(kChildDatabase);
    if (path.isEmpty())
        GTEST_SKIP();
    QString name = qEnvironmentVariable(kChildStop);
    g_announceOnly = name.endsWith(QLatin1String("|go on"));
    name = name.section(QLatin1Char('|'), 0, 0);
    for (const StopPoint &point : stopPoints())
        if (name == QLatin1String(point.name))
            g_stop = &point;
    ASSERT_TRUE(g_stop);
    g_previousHandler = qInstallMessageHandler(stopAtLogLine);
    AppDatabase::Options options;
    options.filePath = [path] { return path; };
    options.trace = [](const QString &statement) {
        if (!g_stop->statement.isEmpty() && statement.startsWith(g_stop->statement))
            reachStop(g_announceOnly);
    };
    AppDatabase database(std::move(options));
    TestEnv::run(database.execute(QStringLiteral("SELECT count(*) FROM control_board_entry")));
    TestEnv::drainEvents();
    reachStop(g_announceOnly);
}

namespace DamagedFileRescueTests {

/// The users the carried rows of demo's and marco's are filed under:
/// "entries: <user> <user> ...; memory 1: <user>" (each user as its e-mail's
/// name, or "apart" for an id no account has).
QString ownersOf(RawDb &raw, int demoEntries)
{
    const auto owner = [&raw](qint64 id) -> QString {
        if (id <= 0)
            return QStringLiteral("apart");
        const SqlResult r = raw.exec(QStringLiteral("SELECT email FROM user WHERE id = ?"), {id});
        return r.empty() ? QStringLiteral("nobody") : std::get<QString>(r.rows.at(0).at(0)).section(QLatin1Char('@'), 0, 0);
    };
    QStringList entries;
    for (const auto &row : raw.exec(QStringLiteral("SELECT control_board_entry, user FROM control_board_entry_user_relation "
                                                   "WHERE control_board_entry <= ? ORDER BY 1"),
                                    {qint64(demoEntries)})
                               .rows)
        entries << owner(std::get<qint64>(row.at(1)));
    entries.removeDuplicates();
    const SqlResult memory = raw.exec(QStringLiteral("SELECT user FROM memory WHERE id = 1"));
    return QStringLiteral("demo's entries: %1; demo's memory: %2")
        .arg(entries.join(QLatin1Char(' ')), memory.empty() ? QStringLiteral("none") : owner(std::get<qint64>(memory.rows.at(0).at(0))));
}

} // namespace DamagedFileRescueTests

// Two technicians on one computer, the file damaged: the rows carried stay
// the technician's who wrote them. A readable user row carries its owner by
// e-mail; where the users' page is damaged, the rows are held apart, under
// no account, until the account that signs in next is the one the stored
// session names (then they are its own), or for good.
TEST_F(RescueTest, RescuedRowsStayTheirOwners)
{
    constexpr int kDemo = 30;
    constexpr int kMarco = 30;
    struct Case {
        const char *what;
        int marcoEntries; ///< none: demo is the file's one user
        bool marcoUnsent;
        QString damaged;
        int kept;
        int heldApart;
        bool heldForNextSignIn;
        /// The sign-ins after the rescue: the account, and whether it is the
        /// one the stored session names.
        std::vector<std::pair<QString, bool>> signIns;
        QString owners; ///< of demo's rows, after them
    };
    const std::vector<Case> cases = {
        {"two technicians, the users readable", kMarco, false, QStringLiteral("control_board_entry"), -1, 0, false,
         {{QStringLiteral("marco"), false}, {QStringLiteral("demo"), true}},
         QStringLiteral("demo's entries: demo; demo's memory: demo")},
        {"one technician, the users damaged, who signs in next and was signed in last", 0, false, QStringLiteral("user"),
         0, kDemo + 1, true, {{QStringLiteral("demo"), true}, {QStringLiteral("marco"), false}},
         QStringLiteral("demo's entries: demo; demo's memory: demo")},
        {"one technician, the users damaged, another signs in next", 0, false, QStringLiteral("user"), 0, kDemo + 1, true,
         {{QStringLiteral("marco"), false}, {QStringLiteral("demo"), false}},
         QStringLiteral("demo's entries: apart; demo's memory: apart")},
        {"two technicians, the users damaged", kMarco, false, QStringLiteral("user"), 0, kDemo + 1, false,
         {{QStringLiteral("demo"), true}, {QStringLiteral("marco"), false}},
         QStringLiteral("demo's entries: apart; demo's memory: apart")},
        {"two technicians, the users damaged, both with rows never uploaded", kMarco, true, QStringLiteral("user"), 0,
         kDemo + kMarco + 1, false, {{QStringLiteral("marco"), true}, {QStringLiteral("demo"), false}},
         QStringLiteral("demo's entries: apart; demo's memory: apart")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        ASSERT_TRUE(DamagedDatabase::writeTwoTechnicians(path(), kDemo, c.marcoEntries, c.marcoUnsent, c.damaged));
        db = makeDb();
        QSignalSpy told(db.get(), &AppDatabase::damagedFileSetAside);
        QSignalSpy keptApart(db.get(), &AppDatabase::heldRecordsKeptApart);
        sql(QStringLiteral("SELECT 1"));
        ASSERT_EQ(told.count(), 1);
        const DamagedFileReport report = db->damagedFile(told.at(0).at(0).toString());
        if (c.kept >= 0) {
            EXPECT_EQ(report.unsentKept, c.kept) << "kept: only what can still reach the backend";
        }
        EXPECT_EQ(report.heldApart, c.heldApart);
        EXPECT_EQ(report.heldForNextSignIn, c.heldForNextSignIn);
        for (const auto &[name, signedInLast] : c.signIns) {
            // Signing in stores the account (matched by e-mail), then settles.
            const QString email = name + QStringLiteral("@orvapp.test");
            sql(QStringLiteral("INSERT OR IGNORE INTO user (server_document_id, username, firstname, lastname, email, role) "
                               "VALUES (?, ?, ?, 'Rossi', ?, 'technician')"),
                {QStringLiteral("u-") + name, email, name, email});
            const qint64 id = integer(QStringLiteral("SELECT id FROM user WHERE email = ?"), {email});
            TestEnv::run(db->settleHeldRecords(id, signedInLast));
        }
        TestEnv::drainEvents();
        const bool heldForGood = c.owners.contains(QLatin1String("apart"));
        EXPECT_EQ(keptApart.count(), heldForGood && c.heldForNextSignIn ? 1 : 0);
        RawDb raw(path());
        EXPECT_EQ(DamagedFileRescueTests::ownersOf(raw, kDemo).toStdString(), c.owners.toStdString());
        if (c.damaged == QLatin1String("user")) {
            EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM control_board_entry WHERE id <= ? AND to_export = 1"),
                                  {qint64(kDemo)}),
                      kDemo)
                << "every one of demo's carried, never uploaded";
        }
        db.reset();
    }
}

// Rows of a technician whose user row is lost are held apart alone: another
// technician's memory of the same memory type stays that technician's, and
// counts as kept.
TEST_F(RescueTest, OnlyTheRowsOfTheLostUserAreHeldApart)
{
    ASSERT_TRUE(DamagedDatabase::writeTwoTechnicians(path(), 30, 30, true, QStringLiteral("control_board_entry")));
    {
        // demo's row gone (as if its page were lost), marco's memory never uploaded.
        RawDb raw(path());
        raw.exec(QStringLiteral("DELETE FROM user WHERE id = 2"));
        raw.exec(QStringLiteral("UPDATE memory SET to_export = 1 WHERE id = 2"));
    }
    db = makeDb();
    QSignalSpy told(db.get(), &AppDatabase::damagedFileSetAside);
    sql(QStringLiteral("SELECT 1"));
    ASSERT_EQ(told.count(), 1);
    const DamagedFileReport report = db->damagedFile(told.at(0).at(0).toString());
    const auto entriesOf = [this](qint64 user) {
        return integer(QStringLiteral("SELECT count(*) FROM control_board_entry_user_relation r JOIN control_board_entry e "
                                      "ON e.id = r.control_board_entry WHERE r.user = ? AND e.to_export = 1"),
                       {user});
    };
    EXPECT_EQ(integer(QStringLiteral("SELECT user FROM memory WHERE id = 2")), 1);
    EXPECT_EQ(integer(QStringLiteral("SELECT user FROM memory WHERE id = 1")), -2);
    EXPECT_EQ(report.unsentKept, entriesOf(1) + 1) << "marco's entries and memory";
    EXPECT_EQ(report.heldApart, entriesOf(-2) + 1) << "demo's entries and memory";
    EXPECT_GT(entriesOf(1), 20);
    EXPECT_GT(entriesOf(-2), 20);
    EXPECT_TRUE(report.heldForNextSignIn) << "user 2 is the one user lost";
}
