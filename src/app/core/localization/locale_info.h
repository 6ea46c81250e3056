// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QLocale>
#include <QString>

/// One language the application offers.
struct LocaleInfo {
    QString code;
    QString name;
    bool isDefault = false;

    /// Missing or null values read as "", "" and false; a value of another
    /// JSON type throws JsonFormatError.
    static LocaleInfo fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;
    /// A locale with `code` as its language.
    [[nodiscard]] QLocale toLocale() const { return QLocale(code); }

    /// A language tag safe to name a cache file and a URL segment:
    /// two or three letters, then "-" separated parts of 2 to 8 letters or digits.
    static bool isValidCode(const QString &code);

    friend bool operator==(const LocaleInfo &, const LocaleInfo &) = default;
};

using LocaleInfoList = QList<LocaleInfo>;

namespace LocaleInfos {
/// The supported-language list as the preferences keep it (a JSON array of
/// LocaleInfo objects): the entries whose code is a language tag, in order
/// (the stored list may name cache files too). Throws JsonFormatError for
/// a text that is no such array.
LocaleInfoList fromStoredText(const QByteArray &text);
} // namespace LocaleInfos
