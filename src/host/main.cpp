#include "main.h"

#include <QGuiApplication>

// The host: makes the application object, which keeps the program's
// arguments (a link the desktop opened the program with among them), and
// hands over to the library.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    return appMain(application);
}
