#pragma once

#include <QHash>
#include <QString>

/// The process-wide environment map, loaded once from the packaged ".env"
/// asset (KEY=VALUE lines).
class Env {
public:
    /// The packaged asset.
    static QString defaultAssetPath();

    /// Loads `path`; a missing or empty file is an error (std::runtime_error).
    static void load(const QString &path = defaultAssetPath());
    /// Parses KEY=VALUE lines; blank lines and lines starting with '#' are
    /// skipped; values may be quoted.
    static QHash<QString, QString> parse(const QByteArray &text);

    [[nodiscard]] static bool isLoaded();
    /// The value of `key`, or an empty text.
    [[nodiscard]] static QString value(const QString &key);
    /// Replaces the map (tests).
    static void setValues(QHash<QString, QString> values);
    static void reset();
};
