// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/utils/firmware_entry_value.h"

#include "features/firmware/utils/firmware_rules.h"

#include <QVariant>

// Answers for an entry wrapped for QML, counting an empty wrapper as not downloaded, and unwraps a
// route argument.
bool FirmwareEntryValue::isDownloaded() const
{
    return m_entry && FirmwareRules::isDownloaded(*m_entry);
}

std::optional<FileSystemEntry> FirmwareEntryValue::fromVariant(const QVariant &value)
{
    // The type must match exactly; an unset variant gives nothing.
    if (value.metaType() != QMetaType::fromType<FirmwareEntryValue>())
        return std::nullopt;
    return value.value<FirmwareEntryValue>().entry();
}
