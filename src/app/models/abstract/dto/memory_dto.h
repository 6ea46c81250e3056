// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

// What the forms of the receiver memories share (memories, memory types,
// remotes and their buttons): the REST records, the database forms and the
// entities read their fields through these.

/// The accessors of the forms of receiver memories, memory types, remotes and
/// their buttons, beyond those of every record.
template <class Base>
class MemoryAccessors : public Base {
public:
    using Base::Base;

    [[nodiscard]] decltype(auto) address() const { return (this->m_f.address); }
    [[nodiscard]] decltype(auto) user() const { return (this->m_f.user); }
    /// A memory type: how many remotes the memory holds.
    [[nodiscard]] decltype(auto) size() const { return (this->m_f.size); }
    /// A memory type's code (shown as "models.memory_type.type." + code), a
    /// remote's kind.
    [[nodiscard]] decltype(auto) type() const { return (this->m_f.type); }
    /// A button's number on the remote.
    [[nodiscard]] decltype(auto) order() const { return (this->m_f.order); }
    /// The receiver channel a button drives.
    [[nodiscard]] decltype(auto) channel() const { return (this->m_f.channel); }
    [[nodiscard]] decltype(auto) code() const { return (this->m_f.code); }
    [[nodiscard]] decltype(auto) counter() const { return (this->m_f.counter); }
    /// A remote's buttons in this memory; none when the form carries no button
    /// list (not the same as empty).
    [[nodiscard]] decltype(auto) remoteButtons() const { return (this->m_f.remoteButtons); }
    [[nodiscard]] decltype(auto) memoryType() const { return (this->m_f.memoryType); }
    /// None when the memory has no remote list (not the same as empty).
    [[nodiscard]] decltype(auto) remotes() const { return (this->m_f.remotes); }
    /// The receiver memory's lock is set.
    [[nodiscard]] decltype(auto) isBlocked() const { return (this->m_f.isBlocked); }
};
