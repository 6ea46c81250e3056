// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/common/field_changes.h"
#include "models/common/field_record.h"
#include "models/database/requests/memory_db_requests.h"
#include "models/entities/from_dto.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// Text values of RemoteType: what the remote table stores and the REST
/// records carry. ("virtual" is a C++ keyword, so the enum value is
/// RemoteType::virtualRemote.)
namespace RemoteTypes {
/// "virtual" or "physical".
QString value(RemoteType type);
/// The value whose text equals `text` exactly (case-sensitive); throws
/// std::invalid_argument ("no matching element") otherwise.
RemoteType fromValue(const QString &text);
/// "RemoteType.virtual" / "RemoteType.physical".
QString toString(RemoteType type);
} // namespace RemoteTypes

template <template <typename> class W>
struct RemoteButtonFieldsOf {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    W<std::optional<qint64>> id;
    W<qint64> order{};
    W<qint64> channel{};
    W<QDateTime> createdAt;
    W<QDateTime> updatedAt;
};
using RemoteButtonFields = RemoteButtonFieldsOf<Plain>;

/// One button of a remote within a memory. Equal when order and channel are.
class RemoteButton : public RecordAccessors<RemoteButtonFields> {
public:
    /// Members to replace in copyWith; unset ones keep their value.
    using Changes = RemoteButtonFieldsOf<std::optional>;

    using RecordAccessors::RecordAccessors;
    RemoteButton(std::optional<qint64> id, qint64 order, qint64 channel, QDateTime createdAt, QDateTime updatedAt)
        : RecordAccessors({id, order, channel, std::move(createdAt), std::move(updatedAt)})
    {
    }
    template <typename Form>
    static RemoteButton fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.order(), dto.channel(), dto.createdAt(), dto.updatedAt()};
    }

    [[nodiscard]] RemoteButton copyWith(const Changes &changes) const
    {
        return RemoteButton(FieldChanges::applied<5>(m_f, changes));
    }
    [[nodiscard]] CreateRemoteButtonDbRequest toCreateDbRequest(qint64 remoteId, qint64 memoryId) const;

    friend bool operator==(const RemoteButton &a, const RemoteButton &b)
    {
        return a.m_f.order == b.m_f.order && a.m_f.channel == b.m_f.channel;
    }
};

size_t qHash(const RemoteButton &button, size_t seed = 0) noexcept;

template <template <typename> class W>
struct RemoteFieldsOf {
    template <class Base> using Accessors = MemoryAccessors<Base>;
    W<std::optional<qint64>> id;
    W<QString> name;
    W<QString> code;
    W<std::optional<QString>> counter;
    W<RemoteType> type{};
    W<std::optional<QList<RemoteButton>>> remoteButtons;
    W<QDateTime> createdAt;
    W<QDateTime> updatedAt;
};
using RemoteFields = RemoteFieldsOf<Plain>;

/// A remote control. Two remotes are equal when their code and their button
/// lists are equal (element by element; none equals only none).
class Remote : public RecordAccessors<RemoteFields> {
public:
    /// Members to replace in copyWith; unset ones keep their value.
    using Changes = RemoteFieldsOf<std::optional>;

    using RecordAccessors::RecordAccessors;
    Remote(std::optional<qint64> id, QString name, QString code, std::optional<QString> counter, RemoteType type,
           std::optional<QList<RemoteButton>> remoteButtons, QDateTime createdAt, QDateTime updatedAt)
        : RecordAccessors({id, std::move(name), std::move(code), std::move(counter), type, std::move(remoteButtons),
                           std::move(createdAt), std::move(updatedAt)})
    {
    }
    template <typename Form>
    static Remote fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(),   dto.name(),         dto.code(),  dto.counter(), dto.type(),
                fromDTOs<RemoteButton>(dto.remoteButtons()), dto.createdAt(), dto.updatedAt()};
    }

    [[nodiscard]] Remote copyWith(const Changes &changes) const
    {
        return Remote(FieldChanges::applied<8>(m_f, changes));
    }
    [[nodiscard]] CreateRemoteDbRequest toCreateDbRequest() const;
    /// Throws std::runtime_error when the remote has no id.
    [[nodiscard]] UpdateRemoteDbRequest toUpdateDbRequest() const;

    friend bool operator==(const Remote &a, const Remote &b)
    {
        return a.m_f.code == b.m_f.code && a.m_f.remoteButtons == b.m_f.remoteButtons;
    }
};

size_t qHash(const Remote &remote, size_t seed = 0) noexcept;

template <>
struct std::hash<RemoteButton> {
    size_t operator()(const RemoteButton &b) const noexcept { return qHash(b); }
};

template <>
struct std::hash<Remote> {
    size_t operator()(const Remote &r) const noexcept { return qHash(r); }
};
