// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/common/field_record.h"

// What the forms of the receiver memories share (memories, memory types,
// remotes and their buttons): the REST records, the database forms and the
// entities read their fields through these.

/// The accessors of the forms of receiver memories, memory types, remotes and
/// their buttons, beyond those of every record.
/// `size()`: A memory type: how many remotes the memory holds.
/// `type()`: A memory type's code (shown as "models.memory_type.type." + code), a remote's kind.
/// `order()`: A button's number on the remote.
/// `channel()`: The receiver channel a button drives.
/// `remoteButtons()`: A remote's buttons in this memory; none when the form carries no button list (not the same
/// as empty).
/// `remotes()`: None when the memory has no remote list (not the same as empty).
/// `isBlocked()`: The receiver memory's lock is set.
ORVAPP_RECORD_ACCESSORS(MemoryAccessors,
                        address, user, size, type, order, channel, code, counter, remoteButtons, memoryType, remotes, isBlocked);
