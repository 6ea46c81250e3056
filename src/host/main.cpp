// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "first_frame_probe.h"
#include "main.h"

#include <QGuiApplication>

// The host: makes the application object, which keeps the program's
// arguments (a link the desktop opened the program with among them), names
// the program to the desktop and hands over to the library, which registers
// the platform layers, opens the main window and runs until its last window
// closes. It takes no options of its own.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // The desktop matches the program's windows to its entry by this name
    // (Wayland's application id, KDE's desktop file hint) and shows the
    // entry's name and icon for them; X11 desktops match the entry's
    // StartupWMClass (the window class is the application name, "OrvApp").
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVAPP_APP_ID));
    FirstFrameProbe::installIfRequested(application);
    return appMain(application);
}
