// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/sandbox_commands.h"

#include "support/simulated_board.h"

namespace SandboxCommands {

// Turns names and words into work on a sandbox world: one function describes a named board as
// arguments for the memory workflow, the other two press a remote or drop a link. Each looks its
// board up first, and an unknown name gives an empty map or false with the world unchanged.
QVariantMap memoryWorkflowArgs(const SandboxWorld &world, const QString &name)
{
    const SimulatedBoard *board = world.board(name);
    if (!board)
        return {};
    const bool relay = name == SandboxWorld::kGateGateway || name == SandboxWorld::kDoorGateway;
    QString deviceId = name;
    if (!relay) {
        // Compares boards, not names, so whichever name found the board, the id is that board's
        // own constant.
        deviceId = board == world.gateBoard     ? SandboxWorld::kGateBoard
            : board == world.doorBoard          ? SandboxWorld::kDoorBoard
            : board == world.secondGateBoard    ? SandboxWorld::kSecondGateBoard
                                                : SandboxWorld::kMemoryOnlyBoard;
    }
    // A receiver memory is reachable: a board with a memory, or a memory alone.
    const QByteArray &type = board->eeType;
    // Type bytes {5, 0} and {0, 1} are reachable; {0, 0}, {5, 2} and anything shorter than two
    // bytes are not.
    const bool reachable = type.size() >= 2 && ((type.at(0) != 0 && type.at(1) == 0) || type.at(1) == 1);
    return {{QStringLiteral("deviceId"), deviceId},
            {QStringLiteral("connectionType"), relay ? QStringLiteral("internet") : QStringLiteral("bluetooth")},
            {QStringLiteral("isConnected"), reachable}};
}

bool press(SandboxWorld &world, const QStringList &words)
{
    SimulatedBoard *board = words.size() >= 2 ? world.board(words.at(0)) : nullptr;
    bool ok = false;
    const uint code = words.size() >= 2 ? words.at(1).toUInt(&ok) : 0;
    // A code must be a non-zero number of at most 24 bits.
    if (!board || !ok || code == 0 || code > 0xFFFFFF)
        return false;
    world.pressRemote(*board, code, words.size() >= 3 ? words.at(2).toInt() : 1);
    return true;
}

bool drop(SandboxWorld &world, const QStringList &words)
{
    SimulatedBoard *board = words.size() == 1 || words.size() == 2 ? world.board(words.at(0)) : nullptr;
    // Starts true because a single word leaves nothing to parse and means one step.
    bool ok = true;
    const int steps = words.size() == 2 ? words.at(1).toInt(&ok) : 1;
    if (!board || !ok || steps < 1 || steps > 100)
        return false;
    world.dropLinkAtNextSteps(*board, steps);
    return true;
}

} // namespace SandboxCommands
