// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/common/field_changes.h"
#include "models/common/field_record.h"

#include <QString>

#include <optional>

/// The accessors of a firmware file's or folder's forms.
/// `path()`: Relative to the firmware folder, "/" between segments.
ORVAPP_RECORD_ACCESSORS(FileSystemEntryAccessors, path, type);

/// A firmware file or folder: the fields of the backend listing's record, of
/// a downloaded file's database form and of the entity alike. The id is the
/// local id of a downloaded file's record; the online listing may give a
/// server id or none. The type is a file unless set.
template <template <typename> class W>
struct FileSystemEntryFieldsOf {
    template <class Base> using Accessors = FileSystemEntryAccessors<Base>;
    W<std::optional<qint64>> id;
    W<QString> path;
    W<FileSystemEntryType> type{};
};
using FileSystemEntryFields = FileSystemEntryFieldsOf<Plain>;
