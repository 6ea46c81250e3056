// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/json_parser_utils.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

namespace JsonParserUtils {

// Writes an instant as UTC text and reads such text back. QDateTime holds only milliseconds, so
// the microseconds below them travel beside it in `extraMicros`: 9.123 seconds with 45 extra ends
// in "09.123045Z", and reading that returns 45 again. A value outside 1-999 adds no digits.
QString toJsonDateTime(const QDateTime &dateTime, int extraMicros)
{
    const QDateTime utc = dateTime.toUTC();
    QString text = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extraMicros > 0 && extraMicros < 1000)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

QDateTime fromJsonDateTime(const QString &text, int *extraMicros)
{
    // Time, seconds, fraction and zone are each optional, so a bare date is read as midnight.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        throw std::invalid_argument("Invalid date-time: " + text.toStdString());

    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    QString timeText = m.captured(2);
    if (timeText.isEmpty())
        timeText = QStringLiteral("00:00:00");
    else if (timeText.size() == 5)
        timeText += QStringLiteral(":00");
    QTime time = QTime::fromString(timeText, QStringLiteral("HH:mm:ss"));
    // Padded or cut to six digits: "5" becomes 500000 microseconds, and "1234567" becomes 123456,
    // that is 123 ms and 456 extra.
    const QString fraction = (m.captured(3) + QStringLiteral("000000")).left(6);
    const int micros = fraction.toInt();
    // The pattern checks only the shape; month 13 or hour 25 is caught here.
    if (!date.isValid() || !time.isValid())
        throw std::invalid_argument("Invalid date-time: " + text.toStdString());
    time = time.addMSecs(micros / 1000);

    QDateTime result;
    const QString zone = m.captured(4);
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (zone == QLatin1String("Z")) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        // "+05:30" gives 19800 seconds and "-08" gives -28800.
        result = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    }
    if (!result.isValid())
        throw std::invalid_argument("Invalid date-time: " + text.toStdString());
    // Written only on success; after a throw the caller's variable is unchanged.
    if (extraMicros)
        *extraMicros = micros % 1000;
    return result.toUTC();
}

} // namespace JsonParserUtils
