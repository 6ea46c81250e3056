// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/abstract/dto/file_system_entry_dto.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/api/requests/memory_api_requests.h"
#include "models/common/field_record.h"
#include "models/database/dto/user_db_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Database forms of memories, memory types, remotes, buttons and downloaded
// files. Every id is a local row id; times are the server's when the row has
// them, else the local ones, in UTC.

struct MemoryTypeDbFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id = 0;
    std::optional<QString> documentId;
    qint64 size = 0;
    QString type;
    QDateTime createdAt;
    QDateTime updatedAt;
};

using MemoryTypeDbDTO = RecordAccessors<MemoryTypeDbFields>;

struct RemoteButtonDbFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id = 0;
    qint64 order = 0;
    qint64 channel = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class RemoteButtonDbDTO : public RecordAccessors<RemoteButtonDbFields> {
public:
    using RecordAccessors::RecordAccessors;
    /// The button as sent inside a remote upsert.
    [[nodiscard]] UpdateRemoteButtonApiRequest toCreateApiRequest() const { return {m_f.order, m_f.channel}; }
};

struct RemoteDbFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id = 0;
    std::optional<QString> documentId;
    QString name;
    QString code;
    std::optional<QString> counter;
    RemoteType type = RemoteType::physical;
    /// None when no button list was given (not the same as empty).
    std::optional<std::vector<RemoteButtonDbDTO>> remoteButtons;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class RemoteDbDTO : public RecordAccessors<RemoteDbFields> {
public:
    using RecordAccessors::RecordAccessors;
    /// The remote as sent inside a memory upload: buttons [] when it carries none.
    [[nodiscard]] UpsertRemoteApiRequest toUpsertApiRequest() const;
};

struct MemoryDbFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id = 0;
    std::optional<QString> documentId;
    QString name;
    std::optional<QString> address;
    MemoryTypeDbDTO memoryType;
    UserDbDTO user;
    /// None when the memory has no remote.
    std::optional<std::vector<RemoteDbDTO>> remotes;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isDeleted = false;
    bool isBlocked = false;
};

/// The list form's fields: no document id, user, remotes or deleted flag.
struct MemorySimpleDbFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id = 0;
    QString name;
    std::optional<QString> address;
    bool isBlocked = false;
    MemoryTypeDbDTO memoryType;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class MemoryDbDTO : public RecordAccessors<MemoryDbFields> {
public:
    using RecordAccessors::RecordAccessors;
    /// Throws std::runtime_error when the memory type has no document id.
    [[nodiscard]] CreateMemoryApiRequest toCreateApiRequest() const;
    /// Throws std::runtime_error when the memory has no document id. Like the
    /// create, the update carries the memory's remotes with their buttons in
    /// it (null when it holds none): the only way remote and button edits
    /// reach the backend. A remote the backend knows goes with its document
    /// id (the upload stores the ids of the remotes it created), a new one
    /// with null.
    [[nodiscard]] UpdateMemoryApiRequest toUpdateApiRequest() const;

private:
    [[nodiscard]] std::optional<std::vector<UpsertRemoteApiRequest>> remoteUpserts() const;
};

/// The list form.
using MemorySimpleDbDTO = RecordAccessors<MemorySimpleDbFields>;

/// A downloaded firmware file; the local file table holds files only.
class FileSystemEntryDbDTO : public RecordAccessors<FileSystemEntryFields> {
public:
    FileSystemEntryDbDTO(qint64 id, QString path)
        : RecordAccessors(FileSystemEntryFields{id, std::move(path), FileSystemEntryType::file})
    {
    }
};
