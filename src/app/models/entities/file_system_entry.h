// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/file_system_entry_dto.h"
#include "models/common/field_changes.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

/// A firmware file or folder. Equal when path and type are (the firmware
/// listing keeps them in an insertion-ordered set).
class FileSystemEntry : public RecordAccessors<FileSystemEntryFields> {
public:
    /// Members to replace in copyWith; unset ones keep their value.
    using Changes = FileSystemEntryFieldsOf<std::optional>;

    using RecordAccessors::RecordAccessors;
    FileSystemEntry(std::optional<qint64> id, QString path, FileSystemEntryType type)
        : RecordAccessors({id, std::move(path), type})
    {
    }
    /// From the listing's record or a downloaded file's form: the same fields.
    static FileSystemEntry fromDTO(const RecordAccessors<FileSystemEntryFields> &dto)
    {
        return FileSystemEntry(dto.fields());
    }

    [[nodiscard]] FileSystemEntry copyWith(const Changes &changes) const
    {
        return FileSystemEntry(FieldChanges::applied<3>(m_f, changes));
    }

    /// Last path segment; for a file without its last extension.
    [[nodiscard]] QString name() const;

    friend bool operator==(const FileSystemEntry &a, const FileSystemEntry &b)
    {
        return a.m_f.path == b.m_f.path && a.m_f.type == b.m_f.type;
    }
};

inline size_t qHash(const FileSystemEntry &entry, size_t seed = 0) noexcept
{
    return qHashMulti(seed, entry.path(), static_cast<int>(entry.type()));
}

template <>
struct std::hash<FileSystemEntry> {
    size_t operator()(const FileSystemEntry &e) const noexcept { return qHash(e); }
};
