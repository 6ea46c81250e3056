// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/theme/theme_fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A text that names no font is drawn in the theme's body text: the same font
// as the theme's subheader style, in the theme's family, not the toolkit's
// small system default.
TEST(ThemeFontsTest, TextsThatNameNoFontShowTheThemesBodyText)
{
    ThemeFonts::load();
    EXPECT_EQ(QGuiApplication::font(), ThemeFonts::bodyFont());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import OrvApp
        Item {
            property alias plain: plain
            property alias themed: themed
            Text { id: plain; text: "Gate 1" }
            Text { id: themed; text: "Gate 1"; font: Theme.subheaderLight }
        })",
                      QUrl(QStringLiteral("file:///theme/Fonts.qml")));
    const std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();

    const QFont plain = root->property("plain").value<QObject *>()->property("font").value<QFont>();
    const QFont themed = root->property("themed").value<QObject *>()->property("font").value<QFont>();
    EXPECT_EQ(plain, themed);
    const QFontInfo shown(plain);
    EXPECT_EQ(shown.family(), ThemeFonts::instance().family());
    EXPECT_EQ(shown.pixelSize(), 16);
    EXPECT_EQ(shown.weight(), QFont::Normal);
}

// The embedded Poppins files leave out the Devanagari script (the font
// database reads every character of a face while the program starts) and
// keep the Latin text the application is written in.
TEST(ThemeFontsTest, TheEmbeddedFontsHoldNoDevanagari)
{
    const QStringList files = QDir(QStringLiteral(":/orvapp/fonts")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QStringLiteral(":/orvapp/fonts/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 16);
        ASSERT_TRUE(font.isValid());
        for (const char32_t latin : {U'A', U'z', U'\u00E0', U'\u20AC'})
            EXPECT_TRUE(font.supportsCharacter(latin)) << int(latin);
        for (const char32_t devanagari : {U'\u0915', U'\u0966', U'\uA8F2'})
            EXPECT_FALSE(font.supportsCharacter(devanagari)) << int(devanagari);
    }
}

} // namespace
