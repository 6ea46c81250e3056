// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/common/utc_date_time.h"

#include "core/utils/json_parser_utils.h"

// Converts the instant to and from text through JsonParserUtils, passing the microseconds
// separately because QDateTime cannot hold them.
QString UtcDateTime::toJson() const
{
    return JsonParserUtils::toJsonDateTime(value, extraMicros);
}

QString UtcDateTime::toPlainText() const
{
    QString text = toJson();
    // Index 10 is the separator after the ten-character date: 2024-05-01T10:20 becomes 2024-05-01
    // 10:20.
    text[10] = QLatin1Char(' ');
    return text;
}

UtcDateTime UtcDateTime::fromJson(const QString &text)
{
    int micros = 0;
    const QDateTime dt = JsonParserUtils::fromJsonDateTime(text, &micros);
    return UtcDateTime(dt, micros);
}
