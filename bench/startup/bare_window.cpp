// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "first_frame_probe.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>

#ifdef ORVAPP_BENCH_FIRST_PAGE
#include <QFontDatabase>
#include <QPainter>
#include <QQuickImageProvider>
#include <QResource>
#include <QSvgRenderer>

namespace {

/// Draws the welcome picture with QtSvg at the size asked, as the
/// application's icon item does.
class PictureProvider : public QQuickImageProvider {
public:
    PictureProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &, QSize *size, const QSize &requestedSize) override
    {
        QSvgRenderer renderer(QStringLiteral(":/first_page/welcome.svg"));
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QImage image(requestedSize.isValid() ? requestedSize : renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
        *size = image.size();
        return image;
    }
};

} // namespace
#endif

// The comparison of the start-up benchmark: the least a Qt Quick Controls
// program of this Qt does to show a window of the application's size, in the
// application's style (Basic, chosen by the same qtquickcontrols2.conf
// resource the application carries). The size is the one the application's
// first start takes (WindowFrame::firstFrame: its preferred content size,
// within the screen's free area less the decorations); the benchmark checks
// that both windows showed their first frame at one size.
//
// Built a second time with ORVAPP_BENCH_FIRST_PAGE, it shows the content of
// the application's first page instead of one label, made as the application
// makes it, of Qt Quick alone (a plain window, no Qt Quick Controls): the
// three Poppins weights read in place from the resources, the welcome picture
// drawn by QtSvg, the two texts and the button (a rounded rectangle with its
// label and a mouse area), in the theme's fonts. What that costs is the part
// of the application's start-up that its first page itself asks for.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    FirstFrameProbe::installIfRequested(application);
#ifdef ORVAPP_BENCH_FIRST_PAGE
    for (const char *weight : {"Regular", "SemiBold", "Bold"}) {
        const QResource font(QStringLiteral(":/first_page/Poppins-%1.ttf").arg(QLatin1String(weight)));
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()), qsizetype(font.size())));
    }
    // The application's default font, as its theme sets it: the body text.
    QFont body(QStringLiteral("Poppins"));
    body.setPixelSize(16);
    body.setWeight(QFont::Normal);
    QGuiApplication::setFont(body);
#endif
    QQmlApplicationEngine engine;
#ifdef ORVAPP_BENCH_FIRST_PAGE
    engine.addImageProvider(QStringLiteral("picture"), new PictureProvider);
#endif
    const QSize preferred(760, 900);
    const QMargins decorations(8, 40, 8, 8);
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size().shrunkBy(decorations);
    const QSize size = preferred.boundedTo(room).expandedTo(QSize(1, 1));
    engine.setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
#ifndef ORVAPP_BENCH_FIRST_PAGE
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    title: "Bare"
    visible: true
    StackView {
        anchors.fill: parent
        initialItem: Page {
            Label {
                anchors.centerIn: parent
                text: "Welcome"
            }
        }
    }
}
)"));
#else
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick

Window {
    title: "First page"
    visible: true
    Item {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: "#FFFFFF"
            Column {
                id: column
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 600)
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(320, column.width)
                    height: width * 0.75
                    sourceSize: Qt.size(width, height)
                    source: "image://picture/welcome"
                }
                Item { width: 1; height: 15 }
                Text {
                    width: column.width
                    text: "Welcome to OrvApp"
                    font: Qt.font({ family: "Poppins", pixelSize: 24, weight: Font.Bold })
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    width: column.width
                    text: "Set up control boards, receivers and remotes from your desk or on site"
                    font: Qt.font({ family: "Poppins", pixelSize: 16, weight: Font.Normal })
                    color: "#7A8593"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 60 }
                Rectangle {
                    width: column.width
                    height: 56
                    radius: 16
                    color: "#DD052B"
                    Text {
                        anchors.centerIn: parent
                        text: "Get started"
                        font: Qt.font({ family: "Poppins", pixelSize: 16, weight: Font.DemiBold })
                        color: "#FFFFFF"
                    }
                    MouseArea { anchors.fill: parent; hoverEnabled: true }
                }
            }
        }
    }
}
)"));
#endif
    if (engine.rootObjects().isEmpty())
        return 1;
    return application.exec();
}
