// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/settings/utils/locale_flags.h"

#include <QHash>

namespace LocaleFlags {

namespace {
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> regions = {
        {"ar", "SA"}, {"bg", "BG"}, {"cs", "CZ"}, {"da", "DK"}, {"de", "DE"}, {"el", "GR"}, {"en", "GB"},
        {"es", "ES"}, {"fi", "FI"}, {"fr", "FR"}, {"hr", "HR"}, {"hu", "HU"}, {"it", "IT"}, {"ja", "JP"},
        {"ko", "KR"}, {"nb", "NO"}, {"nl", "NL"}, {"pl", "PL"}, {"pt", "PT"}, {"ro", "RO"}, {"ru", "RU"},
        {"sk", "SK"}, {"sl", "SI"}, {"sv", "SE"}, {"tr", "TR"}, {"uk", "UA"}, {"zh", "CN"},
    };
    return regions;
}

// The distance from "A" to REGIONAL INDICATOR SYMBOL LETTER A.
constexpr char32_t kRegionalOffset = 127397;
} // namespace

QString regionOf(const QString &code)
{
    const QString language = code.section(QLatin1Char('-'), 0, 0).toLower();
    return table().value(language, language.toUpper());
}

QString flagOf(const QString &code)
{
    // Above U+FFFF: built from code points, never from 16-bit characters.
    std::u32string points;
    for (const char32_t c : regionOf(code).toUcs4())
        points.push_back(c + kRegionalOffset);
    return QString::fromUcs4(points.data(), qsizetype(points.size()));
}

} // namespace LocaleFlags
