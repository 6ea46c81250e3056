#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/file_system_entry_dto.h"

#include <QJsonObject>

#include <optional>
#include <vector>

/// One entry of a backend firmware folder listing.
class FileSystemEntryApiDTO : public FileSystemEntryDTO {
public:
    FileSystemEntryApiDTO(std::optional<qint64> id, QString path, FileSystemEntryType type)
        : m_id(id)
        , m_path(std::move(path))
        , m_type(type)
    {
    }
    static FileSystemEntryApiDTO fromJson(const QJsonObject &json);
    /// The folder listing answer {"data": [entry...]} (no pagination).
    static std::vector<FileSystemEntryApiDTO> listFromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] std::optional<qint64> id() const override { return m_id; }
    [[nodiscard]] QString path() const override { return m_path; }
    [[nodiscard]] FileSystemEntryType type() const override { return m_type; }

private:
    std::optional<qint64> m_id;
    QString m_path;
    FileSystemEntryType m_type;
};
