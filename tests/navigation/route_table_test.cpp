// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/route_table.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Every route in table order with its path.
const std::vector<std::pair<QString, QString>> kRoutes = {
    {"HomeRoute", "/home-route"},
    {"WelcomeRoute", "/welcome-route"},
    {"LoginRoute", "/login-route"},
    {"RegisterRoute", "/register-route"},
    {"ForgotPasswordRoute", "/forgot-password-route"},
    {"EmailSentRoute", "/email-sent-route"},
    {"EmailConfirmedRoute", "/email-confirmed"},
    {"ResetPasswordRoute", "/reset-password"},
    {"ControlBoardsConfigurationOutputsListRoute", "/control-boards-configuration-outputs-list-route"},
    {"ControlBoardsConfigurationOutputsEditRoute", "/control-boards-configuration-outputs-edit-route"},
    {"ControlBoardsConfigurationParamsListRoute", "/control-boards-configuration-params-list-route"},
    {"ControlBoardsConfigurationParamsEditRoute", "/control-boards-configuration-params-edit-route"},
    {"ControlBoardsConfigurationAdvancedModeRoute", "/control-boards-configuration-advanced-mode-route"},
    {"ControlBoardsConfigurationDiagnosticsRoute", "/control-boards-configuration-diagnostics-route"},
    {"ControlBoardsConfigurationDipSwitchesRoute", "/control-boards-configuration-dip-switches-route"},
    {"ControlBoardsConfigurationLoadRoute", "/control-boards-configuration-load-route"},
    {"ControlBoardsConfigurationSaveRoute", "/control-boards-configuration-save-route"},
    {"ControlBoardsConfigurationSetPasswordRoute", "/control-boards-configuration-set-password-route"},
    {"ControlBoardsConfigurationSummaryRoute", "/control-boards-configuration-summary-route"},
    {"ControlBoardsConnectionRoute", "/control-boards-connection-route"},
    {"ControlBoardsDiscoveryBluetoothCompletedRoute", "/control-boards-discovery-bluetooth-completed-route"},
    {"ControlBoardsDiscoveryBluetoothRoute", "/control-boards-discovery-bluetooth-route"},
    {"ControlBoardsDiscoveryInternetRoute", "/control-boards-discovery-internet-route"},
    {"ControlBoardsEntriesDetailRoute", "/control-boards-entries-detail-route"},
    {"ControlBoardsEntriesListRoute", "/control-boards-entries-list-route"},
    {"ControlBoardsEntriesEditRoute", "/control-boards-entries-edit-route"},
    {"MemoryConfigurationRemotesAddRoute", "/memory-configuration-remotes-add-route"},
    {"MemoryConfigurationRemotesEditRoute", "/memory-configuration-remotes-edit-route"},
    {"MemoryConfigurationRemotesLinkVirtualRoute", "/memory-configuration-remotes-link-virtual-route"},
    {"MemoryConfigurationRemotesSummaryRoute", "/memory-configuration-remotes-summary-route"},
    {"MemoryConfigurationInfoRoute", "/memory-configuration-info-route"},
    {"MemoryConfigurationListRoute", "/memory-configuration-list-route"},
    {"MemoryConfigurationOperationChoiceRoute", "/memory-configuration-operation-choice-route"},
    {"MemoryConfigurationSetupRoute", "/memory-configuration-setup-route"},
    {"MemoryConfigurationSummaryRoute", "/memory-configuration-summary-route"},
    {"SettingsAccountRoute", "/settings-account-route"},
    {"SettingsRemotesConfigurationRoute", "/settings-remotes-configuration-route"},
    {"SettingsRoute", "/settings-route"},
    {"LocaleRoute", "/locale-route"},
    {"SyncRoute", "/"},
    {"RemoteButtonAssociationRoute", "/remote-button-association-route"},
    {"SplashRoute", "/splash-route"},
    {"MemoriesListRoute", "/memories-list-route"},
    {"MemoriesDetailRoute", "/memories-detail-route"},
    {"MemoriesEditRoute", "/memories-edit-route"},
    {"FirmwareListRoute", "/firmware-list-route"},
    {"FirmwareSubListRoute", "/firmware-sub-list-route"},
    {"FirmwareDownloadRoute", "/firmware-download-route"},
    {"FirmwareUpdateRoute", "/firmware-update-route"},
    {"FirmwareUploadRoute", "/firmware-upload-route"},
    {"FirmwareDetailRoute", "/firmware-detail-route"},
};

// Expectation for the guard flag: a route listed here must be unguarded, and a route left out must
// be guarded. A new route that is reachable while signed out therefore has to be added here as
// well as to kRoutes.
const QStringList kOpenRoutes = {"WelcomeRoute",        "LoginRoute",          "RegisterRoute",
                                 "ForgotPasswordRoute", "EmailSentRoute",      "EmailConfirmedRoute",
                                 "ResetPasswordRoute",  "SplashRoute"};

// Walks kRoutes by index against the application table, so moving a row in either one fails even
// when names and paths still match.
TEST(RouteTable, NamesPathsGuardsInTableOrder)
{
    const RouteTable &table = RouteTable::application();
    // The count is a literal, separate from kRoutes.size(), so a new route needs both a new row
    // above and a higher number here. It is an assertion because the loop below indexes
    // definitions() and must not run past its end.
    ASSERT_EQ(table.definitions().size(), 51u);
    for (size_t i = 0; i < kRoutes.size(); ++i) {
        const RouteDefinition &d = table.definitions()[i];
        EXPECT_EQ(d.name, kRoutes[i].first) << i;
        EXPECT_EQ(table.pathOf(d.name), kRoutes[i].second) << qPrintable(d.name);
        EXPECT_EQ(d.guarded, !kOpenRoutes.contains(d.name)) << qPrintable(d.name);
        // Compares addresses, not contents: the lookup has to return the table's own entry. It
        // also shows that the paths are unique, since two routes sharing one could not both be
        // found by it.
        EXPECT_EQ(table.findByPath(kRoutes[i].second), &d);
    }
    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE(table.initialRoute(), nullptr);
    EXPECT_EQ(table.initialRoute()->name, Routes::SyncRoute);
}

// Covers how a path is derived from a route name, then the tables that the constructor refuses by
// throwing RouteError.
TEST(RouteTable, KebabFormAndRefusedTables)
{
    EXPECT_EQ(RouteTable::kebabPath("HomeRoute"), "/home-route");
    // A run of capitals gets a single break, after its first letter: A is split from BC, and Route
    // then starts the next part, so the result is not "/a-b-c-route".
    EXPECT_EQ(RouteTable::kebabPath("ABCRoute"), "/a-bc-route"); // lazy from the left
    // With no capital in the name nothing is split; only the leading slash is added, and no
    // "-route" ending is made up.
    EXPECT_EQ(RouteTable::kebabPath("lower"), "/lower");

    // Builds a definition with just a name and the initial flag; its other fields keep their
    // defaults, so each table below differs only in what it sets.
    auto named = [](const char *name, bool initial = false) {
        RouteDefinition d;
        d.name = QString::fromLatin1(name);
        d.initial = initial;
        return d;
    };
    // Written as try and catch because the message is checked too, which EXPECT_THROW does not do.
    // FAIL() also leaves the test, so the checks after it run only when the duplicate was refused.
    try {
        RouteTable({named("ARoute"), named("ARoute")});
        FAIL() << "duplicate names accepted";
    } catch (const RouteError &e) {
        EXPECT_STREQ(e.what(), "Route name must be unique");
    }
    // The names differ, so a duplicate name cannot be the reason for this refusal; the two initial
    // routes are what is being tried.
    EXPECT_THROW(RouteTable({named("ARoute", true), named("BRoute", true)}), RouteError);
    // The explicit path "c" has no leading slash. A single entry rules out a duplicate name or a
    // second initial route as the cause.
    RouteDefinition badPath = named("CRoute");
    badPath.explicitPath = QStringLiteral("c");
    EXPECT_THROW(RouteTable({badPath}), RouteError);
}

TEST(RouteArgs, DefaultsTextFormAndRefusals)
{
    const RouteTable &table = RouteTable::application();
    QObject bloc;

    // boardModel is left out and boardInfo is passed as an empty value, and the build still
    // succeeds: an omitted optional argument gets its default, and an argument that allows null
    // accepts an explicit one.
    const RouteRecord summary = table.build(Routes::ControlBoardsConfigurationSummaryRoute,
                                            {{"boardInfo", QVariant()},
                                             {"deviceId", "AA:BB"},
                                             {"connectionType", QVariant::fromValue(ConnectionType::bluetooth)},
                                             {"eeprom", QVariantList{1, 2}}});
    ASSERT_TRUE(summary.args);
    // A null value alone would not prove that the omitted argument was filled in, so its presence
    // is checked separately.
    EXPECT_TRUE(summary.args->has("boardModel"));
    EXPECT_TRUE(summary.args->value("boardModel").isNull());

    const RouteRecord add = table.build(Routes::MemoryConfigurationRemotesAddRoute,
                                        {{"bloc", QVariant::fromValue(&bloc)}});
    EXPECT_EQ(add.args->value("showImportButton"), QVariant(false));

    // The code is optional: without one the record still has arguments, and the value reads as an
    // invalid QVariant.
    EXPECT_FALSE(Routes::resetPassword().args->value("code").isValid());
    // The text form prints key as null although the caller never gave one, followed by the route's
    // own arguments.
    EXPECT_EQ(Routes::emailSent("Check your mail").args->toString(),
              "EmailSentRouteArgs{key: null, subtitle: Check your mail}");
    EXPECT_EQ(Routes::remoteButtonAssociation(2, 3).args->toString(),
              "RemoteButtonAssociationRouteArgs{key: null, buttonNumber: 2, channelNumber: 3}");
    // A route without arguments has an empty args, so code that handles arbitrary records must
    // test it before dereferencing.
    EXPECT_FALSE(Routes::plain(Routes::HomeRoute).args);

    // Missing, unknown and mistyped arguments.
    EXPECT_THROW((void)table.build(Routes::EmailSentRoute), RouteError);
    EXPECT_THROW((void)table.build(Routes::HomeRoute, {{"id", 1}}), RouteError);
    EXPECT_THROW((void)table.build(Routes::MemoriesDetailRoute, {{"id", "seven"}}), RouteError);
    // Null is refused for this argument, unlike boardInfo above: whether null is allowed depends
    // on the argument.
    EXPECT_THROW((void)table.build(Routes::FirmwareUpdateRoute, {{"orchestratorBloc", QVariant()}}), RouteError);
    EXPECT_THROW((void)table.build("NoSuchRoute"), RouteError);
}

TEST(RouteArgs, EqualityIgnoresCallbackAndComparesStateMachinesByIdentity)
{
    const RouteTable &table = RouteTable::application();
    // Only the callback and the device id vary between calls, so a difference between two results
    // comes from one of them.
    auto connection = [&](ConnectedCallback callback, const char *deviceId) {
        return table.build(Routes::ControlBoardsConnectionRoute,
                           {{"connectionType", QVariant::fromValue(ConnectionType::internet)},
                            {"deviceId", deviceId},
                            {"deviceName", "Gate"},
                            {"isBoardConnected", true},
                            {"onConnected", QVariant::fromValue(callback)}});
    };
    const RouteRecord a = connection([](QObject *) {}, "42");
    // The callback aborts the process if it runs, so this also checks that building, comparing and
    // hashing never call it.
    const RouteRecord b = connection([](QObject *) { qFatal("other callback"); }, "42");
    EXPECT_EQ(*a.args, *b.args);
    // Equal arguments must hash alike, so the hash has to leave out the callback just as equality
    // does.
    EXPECT_EQ(qHash(*a.args), qHash(*b.args));
    EXPECT_NE(*a.args, *connection([](QObject *) {}, "43").args);

    QObject first;
    QObject second;
    auto setup = [&](QObject *bloc) {
        return table.build(Routes::MemoryConfigurationSetupRoute, {{"bloc", QVariant::fromValue(bloc)}});
    };
    // Two separate builds with the same object are equal. The two objects have nothing set on
    // them, so only their addresses can make the next pair differ.
    EXPECT_EQ(*setup(&first).args, *setup(&first).args);
    EXPECT_NE(*setup(&first).args, *setup(&second).args);

    auto params = [&](QVariantList list) {
        return table.build(Routes::ControlBoardsConfigurationParamsListRoute,
                           {{"params", list}, {"bloc", QVariant::fromValue(&first)}});
    };
    // Lists are compared by content and order: separately built {1, 2} lists match, while {2, 1}
    // does not.
    EXPECT_EQ(*params({1, 2}).args, *params({1, 2}).args);
    EXPECT_NE(*params({1, 2}).args, *params({2, 1}).args);
}

TEST(RouteTable, PathsOpenOnlyRoutesWithoutRequiredArguments)
{
    const RouteTable &table = RouteTable::application();
    struct Case {
        QString path;
        QString route;  // empty: refused
        QVariant code;  // expected code argument of the reset-password route
    };
    // The query is percent-decoded, so "a%2Bb%20c" arrives as "a+b c"; a missing, empty or
    // unrelated query leaves the code unset. Refused are known routes that need arguments, an
    // unknown path, one without its leading slash and one that differs only in case.
    const std::vector<Case> cases = {
        {"/reset-password?code=abc", "ResetPasswordRoute", "abc"},
        {"/reset-password?code=a%2Bb%20c", "ResetPasswordRoute", "a+b c"},
        {"/reset-password", "ResetPasswordRoute", {}},
        {"/reset-password?", "ResetPasswordRoute", {}},
        {"/reset-password?other=1", "ResetPasswordRoute", {}},
        {"/email-confirmed", "EmailConfirmedRoute", {}},
        {"/settings-route", "SettingsRoute", {}},
        {"/", "SyncRoute", {}},
        {"/memories-detail-route", "", {}},
        {"/email-sent-route", "", {}},
        {"/no-such-page", "", {}},
        {"email-confirmed", "", {}},
        {"/Settings-route", "", {}},
    };
    for (const Case &c : cases) {
        if (c.route.isEmpty()) {
            try {
                (void)table.recordForPath(c.path);
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "accepted " << qPrintable(c.path);
            } catch (const RouteError &e) {
                // The different reasons for refusal share one message, which repeats the path as
                // it was given.
                EXPECT_EQ(QString::fromStdString(e.what()), "Can not navigate to " + c.path);
            }
            continue;
        }
        const RouteRecord r = table.recordForPath(c.path);
        EXPECT_EQ(r.name, c.route) << qPrintable(c.path);
        // The code is read for this route alone, since a route without arguments has no args to
        // dereference.
        if (c.route == Routes::ResetPasswordRoute) {
            EXPECT_EQ(r.args->value("code"), c.code) << qPrintable(c.path);
        }
    }
}

// popValueFor decides what the opener receives when a page is popped: a route that returns a
// result passes the value through unchanged, and for other routes it is dropped without an error.
TEST(RouteTable, OnlyTheTablesRoutesHandValuesBack)
{
    const RouteTable &table = RouteTable::application();
    EXPECT_EQ(table.popValueFor(Routes::RemoteButtonAssociationRoute, 3), QVariant(3));
    // Popping without a value stays distinguishable from a real result, even on a route that can
    // return one.
    EXPECT_FALSE(table.popValueFor(Routes::RemoteButtonAssociationRoute, QVariant()).isValid());
    const QVariantMap refresh{{"refresh", true}};
    EXPECT_EQ(table.popValueFor(Routes::MemoriesEditRoute, refresh), QVariant(refresh));
    EXPECT_EQ(table.popValueFor(Routes::ControlBoardsEntriesEditRoute, refresh), QVariant(refresh));
    EXPECT_FALSE(table.popValueFor(Routes::SettingsRoute, refresh).isValid());
    EXPECT_FALSE(table.popValueFor(Routes::LocaleRoute, 3).isValid());
}

} // namespace
