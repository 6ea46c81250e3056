// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/requests/find_all.h"

#include <QUrl>

#include <stdexcept>

namespace {

// A typed "+" is already "%2B" and a typed "%20" already "%2520" when the replacement runs, so it
// touches real spaces only: "a+b c" becomes "a%2Bb+c".
QString encodeText(const QString &text)
{
    // Everything but the unreserved characters is escaped, so "+" and "&"
    // inside a value arrive as themselves; a space becomes "+".
    return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
}

} // namespace

// The first entry with the key decides, even when it is null. toJson() differs for repeated keys:
// it skips nulls and lets the last value win.
std::optional<FilterValue> FindAllRequest::filter(const QString &key) const
{
    if (!m_filters)
        return std::nullopt;
    for (const auto &[k, v] : *m_filters) {
        if (k == key)
            return std::holds_alternative<std::monostate>(v) ? std::nullopt : std::optional<FilterValue>(v);
    }
    return std::nullopt;
}

namespace {

// The stored type must match exactly, nothing is converted: a qint64 5 asked for as a text throws.
// `kind` only words the error.
template <typename T>
std::optional<T> typedFilter(const std::optional<FilterValue> &value, const QString &key, const char *kind)
{
    if (!value)
        return std::nullopt;
    if (const T *v = std::get_if<T>(&*value))
        return *v;
    throw std::invalid_argument(QStringLiteral("Filter \"%1\" must be %2").arg(key, QLatin1String(kind)).toStdString());
}

} // namespace

std::optional<QString> FindAllRequest::textFilter(const QString &key) const
{
    return typedFilter<QString>(filter(key), key, "a text");
}

std::optional<qint64> FindAllRequest::integerFilter(const QString &key) const
{
    return typedFilter<qint64>(filter(key), key, "an integer");
}

std::optional<bool> FindAllRequest::boolFilter(const QString &key) const
{
    return typedFilter<bool>(filter(key), key, "a boolean");
}

QueryParameters FindAllRequest::toJson() const
{
    QueryParameters out;
    out.emplace_back(QStringLiteral("offset"), m_offset);
    // Widened because QueryValue holds integers as qint64 only.
    if (m_limit)
        out.emplace_back(QStringLiteral("limit"), static_cast<qint64>(*m_limit));
    if (!m_filters)
        return out;
    for (const auto &[key, value] : *m_filters) {
        if (std::holds_alternative<std::monostate>(value))
            continue;
        const QueryValue v = std::visit(
            [](const auto &x) -> QueryValue {
                // Nulls are skipped above, but the visitor must still compile for std::monostate,
                // which QueryValue cannot hold.
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                    return QString();
                else
                    return x;
            },
            value);
        // The search covers all that is already in `out`, so a repeated filter also overwrites its
        // earlier value and keeps the earlier place. With offset 0, the filters "name" = "x" and
        // "offset" = 5 give offset=5&name=x.
        auto existing = std::find_if(out.begin(), out.end(), [&key](const auto &p) { return p.first == key; });
        if (existing != out.end())
            existing->second = v;
        else
            out.emplace_back(key, v);
    }
    return out;
}

// The last branch takes whatever is not a text, integer or boolean, now just UtcDateTime; a new
// alternative in QueryValue needs its own branch unless it has toPlainText().
QString FindAllRequest::renderValue(const QueryValue &value)
{
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QString>)
                return encodeText(x);
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("true") : QStringLiteral("false");
            else
                return x.toPlainText().replace(QLatin1Char(' '), QStringLiteral("%20"));
        },
        value);
}

// Offset 0, limit 10 and a "name" of "a b" give "offset=0&limit=10&name=a+b"; an empty text leaves
// "name=" in the query.
QString FindAllRequest::renderQuery(const QueryParameters &parameters)
{
    QStringList pairs;
    pairs.reserve(static_cast<qsizetype>(parameters.size()));
    for (const auto &[key, value] : parameters)
        pairs.append(encodeText(key) + QLatin1Char('=') + renderValue(value));
    return pairs.join(QLatin1Char('&'));
}
