// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/file_system_entry.h"

QString FileSystemEntry::name() const
{
    // Skipping empty parts lets "fw/v1/" still end in "v1".
    const QStringList segments = m_f.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString last = segments.isEmpty() ? QString() : segments.last();
    if (m_f.type == FileSystemEntryType::directory)
        return last;
    // Only the last dot counts: "v1.2.bin" gives "v1.2", and "README" stays whole.
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? last : last.left(dot);
}
