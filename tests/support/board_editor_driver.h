// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QString>
#include <QVariantMap>

class AppDriver;
class BoardConfigurationOrchestratorBloc;

using Enums::ConnectionType;

/// Drives the board configuration editors of the running application the way
/// a person does, for the screen tests, the journeys and the sandbox's
/// pictures. Each edit step works on the editor page on top of the router
/// and ends when the page's write has ended (or false on a time-out).
namespace BoardEditorDriver {

/// A configuration workflow for the sandbox's gate board (Duo, two engines)
/// over `link` (Bluetooth to the board, or the relay through its gateway)
/// with its configuration read into the working copy, as the summary makes
/// it; owned by the application. Null when the read failed.
BoardConfigurationOrchestratorBloc *readGateBoard(AppDriver &app, ConnectionType link);

/// The arguments of an editor route for the workflow's model, the layout
/// entity picked by `pick`: "params" page number, "param" "page.index",
/// "output" index, "outputFunctionIndex" number, "dipSwitch" index. Every
/// route gets `bloc`; other routes get `pick` as it is. Empty when the pick
/// does not exist in the layout.
QVariantMap editorArgs(BoardConfigurationOrchestratorBloc *bloc, const QString &route, const QVariantMap &pick = {});

/// The status of the editor page on top (ScreenStatus::Status as an int, -1 without an editor).
int editorStatus(const AppDriver &app);
/// Whether the editor page on top may write now (its write button has an action).
bool canWrite(const AppDriver &app);
/// Presses the page's write button and waits until the write has ended.
bool pressWrite(AppDriver &app, const QString &page);

/// Parameter edit page: types `value` and writes it.
bool editParameter(AppDriver &app, const QString &value);
/// Output edit page: chooses `value` and writes it.
bool chooseOutputValue(AppDriver &app, int value);
/// DIP switch page: toggles `bit` and writes the block.
bool toggleDipSwitch(AppDriver &app, int bit);
/// Board password page: types the password, presses write and confirms.
bool setBoardPassword(AppDriver &app, const QString &password);
/// Diagnostics page: reads the status block again.
bool reloadDiagnostics(AppDriver &app);

} // namespace BoardEditorDriver
