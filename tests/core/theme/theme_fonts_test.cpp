#include "core/theme/theme_fonts.h"

#include <QFont>
#include <QFontInfo>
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

} // namespace
