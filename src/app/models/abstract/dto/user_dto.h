// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QDateTime>
#include <QString>

/// The accessors of a user's forms beyond those of every record.
template <class Base>
class UserAccessors : public Base {
public:
    using Base::Base;

    [[nodiscard]] decltype(auto) username() const { return (this->m_f.username); }
    [[nodiscard]] decltype(auto) active() const { return (this->m_f.active); }
    [[nodiscard]] decltype(auto) firstname() const { return (this->m_f.firstname); }
    [[nodiscard]] decltype(auto) lastname() const { return (this->m_f.lastname); }
    [[nodiscard]] decltype(auto) email() const { return (this->m_f.email); }
    [[nodiscard]] decltype(auto) role() const { return (this->m_f.role); }
    /// The account has the cloud option (uploads are enabled).
    [[nodiscard]] decltype(auto) hasCloud() const { return (this->m_f.hasCloud); }
};

/// The person as stored locally, the part every local form of a user holds:
/// the owner seen from a saved entry is just this, the full user's database
/// form and the signed-in user add to it.
struct UserPersonFields {
    template <class Base>
    using Accessors = UserAccessors<Base>;
    qint64 id = 0;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;
    QDateTime createdAt;
    QDateTime updatedAt;
};
