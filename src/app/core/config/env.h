// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

#include <memory>

/// The application's environment map, loaded from the packaged ".env" asset
/// (KEY=VALUE lines). Start-up registers it in the service container (a test
/// registers its own there first).
class Env {
public:
    explicit Env(QHash<QString, QString> values = {})
        : m_values(std::move(values))
    {
    }

    /// The packaged asset.
    static QString defaultAssetPath();

    /// Loads `path`; a missing or empty file is an error (std::runtime_error).
    static std::unique_ptr<Env> load(const QString &path = defaultAssetPath());
    /// Parses KEY=VALUE lines; blank lines and lines starting with '#' are
    /// skipped; values may be quoted.
    static QHash<QString, QString> parse(const QByteArray &text);

    /// The value of `key`, or an empty text.
    [[nodiscard]] QString value(const QString &key) const { return m_values.value(key); }

private:
    QHash<QString, QString> m_values;
};
