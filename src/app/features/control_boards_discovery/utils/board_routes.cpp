// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/utils/board_routes.h"

#include "navigation/app_router.h"
#include "navigation/application_router.h"
#include "navigation/route_args.h"
#include "core/utils/logging.h"

namespace BoardRoutes {

// Builds the map that connectionArgs() carries along until the board is reached. Without a board,
// the boardInfo key stays in the map with an invalid QVariant.
QVariantMap summaryArgs(const std::optional<ControlBoardInfo> &boardInfo,
                        const std::shared_ptr<const ControlBoardModel> &boardModel, ConnectionType connectionType,
                        const QString &deviceId, const Eeprom &eeprom)
{
    QVariantMap args{
        {QStringLiteral("boardInfo"), boardInfo ? QVariant::fromValue(*boardInfo) : QVariant()},
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("connectionType"), QVariant::fromValue(connectionType)},
        {QStringLiteral("eeprom"), QVariant::fromValue(eeprom)},
    };
    if (boardModel)
        args.insert(QStringLiteral("boardModel"), QVariant::fromValue(boardModel));
    return args;
}

QVariantMap connectionArgs(ConnectionType connectionType, const QString &deviceId, const QString &deviceName,
                           bool isBoardConnected, const QVariantMap &summary)
{
    // The declared type matters: runOnConnected() compares the stored type exactly, and a bare
    // lambda in the QVariant would not match. The summary is captured by value because the action
    // runs long after this function has returned.
    const ConnectedCallback onConnected = [summary](QObject *) {
        // The router is looked up when the action runs, not when the arguments are built.
        AppRouter *r = router();
        if (!r) {
            qCWarning(lcUi) << "No router: the configuration summary cannot be opened";
            return;
        }
        // The connection page is the top one: it gives way to the summary.
        r->replaceWith(QStringLiteral("ControlBoardsConfigurationSummaryRoute"), summary);
    };
    return {
        {QStringLiteral("connectionType"), QVariant::fromValue(connectionType)},
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("deviceName"), deviceName},
        {QStringLiteral("isBoardConnected"), isBoardConnected},
        {QStringLiteral("onConnected"), QVariant::fromValue(onConnected)},
    };
}

// Each parameter is wrapped on its own and in page order, so the result does not depend on the
// list passed in. The bloc is a plain pointer: the map neither owns it nor keeps it alive.
QVariantMap paramsListArgs(const QList<ControlBoardParameter> &page, QObject *bloc, bool secondEngine)
{
    QVariantList params;
    params.reserve(page.size());
    for (const ControlBoardParameter &p : page)
        params.append(QVariant::fromValue(p));
    return {{QStringLiteral("params"), params},
            {QStringLiteral("bloc"), QVariant::fromValue(bloc)},
            {QStringLiteral("secondEngine"), secondEngine}};
}

// The value is stored under its exact type, which is what entityOf() checks before giving access
// to it.
QVariantMap dipSwitchesArgs(const ControlBoardDipSwitch &dipSwitch, QObject *bloc)
{
    return {{QStringLiteral("dipSwitch"), QVariant::fromValue(dipSwitch)}, {QStringLiteral("bloc"), QVariant::fromValue(bloc)}};
}

QVariantMap outputsListArgs(const ControlBoardOutput &output, QObject *bloc)
{
    return {{QStringLiteral("output"), QVariant::fromValue(output)}, {QStringLiteral("bloc"), QVariant::fromValue(bloc)}};
}

// The pointer is stored as QObject *, whatever the object's real class, so a receiver has to cast
// it.
QVariantMap blocArgs(QObject *bloc)
{
    return {{QStringLiteral("bloc"), QVariant::fromValue(bloc)}};
}

QVariantMap loadArgs(QObject *bloc, const QString &boardId)
{
    return {{QStringLiteral("bloc"), QVariant::fromValue(bloc)}, {QStringLiteral("boardId"), boardId}};
}

// No conversion is tried: an invalid QVariant or another function type gives false, and the page
// is left untouched.
bool runOnConnected(const QVariant &callback, QObject *page)
{
    if (callback.metaType() != QMetaType::fromType<ConnectedCallback>())
        return false;
    // A local copy keeps the action alive while it runs, even if it replaces the page that held
    // the argument.
    const auto action = callback.value<ConnectedCallback>();
    // The type can match while the callback is empty, and then there is nothing to call.
    if (!action)
        return false;
    action(page);
    return true;
}

AppRouter *router()
{
    return ApplicationRouter::current();
}

} // namespace BoardRoutes
