#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <vector>

struct MemoryTypeApiFields {
    qint64 id = 0;
    QString documentId;
    qint64 size = 0;
    QString type;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

class MemoryTypeApiDTO : public MemoryTypeDTO, public ApiJson::ApiRecord<MemoryTypeApiDTO, MemoryTypeApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemoryTypeApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("size", &Fields::size),
        ApiJson::field("type", &Fields::type),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] qint64 size() const override { return m_f.size; }
    [[nodiscard]] QString type() const override { return m_f.type; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_f.updatedAt; }
};

struct RemoteButtonApiFields {
    qint64 id = 0;
    QString documentId;
    qint64 order = 0;
    qint64 channel = 0;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

class RemoteButtonApiDTO : public RemoteButtonDTO,
                           public ApiJson::ApiRecord<RemoteButtonApiDTO, RemoteButtonApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "RemoteButtonApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("order", &Fields::order),
        ApiJson::field("channel", &Fields::channel),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] qint64 order() const override { return m_f.order; }
    [[nodiscard]] qint64 channel() const override { return m_f.channel; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
};

struct RemoteApiFields {
    qint64 id = 0;
    QString documentId;
    QString name;
    QString code;
    std::optional<QString> counter;
    RemoteType type = RemoteType::physical;
    std::optional<std::vector<RemoteButtonApiDTO>> remoteButtons;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

class RemoteApiDTO : public RemoteDTO, public ApiJson::ApiRecord<RemoteApiDTO, RemoteApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "RemoteApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("name", &Fields::name),
        ApiJson::field("code", &Fields::code),
        ApiJson::field("counter", &Fields::counter),
        ApiJson::field("type", &Fields::type),
        ApiJson::field("remoteButtons", &Fields::remoteButtons),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };
    /// The answer of the virtual-remote creation: a top-level array of remotes.
    static std::vector<RemoteApiDTO> listFromJson(const QJsonArray &json);

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] QString code() const override { return m_f.code; }
    [[nodiscard]] std::optional<QString> counter() const override { return m_f.counter; }
    [[nodiscard]] RemoteType type() const override { return m_f.type; }
    [[nodiscard]] std::optional<std::vector<const RemoteButtonDTO *>> remoteButtons() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteButtonApiDTO>> &remoteButtonRecords() const
    {
        return m_f.remoteButtons;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
};

struct MemoryApiFields {
    qint64 id = 0;
    QString documentId;
    QString name;
    std::optional<QString> address;
    MemoryTypeApiDTO memoryType;
    UserApiDTO user;
    std::optional<std::vector<RemoteApiDTO>> remotes;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
    bool isDeleted = false;
    bool isBlocked = false;
};

/// A receiver memory as the backend holds it.
class MemoryApiDTO : public MemoryDTO, public ApiJson::ApiRecord<MemoryApiDTO, MemoryApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemoryApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("name", &Fields::name),
        ApiJson::field("address", &Fields::address),
        ApiJson::field("memoryType", &Fields::memoryType),
        ApiJson::field("user", &Fields::user),
        ApiJson::field("remotes", &Fields::remotes),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
        ApiJson::field("isDeleted", &Fields::isDeleted),
        ApiJson::field("isBlocked", &Fields::isBlocked),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_f.address; }
    [[nodiscard]] const MemoryTypeApiDTO &memoryType() const override { return m_f.memoryType; }
    [[nodiscard]] const UserApiDTO &user() const override { return m_f.user; }
    [[nodiscard]] std::optional<std::vector<const RemoteDTO *>> remotes() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteApiDTO>> &remoteRecords() const { return m_f.remotes; }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
    [[nodiscard]] bool isDeleted() const override { return m_f.isDeleted; }
    [[nodiscard]] bool isBlocked() const override { return m_f.isBlocked; }
};

struct MemorySimpleApiFields {
    qint64 id = 0;
    QString documentId;
    QString name;
    std::optional<QString> address;
    bool isBlocked = false;
    MemoryTypeApiDTO memoryType;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

/// Item of the memory list ("isBlocked" comes before "memoryType" here).
class MemorySimpleApiDTO : public MemorySimpleDTO,
                           public ApiJson::ApiRecord<MemorySimpleApiDTO, MemorySimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "MemorySimpleApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("name", &Fields::name),
        ApiJson::field("address", &Fields::address),
        ApiJson::field("isBlocked", &Fields::isBlocked),
        ApiJson::field("memoryType", &Fields::memoryType),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] const QString &documentId() const { return m_f.documentId; }
    [[nodiscard]] QString name() const override { return m_f.name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_f.address; }
    [[nodiscard]] bool isBlocked() const { return m_f.isBlocked; }
    [[nodiscard]] const MemoryTypeApiDTO &memoryType() const override { return m_f.memoryType; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_f.createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_f.updatedAt; }
};
