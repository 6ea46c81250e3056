// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/kit_icon.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Red on the left half, blue on the right: a drawing that came out whole.
constexpr char kPicture[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
<rect x="0" y="0" width="20" height="30" fill="#FF0000"/><rect x="20" y="0" width="20" height="30" fill="#0000FF"/>
</svg>)";

class KitIconTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.isValid()); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    /// What an icon showing `path` in `color` (transparent: its own colours)
    /// shows at `size` pixels; transparent where it shows nothing.
    static QImage paint(const QString &path, QColor color, QSize size = {40, 30}, bool *valid = nullptr)
    {
        KitIcon icon;
        icon.setSource(QUrl::fromLocalFile(path));
        icon.setColor(color);
        if (valid)
            *valid = icon.isValid();
        QImage image = icon.image(size);
        if (image.isNull()) {
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        return image;
    }

    QTemporaryDir files;
};

TEST_F(KitIconTest, APictureIsDrawnInItsOwnColoursOrTintedWhole)
{
    const QString path = write(QStringLiteral("picture.svg"), kPicture);
    bool valid = false;
    const QImage own = paint(path, Qt::transparent, {40, 30}, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(own.pixelColor(5, 15), QColor(Qt::red));
    EXPECT_EQ(own.pixelColor(35, 15), QColor(Qt::blue));

    // Drawn again from the process's copy, at another size and in one colour.
    const QImage tinted = paint(path, Qt::green, {80, 60});
    EXPECT_EQ(tinted.pixelColor(10, 30), QColor(Qt::green));
    EXPECT_EQ(tinted.pixelColor(70, 30), QColor(Qt::green));
}

TEST_F(KitIconTest, AFileThatIsNoPictureIsInvalidAndDrawsNothing)
{
    const QString broken = write(QStringLiteral("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    bool valid = true;
    const QImage image = paint(broken, Qt::transparent, {40, 30}, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(image.pixelColor(20, 15).alpha(), 0);
}

// In a window the icon's image is what shows: an icon drawn through the
// shared cache and a picture large enough to be drawn for itself alone, each
// at its place, and drawn again when its colour changes.
TEST_F(KitIconTest, AWindowShowsTheIconAndItsNewColour)
{
    const QString path = write(QStringLiteral("picture.svg"), kPicture);
    struct Case {
        QSize size;
        const char *what;
    };
    for (const Case &c : {Case{{40, 30}, "icon"}, Case{{160, 120}, "picture"}}) {
        SCOPED_TRACE(c.what);
        QQuickWindow window;
        window.resize(200, 200);
        window.setColor(Qt::white);
        KitIcon icon(window.contentItem());
        icon.setSource(QUrl::fromLocalFile(path));
        icon.setColor(Qt::transparent);
        icon.setPosition({10, 20});
        icon.setSize(c.size);
        window.show();
        const QPoint left(10 + c.size.width() / 8, 20 + c.size.height() / 2);
        const QPoint right(10 + c.size.width() * 7 / 8, 20 + c.size.height() / 2);
        QImage shown = window.grabWindow();
        EXPECT_EQ(shown.pixelColor(left), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(right), QColor(Qt::blue));
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));

        icon.setColor(Qt::green);
        shown = window.grabWindow();
        EXPECT_EQ(shown.pixelColor(left), QColor(Qt::green));
        EXPECT_EQ(shown.pixelColor(right), QColor(Qt::green));
    }
}

} // namespace
