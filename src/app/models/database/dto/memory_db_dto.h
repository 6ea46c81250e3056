#pragma once

#include "models/abstract/dto/file_system_entry_dto.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/common/field_record.h"
#include "models/api/requests/memory_api_requests.h"
#include "models/database/dto/user_db_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Database forms of memories, memory types, remotes, buttons and downloaded
// files. Every id is a local row id; times are the server's when the row has
// them, else the local ones, in UTC.

struct MemoryTypeDbFields {
    qint64 id = 0;
    std::optional<QString> documentId;
    qint64 size = 0;
    QString type;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class MemoryTypeDbDTO : public MemoryTypeDTO, public FieldRecord<MemoryTypeDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const std::optional<QString> &documentId() const { return m_f.documentId; }
    [[nodiscard]] qint64 size() const override { return m_f.size; }
    [[nodiscard]] QString type() const override { return m_f.type; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_f.updatedAt; }
};

struct RemoteButtonDbFields {
    qint64 id = 0;
    qint64 order = 0;
    qint64 channel = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class RemoteButtonDbDTO : public RemoteButtonDTO, public FieldRecord<RemoteButtonDbFields> {
public:
    using FieldRecord::FieldRecord;
    /// The button as sent inside a remote upsert.
    [[nodiscard]] UpdateRemoteButtonApiRequest toCreateApiRequest() const { return {m_f.order, m_f.channel}; }

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] qint64 order() const override { return m_f.order; }
    [[nodiscard]] qint64 channel() const override { return m_f.channel; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
};

struct RemoteDbFields {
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

class RemoteDbDTO : public RemoteDTO, public FieldRecord<RemoteDbFields> {
public:
    using FieldRecord::FieldRecord;
    /// The remote as sent inside a memory upload: buttons [] when it carries none.
    [[nodiscard]] UpsertRemoteApiRequest toUpsertApiRequest() const;

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const std::optional<QString> &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString code() const override { return m_f.code; }
    [[nodiscard]] std::optional<QString> counter() const override { return m_f.counter; }
    [[nodiscard]] RemoteType type() const override { return m_f.type; }
    [[nodiscard]] std::optional<std::vector<const RemoteButtonDTO *>> remoteButtons() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteButtonDbDTO>> &remoteButtonForms() const
    {
        return m_f.remoteButtons;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
};

struct MemoryDbFields {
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

class MemoryDbDTO : public MemoryDTO, public FieldRecord<MemoryDbFields> {
public:
    using FieldRecord::FieldRecord;
    /// Throws std::runtime_error when the memory type has no document id.
    [[nodiscard]] CreateMemoryApiRequest toCreateApiRequest() const;
    /// Throws std::runtime_error when the memory has no document id. Like the
    /// create, the update carries the memory's remotes with their buttons in
    /// it (null when it holds none): the only way remote and button edits
    /// reach the backend. A remote the backend knows goes with its document
    /// id (the upload stores the ids of the remotes it created), a new one
    /// with null.
    [[nodiscard]] UpdateMemoryApiRequest toUpdateApiRequest() const;

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const std::optional<QString> &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_f.address; }
    [[nodiscard]] const MemoryTypeDbDTO &memoryType() const override { return m_f.memoryType; }
    [[nodiscard]] const UserDbDTO &user() const override { return m_f.user; }
    [[nodiscard]] std::optional<std::vector<const RemoteDTO *>> remotes() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteDbDTO>> &remoteForms() const { return m_f.remotes; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt; }
    [[nodiscard]] bool isDeleted() const override { return m_f.isDeleted; }
    [[nodiscard]] bool isBlocked() const override { return m_f.isBlocked; }

private:
    [[nodiscard]] std::optional<std::vector<UpsertRemoteApiRequest>> remoteUpserts() const;
};

struct MemorySimpleDbFields {
    qint64 id = 0;
    QString name;
    std::optional<QString> address;
    bool isBlocked = false;
    MemoryTypeDbDTO memoryType;
    QDateTime createdAt;
    QDateTime updatedAt;
};

/// The list form: no document id, user, remotes or deleted flag.
class MemorySimpleDbDTO : public MemorySimpleDTO, public FieldRecord<MemorySimpleDbFields> {
public:
    using FieldRecord::FieldRecord;
    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_f.address; }
    [[nodiscard]] bool isBlocked() const { return m_f.isBlocked; }
    [[nodiscard]] const MemoryTypeDbDTO &memoryType() const override { return m_f.memoryType; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_f.updatedAt; }
};

/// A downloaded firmware file; the local file table holds files only.
class FileSystemEntryDbDTO : public FileSystemEntryDTO {
public:
    FileSystemEntryDbDTO(qint64 id, QString path)
        : m_id(id)
        , m_path(std::move(path))
    {
    }
    [[nodiscard]] std::optional<qint64> id() const override { return m_id; }
    [[nodiscard]] QString path() const override { return m_path; }
    [[nodiscard]] FileSystemEntryType type() const override { return FileSystemEntryType::file; }

private:
    qint64 m_id;
    QString m_path;
};
