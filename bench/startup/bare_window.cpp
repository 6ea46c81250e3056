#include "first_frame_probe.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>

// The comparison of the start-up benchmark: the least a Qt Quick Controls
// program of this Qt does to show a window of the application's size, in the
// application's style (Basic, chosen by the same qtquickcontrols2.conf
// resource the application carries). The size is the one the application's
// first start takes (WindowFrame::firstFrame: its preferred content size,
// within the screen's free area less the decorations); the benchmark checks
// that both windows showed their first frame at one size.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    FirstFrameProbe::installIfRequested(application);
    QQmlApplicationEngine engine;
    const QSize preferred(760, 900);
    const QMargins decorations(8, 40, 8, 8);
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size().shrunkBy(decorations);
    const QSize size = preferred.boundedTo(room).expandedTo(QSize(1, 1));
    engine.setInitialProperties({{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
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
    if (engine.rootObjects().isEmpty())
        return 1;
    return application.exec();
}
