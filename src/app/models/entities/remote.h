#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/database/requests/memory_db_requests.h"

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

/// One button of a remote within a memory. Equal when order and channel are.
class RemoteButton {
public:
    struct Changes {
        std::optional<std::optional<qint64>> id;
        std::optional<qint64> order;
        std::optional<qint64> channel;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
    };

    RemoteButton(std::optional<qint64> id, qint64 order, qint64 channel, QDateTime createdAt, QDateTime updatedAt)
        : m_id(id)
        , m_order(order)
        , m_channel(channel)
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static RemoteButton fromDTO(const RemoteButtonDTO &dto);

    [[nodiscard]] RemoteButton copyWith(const Changes &changes) const;
    [[nodiscard]] CreateRemoteButtonDbRequest toCreateDbRequest(qint64 remoteId, qint64 memoryId) const;

    [[nodiscard]] const std::optional<qint64> &id() const { return m_id; }
    /// The button's number on the remote.
    [[nodiscard]] qint64 order() const { return m_order; }
    /// The receiver channel the button drives.
    [[nodiscard]] qint64 channel() const { return m_channel; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }

    friend bool operator==(const RemoteButton &a, const RemoteButton &b)
    {
        return a.m_order == b.m_order && a.m_channel == b.m_channel;
    }

private:
    std::optional<qint64> m_id;
    qint64 m_order;
    qint64 m_channel;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};

size_t qHash(const RemoteButton &button, size_t seed = 0) noexcept;

/// A remote control. Two remotes are equal when their code and their button
/// lists are equal (element by element; none equals only none).
class Remote {
public:
    struct Changes {
        std::optional<std::optional<qint64>> id;
        std::optional<QString> name;
        std::optional<QString> code;
        std::optional<std::optional<QString>> counter;
        std::optional<RemoteType> type;
        std::optional<std::optional<QList<RemoteButton>>> remoteButtons;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
    };

    Remote(std::optional<qint64> id, QString name, QString code, std::optional<QString> counter, RemoteType type,
           std::optional<QList<RemoteButton>> remoteButtons, QDateTime createdAt, QDateTime updatedAt)
        : m_id(id)
        , m_name(std::move(name))
        , m_code(std::move(code))
        , m_counter(std::move(counter))
        , m_type(type)
        , m_remoteButtons(std::move(remoteButtons))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static Remote fromDTO(const RemoteDTO &dto);

    [[nodiscard]] Remote copyWith(const Changes &changes) const;
    [[nodiscard]] CreateRemoteDbRequest toCreateDbRequest() const;
    /// Throws std::runtime_error when the remote has no id.
    [[nodiscard]] UpdateRemoteDbRequest toUpdateDbRequest() const;

    [[nodiscard]] const std::optional<qint64> &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const std::optional<QString> &counter() const { return m_counter; }
    [[nodiscard]] RemoteType type() const { return m_type; }
    /// Buttons of the remote in this memory; none when not known.
    [[nodiscard]] const std::optional<QList<RemoteButton>> &remoteButtons() const { return m_remoteButtons; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }

    friend bool operator==(const Remote &a, const Remote &b)
    {
        return a.m_code == b.m_code && a.m_remoteButtons == b.m_remoteButtons;
    }

private:
    std::optional<qint64> m_id;
    QString m_name;
    QString m_code;
    std::optional<QString> m_counter;
    RemoteType m_type;
    std::optional<QList<RemoteButton>> m_remoteButtons;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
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
