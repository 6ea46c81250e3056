// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/abstract/dto/memory_dto.h"
#include "models/common/field_changes.h"
#include "models/common/field_record.h"
#include "models/database/requests/memory_db_requests.h"
#include "models/entities/remote.h"
#include "models/entities/user.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The stored fields of a memory type; its id is what the database requests of a memory refer to.
struct MemoryTypeFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id;
    qint64 size;
    QString type;
};

/// A kind of receiver memory.
class MemoryType : public RecordAccessors<MemoryTypeFields> {
public:
    // id and size have the same type, so a swap would compile; the id comes first.
    MemoryType(qint64 id, qint64 size, QString type)
        : RecordAccessors({id, size, std::move(type)})
    {
    }
    template <typename Form>
    static MemoryType fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.size(), dto.type()};
    }
};

// One field list for two uses: with Plain the members are the values themselves, with
// std::optional each becomes a replacement that may be unset. Sharing it keeps Memory and its
// Changes in step.
template <template <typename> class W>
struct MemoryFieldsOf {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    // In Changes this is an optional inside an optional: the outer one unset keeps the id, the
    // outer one set to an empty inner one clears it. The same holds for address and remotes.
    W<std::optional<qint64>> id;
    W<QString> name;
    W<std::optional<QString>> address;
    W<MemoryType> memoryType;
    W<User> user;
    // None means the remotes were not supplied, which differs from an empty list.
    W<std::optional<QList<Remote>>> remotes;
    W<QDateTime> createdAt;
    W<QDateTime> updatedAt;
    // The braces make the flag start as false in the plain form and as unset in Changes.
    W<bool> isDeleted{};
    W<bool> isBlocked{};
};
using MemoryFields = MemoryFieldsOf<Plain>;

/// A saved receiver memory with its remotes.
class Memory : public RecordAccessors<MemoryFields> {
public:
    /// Members to replace in copyWith; unset ones keep their value.
    using Changes = MemoryFieldsOf<std::optional>;

    using RecordAccessors::RecordAccessors;
    Memory(std::optional<qint64> id, QString name, std::optional<QString> address, MemoryType memoryType, User user,
           std::optional<QList<Remote>> remotes, QDateTime createdAt, QDateTime updatedAt, bool isDeleted,
           bool isBlocked)
        : RecordAccessors({id, std::move(name), std::move(address), std::move(memoryType), std::move(user),
                           std::move(remotes), std::move(createdAt), std::move(updatedAt), isDeleted, isBlocked})
    {
    }
    // Nested records are converted by their own fromDTO. Remotes that are none in the form stay
    // none.
    template <typename Form>
    static Memory fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(),
                dto.name(),
                dto.address(),
                MemoryType::fromDTO(dto.memoryType()),
                User::fromDTO(dto.user()),
                fromDTOs<Remote>(dto.remotes()),
                dto.createdAt(),
                dto.updatedAt(),
                dto.isDeleted(),
                dto.isBlocked()};
    }

    [[nodiscard]] Memory copyWith(const Changes &changes) const
    {
        // The 10 is the number of members in MemoryFieldsOf and must change when a field is added
        // or removed.
        return Memory(FieldChanges::applied<10>(m_f, changes));
    }
    // Works without an id, since the request does not carry one.
    [[nodiscard]] CreateMemoryDbRequest toCreateDbRequest() const;
    /// Throws std::runtime_error when the memory has no id.
    [[nodiscard]] UpdateMemoryDbRequest toUpdateDbRequest() const;
};

// A reduced set without user, remotes, dates or flags. The id is not optional here, unlike in
// Memory, so an unsaved memory has no such form.
struct MemorySimpleFields {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    qint64 id;
    QString name;
    std::optional<QString> address;
    MemoryType memoryType;
};

/// A memory in lists.
class MemorySimple : public RecordAccessors<MemorySimpleFields> {
public:
    MemorySimple(qint64 id, QString name, std::optional<QString> address, MemoryType memoryType)
        : RecordAccessors({id, std::move(name), std::move(address), std::move(memoryType)})
    {
    }
    // Reads four accessors only, so a full Memory can serve as the source as well.
    template <typename Form>
    static MemorySimple fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.name(), dto.address(), MemoryType::fromDTO(dto.memoryType())};
    }
};
