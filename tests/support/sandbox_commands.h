// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/sandbox_world.h"

#include <QStringList>
#include <QVariantMap>

/// What a person can do to the sandbox's world by hand: the sandbox's
/// terminal commands and its --step kinds use these. They act on the boards
/// the application talks to: those of the emulated BlueZ under --bluez
/// (SandboxWorld::bluez).
namespace SandboxCommands {

/// A remote pressed near a board: words "BOARD CODE [BUTTON]" (button 1-4;
/// BOARD gate, door, memory, a device id or a gateway id).
bool press(SandboxWorld &world, const QStringList &words);

/// A board's Bluetooth link lost, as if it went out of range: words
/// "BOARD [STEPS]". It goes at the board's next radio step (the next read or
/// write of the workflow that uses it, connected or not), so a person can
/// try a link lost in the middle of a write, and at each of the STEPS - 1
/// steps after it (default 1: a retry reconnects; 3 outlast the retries of
/// a write, which then fails).
bool drop(SandboxWorld &world, const QStringList &words);

/// The arguments of MemoryConfigurationOperationChoiceRoute for a simulated
/// board (over Bluetooth) or a gateway (over the relay), as the board's
/// summary opens the memory workflow; empty when `name` is neither.
QVariantMap memoryWorkflowArgs(const SandboxWorld &world, const QString &name);

} // namespace SandboxCommands
