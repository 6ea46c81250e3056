#pragma once

#include "core/enums/enums.h"

#include <QString>

#include <optional>

class FileSystemEntryDTO {
public:
    virtual ~FileSystemEntryDTO() = default;
    [[nodiscard]] virtual std::optional<qint64> id() const = 0;
    [[nodiscard]] virtual QString path() const = 0;
    [[nodiscard]] virtual FileSystemEntryType type() const = 0;
};
