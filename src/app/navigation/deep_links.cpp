// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/deep_links.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {
// Turns a link from outside into a router path or a reason for refusing it, and writes links and
// paths for the log. Conversion tests validity, length and scheme in that order and answers at the
// first that fails. The log functions mask first, then cut, and escape last, so a cut can't split
// an escape, and the escaped text may end up longer than the cut. Nothing is kept between calls.
const QString kMask = QStringLiteral("***");

/// Every item masked: a named one keeps its name, a bare one ("?code") is
/// all value.
QString maskQueryText(const QString &query)
{
    // "code=abc&x" becomes "code=***&***". Only the first "=" ends a name, so a value that holds
    // "=" itself is masked whole.
    QStringList parts;
    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        parts << (eq < 0 ? kMask : item.left(eq) + QLatin1Char('=') + kMask);
    }
    return parts.join(QLatin1Char('&'));
}
} // namespace

namespace DeepLinks {

Conversion toRouterPath(const QUrl &link)
{
    if (!link.isValid())
        return {std::nullopt, QStringLiteral("not a valid link")};
    // Measured in the encoded form, where one "é" counts as six characters (%C3%A9); exactly 2048
    // still passes.
    if (link.toString(QUrl::FullyEncoded).size() > kMaxLinkLength)
        return {std::nullopt, QStringLiteral("link longer than %1 characters").arg(kMaxLinkLength)};
    const QString scheme = link.scheme().toLower();
    QString path;
    if (scheme == kScheme)
        path = link.host(QUrl::FullyDecoded) + link.path(QUrl::FullyDecoded);
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        path = link.path(QUrl::FullyDecoded);
    else
        return {std::nullopt, QStringLiteral("scheme not accepted: ") + scheme};
    // The query stays encoded, unlike the path: a decoded %26 inside a value would read as the
    // start of another item once the path is parsed.
    const QString query = link.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        path += QLatin1Char('?') + query;
    return {path, {}};
}

QString escapedForLog(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The characters with an escape of their own.
    static constexpr std::pair<char32_t, const char *> kShortEscapes[] = {
        {U'\\', "\\\\"}, {U'\n', "\\n"}, {U'\r', "\\r"}, {U'\t', "\\t"}};
    // Walks whole code points, so a character outside the 16-bit range is judged once and not as
    // two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        const auto shortEscape = std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                                              [c](const auto &escape) { return escape.first == c; });
        if (shortEscape != std::end(kShortEscapes)) {
            out += QLatin1String(shortEscape->second);
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += QStringLiteral("\\u{%1}").arg(quint32(c), 4, 16, QLatin1Char('0'));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString maskedForLog(const QUrl &link)
{
    QUrl shown = link.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    QString text = shown.toString(QUrl::FullyEncoded);
    if (text.size() > 256)
        text = text.left(256) + QStringLiteral("...");
    if (link.hasQuery())
        text += QLatin1Char('?') + maskQueryText(link.query(QUrl::FullyEncoded)).left(256);
    if (link.hasFragment())
        text += QLatin1Char('#') + kMask;
    return escapedForLog(text);
}

QString maskedPath(const QString &pathWithQuery)
{
    // The path and the masked query are cut to 256 characters each, so a long path can't push the
    // query's names out.
    const qsizetype q = pathWithQuery.indexOf(QLatin1Char('?'));
    if (q < 0)
        return escapedForLog(pathWithQuery.left(256));
    return escapedForLog(pathWithQuery.left(std::min<qsizetype>(q, 256)) + QLatin1Char('?')
                         + maskQueryText(pathWithQuery.mid(q + 1)).left(256));
}

} // namespace DeepLinks
