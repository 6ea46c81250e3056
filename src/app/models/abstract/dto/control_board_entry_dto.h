// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

// What the forms of a saved board configuration share: the REST records, the
// database forms and the entities read their fields through these.

/// The accessors of a saved board configuration's (an entry's) forms beyond
/// those of every record.
template <class Base>
class ControlBoardEntryAccessors : public Base {
public:
    using Base::Base;

    [[nodiscard]] decltype(auto) address() const { return (this->m_f.address); }
    [[nodiscard]] decltype(auto) user() const { return (this->m_f.user); }
    [[nodiscard]] decltype(auto) controlBoardModel() const { return (this->m_f.controlBoardModel); }
    [[nodiscard]] decltype(auto) gateway() const { return (this->m_f.gateway); }
    /// The JSON object {"parameters": [hex...], "parametersM2": [hex...] or null}.
    [[nodiscard]] decltype(auto) configuration() const { return (this->m_f.configuration); }
    [[nodiscard]] decltype(auto) firmwareVersion() const { return (this->m_f.firmwareVersion); }
};
