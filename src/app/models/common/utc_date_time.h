// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

/// A UTC instant with microsecond precision. QDateTime stops at milliseconds, so
/// the backend's digits below the millisecond are carried next to it; they only
/// matter when a value is written back as text (REST bodies, page queries).
struct UtcDateTime {
    QDateTime value;
    /// Microseconds below the millisecond, 0-999.
    int extraMicros = 0;

    UtcDateTime() = default;
    // Implicit on purpose: every QDateTime is a valid UtcDateTime.
    UtcDateTime(const QDateTime &dateTime, int micros = 0)
        : value(dateTime.toUTC())
        , extraMicros(micros)
    {
    }

    /// "2024-05-01T10:20:30.000Z" (three more digits when extraMicros is not 0).
    [[nodiscard]] QString toJson() const;
    /// "2024-05-01 10:20:30.000Z": the plain text form used in URL queries.
    [[nodiscard]] QString toPlainText() const;
    /// Parses the ISO-8601 variants the backend sends; throws std::invalid_argument.
    static UtcDateTime fromJson(const QString &text);

    friend bool operator==(const UtcDateTime &a, const UtcDateTime &b)
    {
        return a.value == b.value && a.extraMicros == b.extraMicros;
    }
};

/// The QDateTime of a time as a form holds it.
inline const QDateTime &dateTimeOf(const UtcDateTime &time)
{
    return time.value;
}
inline const QDateTime &dateTimeOf(const QDateTime &time)
{
    return time;
}
