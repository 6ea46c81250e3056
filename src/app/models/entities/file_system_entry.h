#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/file_system_entry_dto.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

/// A firmware file or folder. Equal when path and type are (the firmware
/// listing keeps them in an insertion-ordered set).
class FileSystemEntry {
public:
    struct Changes {
        std::optional<std::optional<qint64>> id;
        std::optional<QString> path;
        std::optional<FileSystemEntryType> type;
    };

    FileSystemEntry(std::optional<qint64> id, QString path, FileSystemEntryType type)
        : m_id(id)
        , m_path(std::move(path))
        , m_type(type)
    {
    }
    static FileSystemEntry fromDTO(const FileSystemEntryDTO &dto);

    [[nodiscard]] FileSystemEntry copyWith(const Changes &changes) const;

    /// Local id of a downloaded file's record; the online listing may give a
    /// server id or none.
    [[nodiscard]] const std::optional<qint64> &id() const { return m_id; }
    /// Relative to the firmware folder, "/" between segments.
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] FileSystemEntryType type() const { return m_type; }
    /// Last path segment; for a file without its last extension.
    [[nodiscard]] QString name() const;

    friend bool operator==(const FileSystemEntry &a, const FileSystemEntry &b)
    {
        return a.m_path == b.m_path && a.m_type == b.m_type;
    }

private:
    std::optional<qint64> m_id;
    QString m_path;
    FileSystemEntryType m_type;
};

inline size_t qHash(const FileSystemEntry &entry, size_t seed = 0) noexcept
{
    return qHashMulti(seed, entry.path(), static_cast<int>(entry.type()));
}

template <>
struct std::hash<FileSystemEntry> {
    size_t operator()(const FileSystemEntry &e) const noexcept { return qHash(e); }
};
