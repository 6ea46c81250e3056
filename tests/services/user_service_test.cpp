// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/app_database.h"
#include "core/database/daos/user_dao.h"
#include "core/exceptions/custom_exception.h"
#include "core/network/api_client.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/user_service.h"
#include "support/core_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Runs the user service against a real database file and the scripted backend, from first pull to
// account deletion. A user record becomes a local row through pullOne, and the email kept by
// AppService then tells findMe which row to load, so both must be in place before that call
// succeeds. Assertions read the table directly as well as through the service. The last test
// carries the stored session and the database file over to a second container to imitate a
// restart.
const QString kEmail = QStringLiteral("ada@example.com");

/// The real user service on a database file of its own and the test backend.
struct UserServiceTest : ::testing::Test {
    UserServiceTest()
    {
        harness.container->registerSingleton<AppDatabase>(
            std::make_unique<AppDatabase>(harness.cacheDir.filePath(QStringLiteral("orvapp.sqlite"))));
        harness.registerCore();
        harness.container->registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
        harness.auth.addAccount(kEmail, QStringLiteral("pw"));
    }
    UserService &users() { return service<UserService>(); }
    AppDatabase &db() { return service<AppDatabase>(); }
    // Starts from the backend's own record and overwrites only the first name, so two calls with
    // the same email and id differ in just that field.
    UserApiDTO record(const QString &email, qint64 id, const QString &firstname = QStringLiteral("Ada"))
    {
        QJsonObject json = AuthBackend::userRecord(email, id);
        json.insert("firstname", firstname);
        return UserApiDTO::fromJson(json);
    }
    // Queries the table through the DAO on each call, bypassing the service under test; an empty
    // optional means no row has that email.
    std::optional<UserData> row(const QString &email)
    {
        return TestEnv::run(db().userDao().findOneBy(email, db().user().email));
    }

    CoreHarness harness;
};

TEST_F(UserServiceTest, FindMeFailsWithoutEmailOrRow)
{
    try {
        TestEnv::run(users().findMe());
        ADD_FAILURE() << "found a user";
    } catch (const StorageNotFoundFailure &e) {
        EXPECT_EQ(e.message(), "No current user email found in local storage.");
    }
    // With the email set but nothing pulled yet, findMe gets past its first check and must fail on
    // the missing row, with a different exception type.
    TestEnv::run(service<AppService>().setCurrentUserEmail(kEmail));
    try {
        TestEnv::run(users().findMe());
        ADD_FAILURE() << "found a user";
    } catch (const DbNotFoundFailure &e) {
        EXPECT_EQ(e.message(), "No user found in local database");
    }
    EXPECT_TRUE(harness.backend.requests().isEmpty()); // the backend is never asked
}

TEST_F(UserServiceTest, PullOneInsertsOrUpdatesByEmail)
{
    const qint64 id = TestEnv::run(users().pullOne(record(kEmail, 7)));
    ASSERT_TRUE(row(kEmail));
    EXPECT_EQ(row(kEmail)->username, kEmail);
    EXPECT_EQ(row(kEmail)->serverDocumentId, "doc-7");
    EXPECT_FALSE(row(kEmail)->toExport);

    // The same email with a new first name must return the first local id, which shows that the
    // row was updated in place and not inserted again.
    EXPECT_EQ(TestEnv::run(users().pullOne(record(kEmail, 7, QStringLiteral("Adele")))), id);
    EXPECT_EQ(row(kEmail)->firstname, "Adele");
    const qint64 other = TestEnv::run(users().pullOne(record(QStringLiteral("bob@example.com"), 8)));
    EXPECT_NE(other, id);

    TestEnv::run(service<AppService>().setCurrentUserEmail(kEmail));
    const User me = TestEnv::run(users().findMe());
    EXPECT_EQ(me.id(), id);
    EXPECT_EQ(me.firstname(), "Adele");
    EXPECT_EQ(me.role(), Role::technician);
    EXPECT_TRUE(me.hasCloud());
    EXPECT_EQ(me.createdAt(), QDateTime::fromString("2024-01-31T08:05:09.000Z", Qt::ISODateWithMs));
}

TEST_F(UserServiceTest, DeleteMeKeepsEverythingWhenTheBackendFails)
{
    const auto [jwt, refresh] = harness.auth.issueTokens();
    // Sets the token directly, so the delete request carries a session without going through
    // login.
    service<ApiClient>().setBearerToken(jwt);
    TestEnv::run(users().pullOne(record(kEmail, 7)));
    TestEnv::run(service<AppService>().setCurrentUserEmail(kEmail));

    harness.backend.setFault("DELETE", "/users/me", {.dropConnection = true});
    EXPECT_THROW(TestEnv::run(users().deleteMe()), HttpClientError);
    // The row must outlive the dropped request: local data may go only once the backend has
    // confirmed the deletion.
    EXPECT_TRUE(row(kEmail));
    harness.backend.clearFaults();

    TestEnv::run(users().deleteMe());
    EXPECT_FALSE(row(kEmail));
    // One dropped request plus one answered makes two; the lower bound tolerates repeated
    // attempts.
    EXPECT_GE(harness.backend.count("DELETE", "/users/me"), 2);
    EXPECT_EQ(harness.store().entries().value("CURRENT_USER"), kEmail); // the store is the caller's business
}

TEST_F(UserServiceTest, SignInAndStartUpCheckWithTheRealUserStore)
{
    harness.registerAuth();
    TestEnv::run(service<AuthService>().login({kEmail, QStringLiteral("pw")}));
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::authenticated);
    ASSERT_TRUE(row(kEmail));
    // Crash reports are tagged with the local row id, not with the server's document id.
    EXPECT_EQ(harness.crashes->userIds.last(), QString::number(row(kEmail)->id));

    // A second start with the stored session finds the local user.
    const auto entries = harness.store().entries();
    const QString dbPath = db().filePath();
    CoreHarness next;
    next.container->registerSingleton<AppDatabase>(std::make_unique<AppDatabase>(dbPath));
    next.registerCore();
    next.container->registerLazySingleton<UserService>([] { return std::make_unique<UserService>(); });
    // The session entries must be in the new store before registerAuth, since no login follows and
    // the status is checked straight afterwards.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        TestEnv::run(next.store().write(it.key(), it.value()));
    next.registerAuth();
    EXPECT_EQ(service<AuthService>().status(), AuthenticationStatus::authenticated);
}

} // namespace
