// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/env.h"

#include <QFile>

#include <stdexcept>

// Turns the packaged KEY=VALUE text into a map in two steps: load() reads the whole file and
// throws if it cannot be opened or holds only white space, then parse() goes through it line by
// line and skips what has no key. A file of comments alone therefore loads as an empty map.
QString Env::defaultAssetPath()
{
    return QStringLiteral(":/qt/qml/OrvApp/assets/.env");
}

QHash<QString, QString> Env::parse(const QByteArray &text)
{
    QHash<QString, QString> values;
    for (QByteArray raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers both a missing '=' (-1) and an empty key (0). Only the first '=' splits, so A=b=c
        // gives A the value b=c.
        if (eq <= 0)
            continue;
        QString key = line.left(eq).trimmed();
        if (key.startsWith(QLatin1String("export ")))
            key = key.mid(7).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The length check matters for a lone quote, which both starts and ends with itself.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))) {
            value = value.mid(1, value.size() - 2);
        }
        // A repeated key keeps its last value.
        values.insert(key, value);
    }
    return values;
}

std::unique_ptr<Env> Env::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The environment file " + path.toStdString() + " could not be read");
    const QByteArray text = file.readAll();
    if (text.trimmed().isEmpty())
        throw std::runtime_error("The environment file " + path.toStdString() + " is empty");
    return std::make_unique<Env>(parse(text));
}
