// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The rows a rescue of a damaged file carried, through sign-ins and full
// synchronisations of two technicians on one computer: uploaded by the one
// who wrote them, or by no one.
#include "services/auth_service.h"
#include "services/services_fixture.h" // tests/services: the data services' fixture
#include "services/sync_service/sync_service.h"
#include "support/damaged_database.h"

#include <QSignalSpy>

namespace {

const QString kDemo = QStringLiteral("demo@orvapp.test");
const QString kMarco = QStringLiteral("marco@orvapp.test");
const QString kPassword = QStringLiteral("pw-1234");

class RescuedOwnersSync : public DataServicesTest {
protected:
    void SetUp() override {}

    /// The program starts on the damaged file of DamagedDatabase::writeTwoTechnicians
    /// with the page of `damaged` damaged (the users' one unless told),
    /// `demoEntries` of demo's never uploaded, and the session of
    /// `signedInLast` stored (none: signed out). With `fullDiskBefore`, a run
    /// before met the file on a disk too full to carry its rows, and was closed.
    void start(int demoEntries, int marcoEntries, const QString &signedInLast,
               const QString &damaged = QStringLiteral("user"), bool fullDiskBefore = false)
    {
        const QString file = dir.filePath(QStringLiteral("orvapp.sqlite"));
        ASSERT_TRUE(DamagedDatabase::writeTwoTechnicians(file, demoEntries, marcoEntries, false, damaged));
        if (fullDiskBefore) {
            AppDatabase::Options options;
            options.filePath = [file] { return file; };
            options.connectionOpened = [](sqlite3 *connection) {
                sqlite3_exec(connection, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
            };
            AppDatabase before(std::move(options));
            EXPECT_THROW(run(before.execute(QStringLiteral("SELECT 1"))), StorageFullFailure);
        }
        DataServicesTest::SetUp();
        harness.container->registerLazySingleton<SyncService>([] { return std::make_unique<SyncService>(); });
        const QJsonObject type = DataBackend::memoryType(QStringLiteral("mt-30"), 30);
        data.users = {demo, marco, bob};
        data.models = {duo};
        data.memoryTypes = {type};
        // An entry of a third account that the pulls bring, with its user.
        data.entries = {DataBackend::entry(QStringLiteral("e-bob"), QStringLiteral("Bob's gate"), bob, duo, 500)};
        for (const QJsonObject &user : {demo, marco})
            harness.auth.accounts.insert(user.value(QStringLiteral("email")).toString(), {kPassword, user, {}});
        if (!signedInLast.isEmpty())
            run(service<AppService>().setCurrentUserEmail(signedInLast));
        harness.registerAuth();
        told = db().damagedFile();
    }

    AppDatabase &db() { return service<AppDatabase>(); }

    /// Signs `email` in and runs two full synchronisations.
    void signInAndSync(const QString &email)
    {
        run(service<AuthService>().login({email, kPassword}));
        run(service<SyncService>().syncAll());
        run(service<SyncService>().syncAll());
    }

    /// The board entries and memories uploaded as new, by the account whose token sent them.
    QMap<QString, int> uploadsBy() const
    {
        QMap<QString, int> out;
        for (const RecordedRequest &r : harness.backend.requests()) {
            if (r.method != "POST" || (r.path != QLatin1String("/control-board-entries") && r.path != QLatin1String("/memories")))
                continue;
            const QString token = QString::fromLatin1(r.header("Authorization")).section(QLatin1Char(' '), 1);
            ++out[harness.auth.ownerOf(token).section(QLatin1Char('@'), 0, 0)];
        }
        return out;
    }

    /// demo's carried entries filed under a user row (any account's).
    qint64 entriesUnderAnAccount(int demoEntries)
    {
        return rows(QStringLiteral("control_board_entry_user_relation"),
                    QStringLiteral("control_board_entry <= %1 AND user IN (SELECT id FROM user)").arg(demoEntries));
    }

    const QJsonObject demo = DataBackend::user(QStringLiteral("u-demo"), kDemo, 2);
    const QJsonObject marco = DataBackend::user(QStringLiteral("u-marco"), kMarco, 1);
    DamagedFileReport told;
};

} // namespace

// demo's computer alone, its users' page damaged, demo signed in last: the
// rows go to demo when demo signs in, and up with demo's synchronisation.
TEST_F(RescuedOwnersSync, TheOneTechniciansRowsGoToThemWhenTheySignInNext)
{
    constexpr int kEntries = 30;
    start(kEntries, 0, kDemo);
    EXPECT_EQ(told.unsentKept, 0);
    EXPECT_EQ(told.heldApart, kEntries + 1);
    EXPECT_TRUE(told.heldForNextSignIn);
    signInAndSync(kDemo);
    EXPECT_EQ(uploadsBy(), (QMap<QString, int>{{QStringLiteral("demo"), kEntries + 1}}));
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 0);
}

// The same computer, but another technician signs in next: the rows are
// held apart, said so, and uploaded by no one, not even by demo later.
TEST_F(RescuedOwnersSync, AnotherTechnicianSigningInNextNeverGetsThem)
{
    constexpr int kEntries = 30;
    start(kEntries, 0, kDemo);
    QSignalSpy keptApart(&db(), &AppDatabase::heldRecordsKeptApart);
    signInAndSync(kMarco);
    EXPECT_EQ(keptApart.count(), 1);
    EXPECT_EQ(keptApart.value(0).value(0).toInt(), kEntries + 1);
    run(service<AuthService>().logout());
    signInAndSync(kDemo);
    EXPECT_EQ(uploadsBy(), (QMap<QString, int>{})) << "nothing of demo's uploaded by anyone";
    EXPECT_EQ(entriesUnderAnAccount(kEntries), 0) << "filed under no account";
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), kEntries) << "kept, apart";
}

// The reproduction: demo at local id 2, marco at 1, the users' page damaged.
// Nothing tells whose the rows are: they are held apart and said so, never
// counted as kept, and never filed under marco, or under the account the
// pulls bring in at local id 2.
TEST_F(RescuedOwnersSync, TwoTechniciansRowsOfAnUnknownOwnerAreHeldApart)
{
    constexpr int kEntries = 300;
    start(kEntries, 30, kDemo);
    EXPECT_EQ(told.unsentKept, 0) << "kept: only what can still reach the backend";
    EXPECT_EQ(told.heldApart, kEntries + 1);
    EXPECT_FALSE(told.heldForNextSignIn);
    signInAndSync(kDemo);
    run(service<AuthService>().logout());
    signInAndSync(kMarco);
    EXPECT_EQ(uploadsBy(), (QMap<QString, int>{}));
    EXPECT_EQ(rows(QStringLiteral("user"), QStringLiteral("email = 'bob@x.io'")), 1) << "pulled with its entry";
    EXPECT_EQ(entriesUnderAnAccount(kEntries), 0);
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), kEntries);
}

// A run that met the damaged file on a full disk, and was closed before
// there was room again: the next start carries the rows, and they go up with
// their technician's synchronisation.
TEST_F(RescuedOwnersSync, RowsARunCouldNotCarryOnAFullDiskAreUploadedAfterTheNextStart)
{
    constexpr int kEntries = 268;
    start(kEntries, 0, kDemo, QStringLiteral("control_board_entry"), true);
    EXPECT_GT(told.unsentKept, kEntries - 8) << "all but those of the damaged page, and the memory";
    EXPECT_EQ(told.heldApart, 0);
    signInAndSync(kDemo);
    EXPECT_EQ(uploadsBy(), (QMap<QString, int>{{QStringLiteral("demo"), told.unsentKept}}));
    EXPECT_EQ(rows(QStringLiteral("control_board_entry"), QStringLiteral("to_export = 1")), 0);
}
