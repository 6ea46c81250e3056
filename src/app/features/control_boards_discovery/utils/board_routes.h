// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/bluetooth/control_board_info.h"
#include "models/bluetooth/eeprom.h"
#include "models/entities/control_board_model.h"

#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

class AppRouter;

using Enums::ConnectionType;

/// The arguments of the routes that lead from a discovered board to its
/// configuration summary, as the discovery screens hand them to the router.
/// Entities travel as C++ values inside the QVariants: ControlBoardInfo and
/// Eeprom as values, the model as std::shared_ptr<const ControlBoardModel>.
namespace BoardRoutes {

/// ControlBoardsConfigurationSummaryRoute: boardInfo (null for a device
/// without a board), boardModel (left out without one), deviceId,
/// connectionType, eeprom.
QVariantMap summaryArgs(const std::optional<ControlBoardInfo> &boardInfo,
                        const std::shared_ptr<const ControlBoardModel> &boardModel, ConnectionType connectionType,
                        const QString &deviceId, const Eeprom &eeprom);

/// ControlBoardsConnectionRoute; its onConnected replaces the connection
/// page with the summary of `summary` (summaryArgs()).
QVariantMap connectionArgs(ConnectionType connectionType, const QString &deviceId, const QString &deviceName,
                           bool isBoardConnected, const QVariantMap &summary);

// The routes the configuration summary opens. Entities travel as values in
// the QVariants (a parameter page as a QVariantList of ControlBoardParameter,
// a DIP switch block as ControlBoardDipSwitch, an output as
// ControlBoardOutput); `bloc` is the workflow's orchestrator, which the
// receiving screen uses and never closes.

/// ControlBoardsConfigurationParamsListRoute: one parameter page, of the
/// second engine's image when `secondEngine`.
QVariantMap paramsListArgs(const QList<ControlBoardParameter> &page, QObject *bloc, bool secondEngine = false);
/// ControlBoardsConfigurationDipSwitchesRoute.
QVariantMap dipSwitchesArgs(const ControlBoardDipSwitch &dipSwitch, QObject *bloc);
/// ControlBoardsConfigurationOutputsListRoute.
QVariantMap outputsListArgs(const ControlBoardOutput &output, QObject *bloc);
/// The editor routes that take the orchestrator only (set password,
/// diagnostics, save, advanced mode).
QVariantMap blocArgs(QObject *bloc);
/// ControlBoardsConfigurationLoadRoute: the entries of the model `boardId`.
QVariantMap loadArgs(QObject *bloc, const QString &boardId);

/// The entity a route argument carries (the entity classes have no default
/// constructor, so QVariant::value() cannot give them); null when the value
/// holds another type.
template <typename T>
const T *entityOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<T>() ? static_cast<const T *>(value.constData()) : nullptr;
}

/// Runs a route's onConnected argument with the page that reached the board.
/// False when `callback` holds no such action.
bool runOnConnected(const QVariant &callback, QObject *page);

/// The router the onConnected actions navigate with: the container's
/// ApplicationRouter's (a test registers one of its own there).
AppRouter *router();

} // namespace BoardRoutes
