// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The theme's font family: "Poppins" when its files were embedded at build
/// time (third_party/fonts/poppins), the system's sans font otherwise.
class ThemeFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(bool poppinsLoaded READ poppinsLoaded CONSTANT)

public:
    static ThemeFonts &instance();
    static ThemeFonts *create(QQmlEngine *, QJSEngine *);

    /// Starts the platform's font set-up (fontconfig reading its
    /// configuration, the slowest part of the first text) on a thread of its
    /// own, so that it runs while the program does its other start-up work.
    /// load() waits for it. Does nothing where the platform has no such step.
    static void prepare();

    /// Registers the embedded font files once, and makes the theme's body
    /// text the application's default font; safe to call again.
    static void load();

    /// The theme's body text (the family above, 16 px, regular): what a text
    /// that sets no font of its own shows.
    [[nodiscard]] static QFont bodyFont();

    [[nodiscard]] QString family() const;
    [[nodiscard]] bool poppinsLoaded() const;

private:
    static void useBodyFontAsDefault();

    // Private: QML must use create(), which hands out the one instance.
    ThemeFonts() = default;
};
