// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/remote.h"

#include <stdexcept>

namespace RemoteTypes {

QString value(RemoteType type)
{
    return Enums::remoteTypeValue(type);
}

RemoteType fromValue(const QString &text)
{
    // Searches by comparing with value(), so both directions use the same texts. A new RemoteType
    // must be added to this list or its text will be rejected.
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

CreateRemoteButtonDbRequest RemoteButton::toCreateDbRequest(qint64 remoteId, qint64 memoryId) const
{
    // The button does not know its owners, so the caller passes both ids; the remote's comes
    // first.
    return {m_f.order, m_f.channel, remoteId, memoryId};
}

size_t qHash(const RemoteButton &button, size_t seed) noexcept
{
    // Hashes just the two fields that equality compares, so equal buttons hash alike even when ids
    // or dates differ.
    return qHashMulti(seed, button.order(), button.channel());
}

CreateRemoteDbRequest Remote::toCreateDbRequest() const
{
    // A missing counter is sent as an empty string, so the request no longer tells the two apart.
    return {m_f.name, m_f.code, m_f.counter.value_or(QString()), m_f.type};
}

UpdateRemoteDbRequest Remote::toUpdateDbRequest() const
{
    // Checked first because the id is dereferenced below.
    if (!m_f.id)
        throw std::runtime_error("Cannot create update request without an ID");
    return {*m_f.id, m_f.name, m_f.code, m_f.counter.value_or(QString()), m_f.type};
}

size_t qHash(const Remote &remote, size_t seed) noexcept
{
    size_t h = qHash(remote.code(), seed);
    // The flag hashes "no list" differently from an empty list, which equality also treats as
    // different.
    if (!remote.remoteButtons())
        return qHashMulti(h, false);
    // The range hash depends on order, as does the element-by-element comparison of the lists.
    return qHashMulti(h, true, qHashRange(remote.remoteButtons()->cbegin(), remote.remoteButtons()->cend(), seed));
}
