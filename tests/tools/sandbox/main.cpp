// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// orvapp-sandbox: the real application in a simulated world, to try every
// screen by hand without an account or a board (README: scripts/run --sandbox).
//
// It starts the test backend on loopback with sample data, four simulated
// boards for the Bluetooth scan, the relay bound to two of them, and then
// the application pointed at them. The e-mails the backend would send are
// printed as orvapp: links; start the sandbox again with a link (or paste it
// here) to hand it to the running one.
//
// With --png it renders one screen offscreen instead and exits (pictures).
#include "main.h"
#include "app/app_startup.h"
#include "core/database/app_database.h"
#include "navigation/app_router.h"
#include "platform/deep_links/local_socket_deep_link_source.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "platform/secure_storage/secure_store.h"
#include "support/app_driver.h"
#include "support/bluez_emulation.h"
#include "support/board_editor_driver.h"
#include "support/damaged_database.h"
#include "support/held_keychain.h"
#include "support/read_only_folder.h"
#include "support/sandbox_commands.h"
#include "support/sandbox_world.h"
#include "support/test_env.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <unistd.h>

// A tool for people: Qt's caches still held at exit are not worth reporting.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {

// Names the socket that a link travels over. The suffix keeps it apart from the plain default
// name, so a link meant for the sandbox does not land with a program listening there. The claim at
// start and the one for pasted links both call this, and they have to agree for a pasted link to
// reach this process.
QString serverName()
{
    return LocalSocketDeepLinkSource::defaultServerName() + QStringLiteral("-sandbox");
}

// The text goes in as an argument of "%s", not as the format, so a percent sign in a link or an
// e-mail prints as it is. The flush matters when stdout is a pipe: it is then buffered in blocks,
// and a link would stay unseen while the window waits for it.
void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

/// --arg values as the route takes them: "true"/"false" for flags, numbers for integers.
QVariantMap routeArgs(const QString &route, const QStringList &pairs)
{
    QVariantMap args;
    // Null for a route the table does not know. The arguments then stay plain text, and the
    // failure shows later, when main builds the route.
    const RouteDefinition *definition = RouteTable::application().find(route);
    for (const QString &pair : pairs) {
        // Both halves split at the first equals sign, so the text may hold more of them:
        // "code=a=b" gives the name "code" and the text "a=b". A pair without the sign is a name
        // with empty text.
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString text = pair.section(QLatin1Char('='), 1);
        QVariant value = text;
        for (const RouteArgSpec &spec : definition ? definition->args : std::vector<RouteArgSpec>{}) {
            // A name that no spec of the route carries falls through the loop and is kept as text
            // rather than dropped, so that building the route still gets to see it.
            if (spec.name != name)
                continue;
            // A flag is true for the exact word "true"; "1" or "True" give false. An integer that
            // does not parse becomes 0.
            if (spec.kind == RouteArgKind::flag)
                value = text == QLatin1String("true");
            else if (spec.kind == RouteArgKind::integer)
                value = text.toInt();
        }
        // Inserting replaces, so the last of several pairs with one name wins.
        args.insert(name, value);
    }
    return args;
}

/// Runs one --step: click:NAME, type:NAME=TEXT, link:URL, route:ROUTE (wait
/// for it), press:BOARD=CODE (a remote pressed near a board), drop:BOARD[=STEPS]
/// (the board's Bluetooth link lost at its next radio steps), toast[:KIND] (wait
/// for a toast, of KIND error, warning, success or info when given), wait:MS.
bool runStep(AppDriver &app, const QString &step)
{
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString rest = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("toast")) {
        // The kind is matched together with the colon and space that follow it, so a message which
        // merely begins with similar letters does not count. With nothing after "toast", the first
        // toast of whatever kind ends the wait.
        return AppDriver::waitUntil([&] {
            const QStringList shown = app.toasts();
            return rest.isEmpty() ? !shown.isEmpty() : std::any_of(shown.cbegin(), shown.cend(), [&](const QString &t) {
                return t.startsWith(rest + QStringLiteral(": "));
            });
        });
    }
    // "press:gate=5=2" becomes the list gate, 5, 2, the same list that the typed command "press
    // gate 5 2" hands over, so both ways share one parser. drop works alike.
    if (kind == QLatin1String("press"))
        return SandboxCommands::press(app.world(), rest.split(QLatin1Char('=')));
    if (kind == QLatin1String("drop"))
        return SandboxCommands::drop(app.world(), rest.split(QLatin1Char('=')));
    if (kind == QLatin1String("wait")) {
        // The condition never holds, so the wait runs its full time and comes back false. That
        // result is dropped on purpose, since running out of time is the success here.
        AppDriver::waitUntil([] { return false; }, std::chrono::milliseconds(rest.toInt()));
        return true;
    }
    if (kind == QLatin1String("click"))
        return app.waitForItem(rest) && app.click(rest);
    if (kind == QLatin1String("type")) {
        // A field may go with what it was given (a PIN sheet closes on the
        // right code, and empties itself on a refused one).
        const QString name = rest.section(QLatin1Char('='), 0, 0);
        // Waiting first lets a step follow one that opens a page or a sheet, without a wait step
        // in between.
        if (!app.waitForItem(name))
            return false;
        // Two outcomes count as done at once: the field took the text, or the field is gone, as
        // after the right code in a PIN sheet. What is left is a field still there without the
        // text in it.
        if (app.type(name, rest.section(QLatin1Char('='), 1)) || !app.find(name))
            return true;
        // A refused code empties its field, which looks like typing that failed. The visible error
        // line of the sheet tells them apart, so a step with a wrong code passes and the picture
        // can show the refusal. Without that line the step fails.
        QQuickItem *error = app.find(QStringLiteral("sheetError"));
        return error && error->isVisible();
    }
    if (kind == QLatin1String("link")) {
        // Passes without waiting for what the link brings about. A step that depends on the page
        // it opens needs a route or click step next, as those wait.
        app.sendLink(rest);
        return true;
    }
    if (kind == QLatin1String("route"))
        return app.waitForRoute(rest);
    // An unknown kind fails the step, so a typing mistake ends in "Step failed" and not in a
    // picture of the wrong screen.
    return false;
}

} // namespace

// Runs in one of three ways: a picture of the already-running window, a picture of a screen
// reached by route and steps, or the sandbox used by hand. The last two share the set-up of world,
// keychain and driver in between. The order of the locals matters: they are destroyed in reverse,
// so the driver goes before the profile folder and the world it works on. Failures return 1.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // The QML types have to be registered before an engine loads a page that uses them, hence
    // ahead of both picture branches and the driver.
    qml_register_types_OrvApp();
    QCoreApplication::setOrganizationName(QStringLiteral("OrvApp"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvApp"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("OrvApp in a simulated world: backend, boards and relay."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("orvapp: link for the running sandbox"),
                                 QStringLiteral("[link]"));
    const QCommandLineOption offline(QStringLiteral("offline"), QStringLiteral("The machine counts as offline."));
    const QCommandLineOption bluetoothOff(QStringLiteral("bluetooth-off"), QStringLiteral("The Bluetooth adapter is off."));
    const QCommandLineOption failSync(QStringLiteral("fail-sync"),
                                      QStringLiteral("The backend fails the synchronisation (status 500)."));
    const QCommandLineOption slowSync(QStringLiteral("slow-sync"),
                                      QStringLiteral("The backend takes 5 s for the synchronisation (to see its screen)."));
    const QCommandLineOption slowBoards(QStringLiteral("slow-boards"),
                                        QStringLiteral("The boards answer at a real board's pace (firmware progress, "
                                                       "a start that takes 3 s)."));
    const QCommandLineOption noKeychain(QStringLiteral("no-keychain"),
                                        QStringLiteral("No keychain can be reached: the sign-in lasts for this run only."));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Render one screen to FILE and exit."),
                                 QStringLiteral("file"));
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("--png: the route to show (default: the start)."),
                                   QStringLiteral("name"));
    const QCommandLineOption arg(QStringLiteral("arg"), QStringLiteral("--png: a route argument name=text (repeatable)."),
                                 QStringLiteral("name=text"));
    const QCommandLineOption signedIn(QStringLiteral("signed-in"), QStringLiteral("--png: sign in first."));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("--png: click:NAME, type:NAME=TEXT, link:URL, route:NAME, "
                                                 "press:BOARD=CODE, drop:BOARD[=STEPS], toast[:KIND] or wait:MS, in order."),
                                  QStringLiteral("step"));
    const QCommandLineOption board(QStringLiteral("board"),
                                   QStringLiteral("--png: read the gate board over LINK (bluetooth, internet) and hand its "
                                                  "workflow to the route as `bloc`; --arg picks the layout entity "
                                                  "(params=PAGE, param=PAGE.INDEX, output=INDEX, "
                                                  "outputFunctionIndex=N, dipSwitch=INDEX)."),
                                   QStringLiteral("link"));
    const QCommandLineOption bluez(QStringLiteral("bluez"),
                                   QStringLiteral("The application's own Bluetooth central (Qt Bluetooth) against an "
                                                  "emulated BlueZ on a private bus, with the sandbox's boards."));
    const QCommandLineOption damagedDatabase(
        QStringLiteral("damaged-database"),
        QStringLiteral("The database file has a damaged page among its board entries, and rows never uploaded on "
                       "both sides of it (the program sets it aside when it opens it)."));
    const QCommandLineOption readOnlyData(QStringLiteral("read-only-data"),
                                          QStringLiteral("The program's data folder cannot be written."));
    const QCommandLineOption alreadyRunning(
        QStringLiteral("already-running"),
        QStringLiteral("--png: the window of a start that finds the program running for its profile in another session."));
    const QCommandLineOption returning(
        QStringLiteral("returning"),
        QStringLiteral("A returning user: an earlier run of the profile signed in (its sign-in in the keychain)."));
    const QCommandLineOption keychainLocked(
        QStringLiteral("keychain-locked"),
        QStringLiteral("The keychain holds its answers, as a locked one while its prompt is up: type unlock or refuse "
                       "here (--png: the start while it holds)."));
    const QCommandLineOption keychainLost(QStringLiteral("keychain-lost"),
                                          QStringLiteral("With --returning: the keychain no longer has that sign-in."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print the application's log."));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size (default 420x820)."),
                                  QStringLiteral("WxH"), QStringLiteral("420x820"));
    parser.addOptions({offline, bluetoothOff, failSync, slowSync, slowBoards, noKeychain, png, route, arg, signedIn, step, size,
                       board, bluez, damagedDatabase, readOnlyData, alreadyRunning, returning, keychainLocked,
                       keychainLost, verbose});
    // Ends the process itself on --help or an unknown option, so nothing that needs cleaning up
    // may be started above it.
    parser.process(application);
    // The printed e-mails stay readable: only warnings of the application.
    if (!parser.isSet(verbose))
        QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false\norvapp.*.info=false"));
    const bool picture = parser.isSet(png);
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    const QSize windowSize(wh.value(0).toInt(), wh.value(1).toInt());

    // Taken before the link claim and before the world exists: this window needs neither backend
    // nor boards, and most other switches have no effect on it.
    if (picture && parser.isSet(alreadyRunning)) {
        // A profile of its own: the window reads the saved language.
        const QTemporaryDir profile;
        // Must be set before showAlreadyRunning, or the language would be read from the real
        // user's settings. The folder is declared ahead of the engine and so outlives it.
        qputenv("XDG_CONFIG_HOME", profile.path().toUtf8());
        QQmlApplicationEngine engine;
        AppStartup::showAlreadyRunning(engine);
        auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window)
            return 1;
        window->resize(windowSize);
        // The text flows again in the new width before the picture.
        AppDriver::waitUntil([] { return false; }, std::chrono::milliseconds(300));
        const QImage image = window->grabWindow();
        // Reads as (not null and saved) ? 0 : 1, since the conditional binds more loosely than the
        // "and". An empty grab and a failed write both give 1.
        return !image.isNull() && image.save(parser.value(png)) ? 0 : 1;
    }

    // A second start hands its link to the running sandbox and ends.
    std::unique_ptr<LocalSocketDeepLinkSource> links;
    // A picture run leaves the server name alone. It can therefore run beside an open sandbox, and
    // is not mistaken for a second start. links stays null for it.
    if (!picture) {
        // Comes before the world is built, so that a second start ends without bringing up a
        // backend and boards of its own. If nothing was forwarded, the claim holds the listening
        // source, which moves on to the driver below.
        LocalSocketDeepLinkSource::Claim claim = LocalSocketDeepLinkSource::claim(application.arguments(), serverName());
        if (claim.forwarded) {
            say(QStringLiteral("Handed over to the running sandbox."));
            return 0;
        }
        links = std::move(claim.source);
    }

    SandboxWorld world;
    world.auth.strictResetCodes = true;
    world.auth.onRegistered = [](const QString &email) {
        say(QStringLiteral("\n[e-mail to %1] Confirm your account: orvapp:///email-confirmed").arg(email));
    };
    world.auth.onResetRequested = [](const QString &email, const QString &code) {
        // Both values go in with one call, which replaces in a single pass. With two chained
        // calls, an address containing "%2" would have the code put into it.
        say(QStringLiteral("\n[e-mail to %1] Choose a new password: orvapp:///reset-password?code=%2").arg(email, code));
    };
    if (parser.isSet(bluetoothOff))
        world.central->setAdapterState(BleAdapterState::off);
    // The fault sits on one request of the synchronisation and not on the whole backend, so
    // signing in still works and the failure shows on the synchronisation screen.
    if (parser.isSet(failSync))
        world.backend.setFault("GET", QStringLiteral("/memory-types"), {.status = 500});
    if (parser.isSet(slowSync))
        world.backend.setFault("GET", QStringLiteral("/memory-types"), {.delayMs = 5000});
    if (parser.isSet(slowBoards)) {
        using namespace std::chrono_literals;
        world.central->timings = {.connect = 100ms, .discover = 50ms, .gatt = 10ms, .notify = 40ms};
        world.relay.startDelay = 3s;
        // Scripts a hundred normal answers to fwStart, each after 3 s, for the gate and the door
        // board; the other boards keep their usual answers. The relay's start gets the same 3 s
        // above. The loop variable hides the option called board, which is used again further
        // down.
        for (SimulatedBoard *board : {world.gateBoard, world.doorBoard})
            board->scriptAnswers(QStringLiteral("fwStart"), QList<SimAnswer>(100, SimAnswer(SimAnswer::normal, 3s)));
    }

    // The real stack: BlueZ (emulated, in its own process, with boards made
    // like the world's) on a private bus that this process takes as its
    // system bus, and Qt Bluetooth as the central. The relay keeps the
    // world's in-process boards.
    std::unique_ptr<BluezEmulation> emulatedBluez;
    if (parser.isSet(bluez)) {
        // A notice, not an error: both switches change the central inside this process, while the
        // application will talk to boards in another one. The run goes on without them.
        if (parser.isSet(bluetoothOff) || parser.isSet(slowBoards))
            say(QStringLiteral("--bluetooth-off and --slow-boards apply to the in-process boards only."));
        emulatedBluez = std::make_unique<BluezEmulation>(QStringList{QStringLiteral("--sandbox")});
        if (!emulatedBluez->isRunning()) {
            say(QStringLiteral("The emulated BlueZ did not start: ") + emulatedBluez->error());
            return 1;
        }
        // press and drop reach the boards the application talks to.
        world.bluez = emulatedBluez.get();
    }

    // The profile and the keychain, which a returning user's earlier run
    // leaves signed in.
    const QTemporaryDir profile;
    // Shared by the earlier run, the real run and the typed commands. Since it lives outside the
    // drivers, a sign-in stored by the first run is there for the second.
    const auto keychain = std::make_shared<HeldKeychain>();
    if (parser.isSet(returning)) {
        AppDriver::Options earlierOptions;
        earlierOptions.home = profile.path();
        earlierOptions.secureStore = keychain;
        earlierOptions.size = windowSize;
        // A complete run with a real sign-in, using the same folder and keychain as the later one.
        // It ends with this block, so two drivers never have the profile open together. Waiting
        // for HomeRoute lets its synchronisation finish first.
        AppDriver earlier(world, std::move(earlierOptions));
        if (!earlier.start() || !earlier.signIn() || !earlier.waitForRoute(QStringLiteral("HomeRoute"))) {
            say(QStringLiteral("The earlier run could not sign in."));
            return 1;
        }
    }
    // Has to come after the earlier run, which stores the token, and before the hold, as a held
    // keychain would keep back the answer to this removal too.
    if (parser.isSet(keychainLost))
        TestEnv::run(keychain->remove(SecureKeys::token));
    if (parser.isSet(keychainLocked))
        keychain->hold();

    AppDriver::Options options;
    options.home = profile.path();
    options.secureStore = keychain;
    if (emulatedBluez)
        options.bleCentral = AppDriver::realBleCentral();
    options.transitions = !picture;
    // A picture shows the toasts its steps raised, however long they took;
    // by hand they go after their time, as in the program.
    options.holdToasts = picture;
    // Null for a picture. After the move the driver's options own the listening source and links
    // is empty.
    options.links = std::move(links);
    options.size = windowSize;
    AppDriver app(world, std::move(options));
    // The profile's files as the options make them (the driver's profile
    // folders are set by now).
    if (parser.isSet(damagedDatabase) && !DamagedDatabase::write(AppDatabase::defaultFilePath())) {
        say(QStringLiteral("The damaged database could not be written."));
        return 1;
    }
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (parser.isSet(readOnlyData)) {
        const QString folder = QFileInfo(AppDatabase::defaultFilePath()).absolutePath();
        // A fresh profile may not have the folder yet, and it must exist before it can be made
        // read-only. The guard is declared after the profile, so it is gone before the temporary
        // folder is deleted.
        QDir().mkpath(folder);
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        if (!readOnly->active()) {
            say(QStringLiteral("The data folder could not be made read-only."));
            return 1;
        }
    }
    if (parser.isSet(offline))
        app.connectivity().kinds = {ConnectivityKind::none};
    // Set after the driver is built and before start(), like the offline state above, so that the
    // start-up already meets these conditions.
    app.secureStore().standsInForMissingKeychain = parser.isSet(noKeychain);
    if (!app.start()) {
        say(QStringLiteral("The application did not start."));
        return 1;
    }

    if (picture) {
        // Carries the first failure through the rest: later steps are skipped, no picture is taken
        // and the run returns 1.
        bool ok = true;
        if (parser.isSet(signedIn)) {
            // Signed in, the start-up synchronisation runs: wait for its end
            // (the home screen, or the retry panel when it is made to fail).
            ok = app.signIn();
            // Each switch changes where the start-up comes to rest, so each has its own sign to
            // wait for. HomeRoute would not come while the synchronisation fails, and waiting for
            // it under --slow-sync would miss the screen to be shown. With both switches the retry
            // panel is awaited.
            if (parser.isSet(failSync))
                ok = ok && app.waitForItem(QStringLiteral("sync.retry"));
            else if (parser.isSet(slowSync))
                ok = ok && app.waitForItem(QStringLiteral("sync.animation"));
            else
                ok = ok && app.waitForRoute(QStringLiteral("HomeRoute"));
        }
        if (ok && parser.isSet(route)) {
            QVariantMap args = routeArgs(parser.value(route), parser.values(arg));
            if (parser.isSet(board)) {
                // With --board the --arg pairs are not route arguments but the choice of a layout
                // entity, so they are collected again as plain text and the map made above is
                // replaced.
                QVariantMap pick;
                for (const QString &pair : parser.values(arg))
                    pick.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
                // An unknown link name, a board that could not be read and a pick without a match
                // all end in an empty map, and that one check turns them into a failure.
                const auto link = Enums::fromName<ConnectionType>(parser.value(board));
                auto *workflow = link ? BoardEditorDriver::readGateBoard(app, *link) : nullptr;
                args = workflow ? BoardEditorDriver::editorArgs(workflow, parser.value(route), pick) : QVariantMap();
                ok = !args.isEmpty();
            }
            if (ok) {
                try {
                    // The route replaces the whole stack, so the picture does not depend on the
                    // pages that were open before.
                    app.router().replaceAll({RouteTable::application().build(parser.value(route), args)});
                    ok = app.waitForRoute(parser.value(route));
                } catch (const std::exception &e) {
                    // An unknown route or arguments it does not take.
                    say(QString::fromUtf8(e.what()));
                    ok = false;
                }
            }
        }
        for (const QString &s : parser.values(step)) {
            if (ok && !runStep(app, s)) {
                say(QStringLiteral("Step failed: ") + s);
                ok = false;
            }
        }
        // Let animations and toasts settle.
        AppDriver::waitUntil([] { return false; }, std::chrono::milliseconds(400));
        if (!ok || !app.grab(parser.value(png))) {
            say(QStringLiteral("Could not render ") + parser.value(png));
            return 1;
        }
        // A page that printed a QML warning is broken, whatever its picture shows.
        if (const QStringList warnings = app.qmlWarnings(); !warnings.isEmpty()) {
            // The picture is already written at this point and stays on disk; the exit status is
            // what tells a script not to use it.
            say(QStringLiteral("QML warnings while rendering %1:\n%2").arg(parser.value(png), warnings.join(QLatin1Char('\n'))));
            return 1;
        }
        return 0;
    }

    // The call with nine values fills %1 to %9 in one pass and leaves %10, which the second call
    // then fills. A further value needs %11 and another call at the end of the chain.
    say(QStringLiteral("OrvApp sandbox\n"
                       "  backend   %1\n"
                       "  sign in   %2 / %3\n"
                       "  boards    %4 (board password %5), %6, %7 (memory only), %10 (the first one's model)\n"
                       "  gateways  %8, %9 (relay to the first two boards)\n"
                       "E-mails of the backend show here as orvapp: links: paste one and press Enter,\n"
                       "or run the sandbox again with the link as its argument.\n"
                       "Commands here:\n"
                       "  press BOARD CODE [BUTTON]  a remote pressed near a board (BOARD: gate, door, memory\n"
                       "                             or a device id; CODE 1-16777215; BUTTON 1-4, default 1)\n"
                       "  memory BOARD               opens the receiver memory workflow of a board (or of a\n"
                       "                             gateway, over the relay), as the board's summary does\n"
                       "  drop BOARD [STEPS]         the board's Bluetooth link is lost at its next read or write\n"
                       "                             (type it, then write from an editor), and at the STEPS - 1\n"
                       "                             after it (3: the write's retries give up too)\n"
                       "  unlock, refuse             the locked keychain (--keychain-locked) answers, or refuses")
            .arg(world.backend.baseUrl(), SandboxWorld::kEmail, SandboxWorld::kPassword, SandboxWorld::kGateBoard,
                 QString::fromLatin1(SandboxWorld::kGateBoardPassword), SandboxWorld::kDoorBoard,
                 SandboxWorld::kMemoryOnlyBoard, SandboxWorld::kGateGateway, SandboxWorld::kDoorGateway)
                .arg(SandboxWorld::kSecondGateBoard));

    if (parser.isSet(verbose)) {
        QObject::connect(&app.router(), &AppRouter::stackChanged, &application,
                         [&app] { say(QStringLiteral("[pages] ") + app.router().stackNames().join(QStringLiteral(" > "))); });
    }

    // A link pasted here goes the same way as one from a second start.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // The references are to locals of main, which stay alive while exec() runs. The notifier is
    // declared last and so destroyed first, and the connection goes with it.
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&input, &world, &app, &keychain] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            // At its end, input keeps counting as readable, so an enabled notifier would fire
            // without pause and keep a processor busy.
            input.setEnabled(false); // end of input: the window stays
            return;
        }
        // The length is passed on, so the buffer needs no closing zero. One read can bring several
        // pasted lines, and each is handled on its own.
        const QStringList lines = QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QString link = line.trimmed();
            const QStringList words = link.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (link == QLatin1String("unlock")) {
                keychain->release();
            } else if (link == QLatin1String("refuse")) {
                // Set before the release, so that the requests let go by it already meet the
                // refusal. Nothing here clears it again: a later unlock releases but does not undo
                // the refusal.
                keychain->failing = true;
                keychain->release();
            } else if (words.value(0) == QLatin1String("press")) {
                if (!SandboxCommands::press(world, words.mid(1)))
                    say(QStringLiteral("Usage: press BOARD CODE [BUTTON]"));
            } else if (words.value(0) == QLatin1String("drop")) {
                if (!SandboxCommands::drop(world, words.mid(1)))
                    say(QStringLiteral("Usage: drop BOARD [STEPS] (BOARD: gate, door, memory or a device id; STEPS 1-100)"));
            } else if (words.value(0) == QLatin1String("memory")) {
                // A missing word reads as empty text, so "memory" alone ends in the usage line
                // just as an unknown board does.
                const QVariantMap args = SandboxCommands::memoryWorkflowArgs(world, words.value(1));
                if (args.isEmpty())
                    say(QStringLiteral("Usage: memory BOARD (gate, door, memory, a device id or a gateway id)"));
                else
                    app.router().navigate(QStringLiteral("MemoryConfigurationOperationChoiceRoute"), args);
            } else if (!link.isEmpty()) {
                // Acts as a second start would: the name is already held by this process, so the
                // link goes through the socket and arrives at the application's own listener. The
                // first entry stands where a program's name is in its arguments. Text that is no
                // command ends up here too.
                LocalSocketDeepLinkSource::claim({QStringLiteral("orvapp-sandbox"), link}, serverName());
            }
        }
    });
    return application.exec();
}
