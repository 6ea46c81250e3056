#include "services_fixture.h"

class UserServiceTest : public DataServicesTest {};

TEST_F(UserServiceTest, CurrentUserIsReadFromTheLocalDatabase)
{
    EXPECT_EQ(errorOf<StorageNotFoundFailure>([&] { run(service<UserService>().findMe()); }),
              "No current user email found in local storage.");
    run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@x.io")));
    EXPECT_EQ(errorOf<DbNotFoundFailure>([&] { run(service<UserService>().findMe()); }), "No user found in local database");

    const qint64 id = signIn(ada);
    EXPECT_EQ(run(service<UserService>().findMe()).email(), QStringLiteral("ada@x.io"));
    QJsonObject renamed = ada;
    renamed.insert(QStringLiteral("firstname"), QStringLiteral("Adele"));
    EXPECT_EQ(run(service<UserService>().pullOne(UserApiDTO::fromJson(renamed))), id);
    EXPECT_EQ(run(service<UserService>().findMe()).firstname(), QStringLiteral("Adele"));
    EXPECT_NE(run(service<UserService>().pullOne(UserApiDTO::fromJson(bob))), id);
}

TEST_F(UserServiceTest, DeleteMeKeepsLocalDataWhenTheBackendFails)
{
    signIn(ada);
    harness.backend.setFault("DELETE", QStringLiteral("/users/me"), {500, 0, false, false, 1});
    EXPECT_THROW(run(service<UserService>().deleteMe()), HttpClientError);
    EXPECT_EQ(rows(QStringLiteral("user")), 1);
    run(service<UserService>().deleteMe());
    EXPECT_EQ(rows(QStringLiteral("user")), 0);
}
