// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_state.h"

// Builds the fresh state of a workflow and derives the values that screens read from the stored
// ones; a reset goes through the same construction, so any field that `initial` does not take as
// an argument falls back to its default.
MemoryConfigurationOrchestratorState MemoryConfigurationOrchestratorState::initial(QString deviceId,
                                                                                   ConnectionType connectionType,
                                                                                   bool isConnected)
{
    MemoryConfigurationOrchestratorState state;
    state.deviceId = std::move(deviceId);
    state.connectionType = connectionType;
    state.isConnected = isConnected;
    return state;
}

MemoryConfigurationOrchestratorState MemoryConfigurationOrchestratorState::reset() const
{
    return initial(deviceId, connectionType, isConnected);
}

bool MemoryConfigurationOrchestratorState::passwordRequired() const
{
    // Only a text of exactly six characters asks for the PIN: an unread password, the empty text
    // and a four-character one all give false.
    return retrievedPassword && retrievedPassword->size() == 6;
}

QStringList MemoryConfigurationOrchestratorState::foundRemoteCodes() const
{
    QStringList codes;
    codes.reserve(foundRemotes.size());
    for (const Remote &remote : foundRemotes)
        codes.append(remote.code());
    return codes;
}
