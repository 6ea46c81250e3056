// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// BlueZ played by simulated boards on a D-Bus daemon of the caller's choice:
// the Qt central of the application (or of a test) meets it there as the
// system's Bluetooth service. See EmulatedBluez.
#include "support/emulated_bluez.h"
#include "support/sandbox_world.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTextStream>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("BlueZ on a private D-Bus daemon, played by simulated boards."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("The bus to serve on."), QStringLiteral("address"));
    const QCommandLineOption sandbox(QStringLiteral("sandbox"), QStringLiteral("The sandbox's four boards."));
    const QCommandLineOption board(QStringLiteral("board"),
                                   QStringLiteral("A board with this address, advertising as NAME (default Velmora)."),
                                   QStringLiteral("address[=NAME]"));
    const QCommandLineOption unknown(QStringLiteral("unknown"),
                                     QStringLiteral("The adapter has not seen the boards yet: only a scan finds them."));
    parser.addOptions({address, sandbox, board, unknown});
    // Anything else, "--version" too (Qt Bluetooth asks the service's
    // executable for its version), ends at once without a version.
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty() || !parser.isSet(address)) {
        QTextStream(stderr) << "orvapp-emulated-bluez: " << (parser.errorText().isEmpty() ? QStringLiteral("--address is required") : parser.errorText()) << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    auto central = std::make_shared<SimulatedCentral>();
    if (parser.isSet(sandbox))
        SandboxWorld::addSandboxBoards(*central);
    for (const QString &value : parser.values(board)) {
        const QString id = value.section(QLatin1Char('='), 0, 0);
        const QString name = value.contains(QLatin1Char('=')) ? value.section(QLatin1Char('='), 1) : QStringLiteral("Velmora");
        central->addBoard(id.toUpper(), name, name);
    }

    QDBusConnection bus = QDBusConnection::connectToBus(parser.value(address), QStringLiteral("emulated-bluez"));
    if (!bus.isConnected()) {
        QTextStream(stderr) << "orvapp-emulated-bluez: cannot reach the bus: " << bus.lastError().message() << '\n';
        return 1;
    }
    EmulatedBluez bluez(bus, central, !parser.isSet(unknown));
    if (!bluez.start())
        return 1;
    // Ends quietly when the bus goes or the caller asks.
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    QTextStream(stdout) << "ready " << bus.baseService() << Qt::endl;
    return app.exec();
}
