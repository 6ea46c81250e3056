// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/// The fields of one form and the rules each must pass, in order; the first
/// failing rule gives the field's error text (translated). A screen machine
/// holds its form's rules, so they are tested in C++: the page asks for a
/// field's error when the field loses the focus and when the form is
/// submitted (`validator: text => machine.fieldError("email", form.values())`),
/// and the machine checks the whole form again before it sends anything.
class FormRules {
public:
    /// `value` is the field's own value; `values` the whole form (by name).
    using Rule = std::function<std::optional<QString>(const QVariant &value, const QVariantMap &values)>;

    FormRules &field(const QString &name, std::vector<Rule> rules);

    /// The error text of field `name`, or "" when it passes (or is unknown).
    [[nodiscard]] QString errorOf(const QString &name, const QVariantMap &values) const;
    /// Every field passes.
    [[nodiscard]] bool isValid(const QVariantMap &values) const;
    /// Field name -> error text, for the fields that fail.
    [[nodiscard]] QVariantMap errors(const QVariantMap &values) const;
    [[nodiscard]] QStringList fieldNames() const;

    // ---- rules -------------------------------------------------------------
    /// Not empty nor white space: "miscellaneous.validations.required" with
    /// field = the translation of `labelKey`.
    static Rule required(const QString &labelKey);
    /// An e-mail address (compared lower-cased); empty passes (see required).
    static Rule email();
    /// Equal to the current value of field `other`; else the translation of `errorKey`.
    static Rule equalsField(const QString &other, const QString &errorKey);
    /// A ticked check box; else the translation of `errorKey`.
    static Rule checked(const QString &errorKey);

private:
    std::vector<std::pair<QString, std::vector<Rule>>> m_fields;
};
