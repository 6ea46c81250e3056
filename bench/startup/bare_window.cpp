#include "first_frame_probe.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

// The comparison of the start-up benchmark: the least a Qt Quick Controls
// program of this Qt does to show a window of the application's size, in the
// application's style (Basic, chosen by the same qtquickcontrols2.conf
// resource the application carries).
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    FirstFrameProbe::installIfRequested(application);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    title: "Bare"
    // The application's default size, made to fit the screen as it does.
    width: Math.min(420, Screen.desktopAvailableWidth)
    height: Math.min(820, Screen.desktopAvailableHeight)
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
