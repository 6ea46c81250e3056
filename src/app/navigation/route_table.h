// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "navigation/route_args.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

/// Kind of one route argument; decides what the route constructor accepts.
enum class RouteArgKind {
    text,
    integer,
    flag,
    connectionType,
    stateMachine, // a workflow's shared state machine, compared by identity
    entity,       // an entity value of the domain model or the board link
    entityList,
    callback,     // ConnectedCallback
};

/// What a route hands back to the caller that pushed it when it is popped.
enum class RoutePopValue {
    none,
    integer,    // the chosen channel, or nothing
    refreshMap, // {"refresh": true} after a successful save
};

struct RouteArgSpec {
    QString name;
    RouteArgKind kind;
    /// Optional: may be left out and then takes `defaultValue`.
    bool optional = false;
    /// May be given as none (a device without a board).
    bool nullable = false;
    QVariant defaultValue = {};
};

struct RouteDefinition {
    QString name;
    /// Explicit path ("/" or wild card); none: derived from the name.
    std::optional<QString> explicitPath;
    bool initial = false;
    bool guarded = false;
    std::vector<RouteArgSpec> args;
    RoutePopValue popValue = RoutePopValue::none;
    /// The stack holds one page of the route at most (the entry pages): a
    /// new one takes the older one's place, wherever it was, and the sign-in
    /// shown for a guarded route is the one already on top.
    bool onePage = false;
    /// The page may be the stack's first page: it shows its ways on without
    /// a back (the entry pages, the start-up's pages, the pages the menu
    /// leads to). When a link or a page that replaces itself takes the first
    /// page away, the pages that cannot stand first leave from the bottom up
    /// (AppRouter), so that no page is left without a way back or on.
    bool standsFirst = false;

    /// A required argument exists: only a caller in code can open the route.
    [[nodiscard]] bool requiresArgs() const;
    /// The route builds its arguments from the query of its path.
    [[nodiscard]] bool buildsArgsFromQuery() const;
};

/// The application's fixed table of routes with their derived paths. Built
/// once; a table with two routes of one name, more than one initial route or
/// an explicit path not starting with "/" is refused (RouteError).
class RouteTable {
public:
    explicit RouteTable(std::vector<RouteDefinition> definitions);

    /// The application's 51 routes, in their order.
    static const RouteTable &application();
    static std::vector<RouteDefinition> applicationDefinitions();

    /// "/" + kebab form of `name` ("HomeRoute" -> "/home-route").
    static QString kebabPath(const QString &name);

    [[nodiscard]] const std::vector<RouteDefinition> &definitions() const { return m_definitions; }
    [[nodiscard]] const RouteDefinition *find(const QString &name) const;
    [[nodiscard]] const RouteDefinition *findByPath(const QString &path) const;
    [[nodiscard]] QString pathOf(const QString &name) const;
    [[nodiscard]] const RouteDefinition *initialRoute() const;

    /// Builds a route record: checks every argument against the route's
    /// argument list, fills defaults, keeps the table's order. Unknown
    /// routes, unknown or missing arguments and values of the wrong kind are
    /// refused with RouteError.
    [[nodiscard]] RouteRecord build(const QString &name, const QVariantMap &args = {}) const;

    /// The record a path opens ("/reset-password?code=abc"): refused with
    /// "Can not navigate to <path>" when nothing matches, and when the route
    /// needs arguments that only a caller in code can give.
    [[nodiscard]] RouteRecord recordForPath(const QString &pathWithQuery) const;

    /// The value a popped route hands back, as its table entry allows.
    [[nodiscard]] QVariant popValueFor(const QString &name, const QVariant &value) const;

private:
    std::vector<RouteDefinition> m_definitions;
    std::vector<QString> m_paths;
};

/// Route names as constants, so a misspelt name fails to compile.
namespace Routes {
#define ORV_ROUTE_NAME(Name) inline const QString Name = QStringLiteral(#Name);
ORV_ROUTE_NAME(HomeRoute)
ORV_ROUTE_NAME(WelcomeRoute)
ORV_ROUTE_NAME(LoginRoute)
ORV_ROUTE_NAME(RegisterRoute)
ORV_ROUTE_NAME(ForgotPasswordRoute)
ORV_ROUTE_NAME(EmailSentRoute)
ORV_ROUTE_NAME(EmailConfirmedRoute)
ORV_ROUTE_NAME(ResetPasswordRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationOutputsListRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationOutputsEditRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationParamsListRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationParamsEditRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationAdvancedModeRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationDiagnosticsRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationDipSwitchesRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationLoadRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationSaveRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationSetPasswordRoute)
ORV_ROUTE_NAME(ControlBoardsConfigurationSummaryRoute)
ORV_ROUTE_NAME(ControlBoardsConnectionRoute)
ORV_ROUTE_NAME(ControlBoardsDiscoveryBluetoothCompletedRoute)
ORV_ROUTE_NAME(ControlBoardsDiscoveryBluetoothRoute)
ORV_ROUTE_NAME(ControlBoardsDiscoveryInternetRoute)
ORV_ROUTE_NAME(ControlBoardsEntriesDetailRoute)
ORV_ROUTE_NAME(ControlBoardsEntriesListRoute)
ORV_ROUTE_NAME(ControlBoardsEntriesEditRoute)
ORV_ROUTE_NAME(MemoryConfigurationRemotesAddRoute)
ORV_ROUTE_NAME(MemoryConfigurationRemotesEditRoute)
ORV_ROUTE_NAME(MemoryConfigurationRemotesLinkVirtualRoute)
ORV_ROUTE_NAME(MemoryConfigurationRemotesSummaryRoute)
ORV_ROUTE_NAME(MemoryConfigurationInfoRoute)
ORV_ROUTE_NAME(MemoryConfigurationListRoute)
ORV_ROUTE_NAME(MemoryConfigurationOperationChoiceRoute)
ORV_ROUTE_NAME(MemoryConfigurationSetupRoute)
ORV_ROUTE_NAME(MemoryConfigurationSummaryRoute)
ORV_ROUTE_NAME(SettingsAccountRoute)
ORV_ROUTE_NAME(SettingsRemotesConfigurationRoute)
ORV_ROUTE_NAME(SettingsRoute)
ORV_ROUTE_NAME(LocaleRoute)
ORV_ROUTE_NAME(SyncRoute)
ORV_ROUTE_NAME(RemoteButtonAssociationRoute)
ORV_ROUTE_NAME(SplashRoute)
ORV_ROUTE_NAME(MemoriesListRoute)
ORV_ROUTE_NAME(MemoriesDetailRoute)
ORV_ROUTE_NAME(MemoriesEditRoute)
ORV_ROUTE_NAME(FirmwareListRoute)
ORV_ROUTE_NAME(FirmwareSubListRoute)
ORV_ROUTE_NAME(FirmwareDownloadRoute)
ORV_ROUTE_NAME(FirmwareUpdateRoute)
ORV_ROUTE_NAME(FirmwareUploadRoute)
ORV_ROUTE_NAME(FirmwareDetailRoute)
#undef ORV_ROUTE_NAME

/// Constructors of the routes whose arguments are plain values; the
/// workflow routes are built with RouteTable::build and their entity and
/// state-machine values.
RouteRecord emailSent(const QString &subtitle);
RouteRecord resetPassword(std::optional<QString> code = std::nullopt);
RouteRecord remoteButtonAssociation(int buttonNumber, int channelNumber);
RouteRecord controlBoardsEntriesDetail(int id);
RouteRecord controlBoardsEntriesEdit(int id);
RouteRecord memoriesDetail(int id);
RouteRecord memoriesEdit(int id);
RouteRecord firmwareList(ConnectionType connectionType, const QString &deviceId);
RouteRecord memoryConfigurationOperationChoice(const QString &deviceId, ConnectionType connectionType, bool isConnected);
/// A route without arguments.
RouteRecord plain(const QString &name);
} // namespace Routes
