// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// The flag shown beside a language: the language part of its code (before
/// the first "-", lower-cased) mapped to a region through a fixed table
/// ("en" shows Great Britain), or the part itself upper-cased when the table
/// has no row; each letter then becomes its regional indicator symbol, which
/// fonts draw together as the flag.
namespace LocaleFlags {

/// The two-letter region of a language code's flag ("pt-BR" -> "PT", "eu" -> "EU").
QString regionOf(const QString &code);
/// The flag as text: each character c of regionOf(code) as code point c + 127397.
QString flagOf(const QString &code);

} // namespace LocaleFlags
