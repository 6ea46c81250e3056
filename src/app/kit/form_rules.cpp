// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/form_rules.h"

#include "kit/text_translator.h"
#include "kit/validators.h"

// Holds the rules of a form by field name and checks a map of values against them. errors() asks
// errorOf() about each field and isValid() asks errors(), so one lookup decides all three answers.
// The rule makers return closures that hold copies of their keys and translate them when they run,
// so a text comes from the translator current at the check.
FormRules &FormRules::field(const QString &name, std::vector<Rule> rules)
{
    m_fields.emplace_back(name, std::move(rules));
    return *this;
}

QString FormRules::errorOf(const QString &name, const QVariantMap &values) const
{
    // The search ends at the first entry of that name, so a field added twice is checked by its
    // first rules only.
    for (const auto &[field, rules] : m_fields) {
        if (field != name)
            continue;
        // A name missing from the form gives an invalid QVariant, which the rules below read as
        // empty text or false.
        const QVariant value = values.value(name);
        for (const Rule &rule : rules) {
            if (std::optional<QString> error = rule(value, values))
                return *error;
        }
        return {};
    }
    return {};
}

bool FormRules::isValid(const QVariantMap &values) const
{
    return errors(values).isEmpty();
}

QVariantMap FormRules::errors(const QVariantMap &values) const
{
    QVariantMap out;
    for (const auto &entry : m_fields) {
        const QString error = errorOf(entry.first, values);
        // Empty text stands for a pass, so a rule must return a non-empty one to fail its field.
        if (!error.isEmpty())
            out.insert(entry.first, error);
    }
    return out;
}

QStringList FormRules::fieldNames() const
{
    QStringList names;
    for (const auto &entry : m_fields)
        names << entry.first;
    return names;
}

FormRules::Rule FormRules::required(const QString &labelKey)
{
    return [labelKey](const QVariant &value, const QVariantMap &) {
        return Validators::required(value.toString(), TextTranslator::current().tr(labelKey));
    };
}

FormRules::Rule FormRules::email()
{
    return [](const QVariant &value, const QVariantMap &) { return Validators::email(value.toString()); };
}

FormRules::Rule FormRules::equalsField(const QString &other, const QString &errorKey)
{
    return [other, errorKey](const QVariant &value, const QVariantMap &values) -> std::optional<QString> {
        // Compared as text: the number 5 equals "5", and two missing fields are equal.
        if (value.toString() == values.value(other).toString())
            return std::nullopt;
        return TextTranslator::current().tr(errorKey);
    };
}

FormRules::Rule FormRules::checked(const QString &errorKey)
{
    return [errorKey](const QVariant &value, const QVariantMap &) -> std::optional<QString> {
        if (value.toBool())
            return std::nullopt;
        return TextTranslator::current().tr(errorKey);
    };
}
