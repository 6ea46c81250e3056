// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

/// The date-time codec of the REST layer: ISO-8601 text of the UTC instant.
namespace JsonParserUtils {

/// "2024-01-31T08:05:09.000Z": UTC, always three digits of milliseconds, three
/// more when `extraMicros` (the microseconds below the millisecond, 0-999) is
/// not zero.
QString toJsonDateTime(const QDateTime &dateTime, int extraMicros = 0);

/// Parses ISO-8601 (a text without zone is local time) and returns the UTC
/// instant. Digits below the millisecond go to `extraMicros` when given.
/// Throws std::invalid_argument on a text that is not a date-time.
QDateTime fromJsonDateTime(const QString &text, int *extraMicros = nullptr);

} // namespace JsonParserUtils
