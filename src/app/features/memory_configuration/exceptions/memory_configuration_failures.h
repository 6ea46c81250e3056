// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// Failures and warnings of the memory workflows. The messages the workflow
/// raises them with are the constants below.

/// A pressed remote is already in the memory (or was just found): a warning.
ORV_DECLARE_CUSTOM_EXCEPTION(RemoteAlreadyLinked, "warnings.remote_already_linked", false)
/// A memory slot holds no remote where one was expected.
ORV_DECLARE_CUSTOM_EXCEPTION(InvalidRemoteDataFailure, "failures.invalid_remote_data", true)
/// The memory type chosen for the memory differs from the one on the device.
ORV_DECLARE_CUSTOM_EXCEPTION(DifferentMemoryTypeFailure, "failures.different_memory_type", true)
/// An import found nothing in the receiver memory: a warning.
ORV_DECLARE_CUSTOM_EXCEPTION(EmptyMemoryWarning, "warnings.empty_memory", false)

namespace MemoryFailureMessages {
inline const QString remoteAlreadyLinked = QStringLiteral("Remote is already linked to the current memory.");
inline const QString invalidRemoteData = QStringLiteral("Encountered empty remote data");
inline const QString differentMemoryType =
    QStringLiteral("The memory type on the device does not match the selected memory type.");
inline const QString emptyMemory = QStringLiteral("Memory is empty");
} // namespace MemoryFailureMessages
