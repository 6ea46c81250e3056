// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/validators.h"

#include "kit/text_translator.h"

#include <QRegularExpression>

namespace Validators {

std::optional<QString> required(const QString &value, const QString &fieldLabel)
{
    if (!value.trimmed().isEmpty())
        return std::nullopt;
    return TextTranslator::current().tr(QStringLiteral("miscellaneous.validations.required"),
                                        {{QStringLiteral("field"), fieldLabel}});
}

bool isEmail(const QString &value)
{
    // Local part of the usual unquoted characters, a domain of dot-separated
    // labels (no leading or trailing hyphen) ending in a top-level label.
    // Anchored on the whole text: "$" alone would accept a final newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"([a-z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*\.[a-z]{2,})")));
    const QString lower = value.toLower();
    if (lower.startsWith(u'.') || lower.contains(QStringLiteral("..")) || lower.contains(QStringLiteral(".@")))
        return false;
    return pattern.match(lower).hasMatch();
}

std::optional<QString> email(const QString &value)
{
    if (value.isEmpty() || isEmail(value))
        return std::nullopt;
    return TextTranslator::current().tr(QStringLiteral("miscellaneous.validations.email"));
}

Validator compose(std::vector<Validator> validators)
{
    return [all = std::move(validators)](const QString &value) -> std::optional<QString> {
        for (const auto &v : all) {
            if (auto error = v(value))
                return error;
        }
        return std::nullopt;
    };
}

} // namespace Validators

QString FormValidators::required(const QString &value, const QString &fieldLabel) const
{
    return Validators::required(value, fieldLabel).value_or(QString());
}

QString FormValidators::email(const QString &value) const
{
    return Validators::email(value).value_or(QString());
}

QString FormValidators::requiredEmail(const QString &value, const QString &fieldLabel) const
{
    if (auto error = Validators::required(value, fieldLabel))
        return *error;
    return email(value);
}
