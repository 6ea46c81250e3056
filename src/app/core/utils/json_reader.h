// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

/// A JSON document from outside that does not have the expected shape.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Strict reader of one JSON object: every accessor names the record and the
/// field in its error, so a bad answer is reported precisely and nothing
/// half-read is used.
class JsonReader {
public:
    JsonReader(QJsonObject object, QString record)
        : m_object(std::move(object))
        , m_record(std::move(record))
    {
    }

    /// Parses `text` as a JSON object; throws JsonFormatError otherwise.
    static JsonReader parse(const QByteArray &text, const QString &record);
    /// `value` must be an object.
    static JsonReader from(const QJsonValue &value, const QString &record);

    [[nodiscard]] const QJsonObject &object() const { return m_object; }
    [[nodiscard]] const QString &record() const { return m_record; }
    [[nodiscard]] bool has(const QString &field) const { return m_object.contains(field); }
    /// Present and not null.
    [[nodiscard]] bool hasValue(const QString &field) const;

    // Required fields: missing, null or of another type is an error.
    [[nodiscard]] QString requireString(const QString &field) const;
    [[nodiscard]] qint64 requireInt(const QString &field) const;
    [[nodiscard]] double requireDouble(const QString &field) const;
    [[nodiscard]] bool requireBool(const QString &field) const;
    [[nodiscard]] QJsonObject requireObject(const QString &field) const;
    [[nodiscard]] QJsonArray requireArray(const QString &field) const;
    [[nodiscard]] JsonReader requireReader(const QString &field) const;
    /// ISO-8601 date-time, as UTC.
    [[nodiscard]] QDateTime requireDateTime(const QString &field, int *extraMicros = nullptr) const;

    // Optional fields: missing or null is none; another type is an error.
    [[nodiscard]] std::optional<QString> optString(const QString &field) const;
    [[nodiscard]] std::optional<qint64> optInt(const QString &field) const;
    [[nodiscard]] std::optional<double> optDouble(const QString &field) const;
    [[nodiscard]] std::optional<bool> optBool(const QString &field) const;
    [[nodiscard]] std::optional<QJsonObject> optObject(const QString &field) const;
    [[nodiscard]] std::optional<QJsonArray> optArray(const QString &field) const;
    [[nodiscard]] std::optional<QDateTime> optDateTime(const QString &field, int *extraMicros = nullptr) const;

    [[noreturn]] void fail(const QString &field, const QString &problem) const;

private:
    [[nodiscard]] QJsonValue required(const QString &field) const;
    [[nodiscard]] static bool isInteger(const QJsonValue &v);

    QJsonObject m_object;
    QString m_record;
};
