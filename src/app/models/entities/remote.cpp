#include "models/entities/remote.h"

#include <stdexcept>

namespace RemoteTypes {

QString value(RemoteType type)
{
    return Enums::remoteTypeValue(type);
}

RemoteType fromValue(const QString &text)
{
    for (RemoteType type : {RemoteType::virtualRemote, RemoteType::physical}) {
        if (value(type) == text)
            return type;
    }
    throw std::invalid_argument("No matching element: \"" + text.toStdString() +
                                "\" is not a RemoteType value (virtual, physical)");
}

QString toString(RemoteType type)
{
    return QStringLiteral("RemoteType.") + value(type);
}

} // namespace RemoteTypes

RemoteButton RemoteButton::fromDTO(const RemoteButtonDTO &dto)
{
    return {dto.id(), dto.order(), dto.channel(), dto.createdAt(), dto.updatedAt()};
}

RemoteButton RemoteButton::copyWith(const Changes &c) const
{
    return {c.id.value_or(m_id), c.order.value_or(m_order), c.channel.value_or(m_channel),
            c.createdAt.value_or(m_createdAt), c.updatedAt.value_or(m_updatedAt)};
}

CreateRemoteButtonDbRequest RemoteButton::toCreateDbRequest(qint64 remoteId, qint64 memoryId) const
{
    return {m_order, m_channel, remoteId, memoryId};
}

size_t qHash(const RemoteButton &button, size_t seed) noexcept
{
    return qHashMulti(seed, button.order(), button.channel());
}

Remote Remote::fromDTO(const RemoteDTO &dto)
{
    std::optional<QList<RemoteButton>> buttons;
    if (const auto items = dto.remoteButtons()) {
        buttons.emplace();
        buttons->reserve(static_cast<qsizetype>(items->size()));
        for (const RemoteButtonDTO *item : *items)
            buttons->append(RemoteButton::fromDTO(*item));
    }
    return {dto.id(),   dto.name(),         dto.code(),         dto.counter(),
            dto.type(), std::move(buttons), dto.createdAt(),    dto.updatedAt()};
}

Remote Remote::copyWith(const Changes &c) const
{
    return {c.id.value_or(m_id),
            c.name.value_or(m_name),
            c.code.value_or(m_code),
            c.counter.value_or(m_counter),
            c.type.value_or(m_type),
            c.remoteButtons.value_or(m_remoteButtons),
            c.createdAt.value_or(m_createdAt),
            c.updatedAt.value_or(m_updatedAt)};
}

CreateRemoteDbRequest Remote::toCreateDbRequest() const
{
    return {m_name, m_code, m_counter.value_or(QString()), m_type};
}

UpdateRemoteDbRequest Remote::toUpdateDbRequest() const
{
    if (!m_id)
        throw std::runtime_error("Cannot create update request without an ID");
    return {*m_id, m_name, m_code, m_counter.value_or(QString()), m_type};
}

size_t qHash(const Remote &remote, size_t seed) noexcept
{
    size_t h = qHash(remote.code(), seed);
    if (!remote.remoteButtons())
        return qHashMulti(h, false);
    return qHashMulti(h, true, qHashRange(remote.remoteButtons()->cbegin(), remote.remoteButtons()->cend(), seed));
}
