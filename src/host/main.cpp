#include "first_frame_probe.h"
#include "main.h"

#include <QGuiApplication>
#include <QIcon>

// The host: makes the application object, which keeps the program's
// arguments (a link the desktop opened the program with among them), names
// the program to the desktop and hands over to the library, which registers
// the platform layers, opens the main window and runs until its last window
// closes. It takes no options of its own.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // The desktop matches windows to the program's entry (name, icon) by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVAPP_APP_ID));
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(ORVAPP_APP_ID), QIcon(QStringLiteral(":/orvapp/host/icon.svg"))));
    FirstFrameProbe::installIfRequested(application);
    return appMain(application);
}
