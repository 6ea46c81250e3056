// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Every screen of the application, loaded through the real router with
// sample arguments, in a phone-wide window (420x820) and at the window's
// first-start size: the route shows its own page (not the placeholder), the
// page takes each route argument as a required property of the same name,
// nothing prints a QML warning, every control a person drives lies in the
// window, in its page's column and under no other control, what a person
// reads lies in the column clear of the scroll bars, the app bar's back
// control and actions keep to the column, no button that can be pressed
// wears a disabled button's pale grey, and toasts neither move the page nor
// cover Back or the main action (ScreenLayout).
//
// Adding a screen: add one row to kScreens below (route name and sample
// arguments; a `makeArgs` function for arguments that are objects, such as
// a workflow's state machine or an entity).
#include "app/app.h"
#include "core/di/service_container.h"
#include "navigation/app_router.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "features/firmware/utils/firmware_entry_value.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "kit/custom_toast.h"
#include "platform/window_size/window_frame.h"
#include "services/control_board_model_service.h"
#include "support/app_driver.h"
#include "support/board_editor_driver.h"
#include "support/screen_layout.h"
#include "support/test_env.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct ScreenRow {
    QString route;
    /// Sample values of the route's arguments (optional ones may be left out).
    QVariantMap args = {};
    /// Builds arguments that need the running application (state machines,
    /// entities); merged over `args`.
    std::function<QVariantMap(AppDriver &)> makeArgs = {};
    /// A control the page shows once it has what it loads (its places are
    /// checked then).
    QString ready = {};
};

/// A memory workflow's orchestrator for the memory-only board over Bluetooth
/// (the window owns it).
QVariantMap memoryWorkflow(AppDriver &app)
{
    auto *bloc = new MemoryConfigurationOrchestratorBloc(SandboxWorld::kMemoryOnlyBoard, ConnectionType::bluetooth, true,
                                                         app.window());
    return {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(bloc)}};
}

/// A remote of the memory workflow's working copy, and that workflow.
QVariantMap sampleRemote(AppDriver &app)
{
    const Remote remote(std::nullopt, QStringLiteral("Gate"), QStringLiteral("1193046"), QStringLiteral("7"),
                        RemoteType::physical, QList<RemoteButton>{RemoteButton(std::nullopt, 1, 2, {}, {})}, {}, {});
    QVariantMap args = memoryWorkflow(app);
    args.insert(QStringLiteral("remote"), QVariant::fromValue(remote));
    return args;
}

/// A board workflow's orchestrator for the sandbox's gate board, living as
/// long as the application.
QVariant boardWorkflow(AppDriver &app)
{
    return QVariant::fromValue<QObject *>(new BoardConfigurationOrchestratorBloc(
        std::nullopt, QStringLiteral("12.2"), ConnectionType::bluetooth, SandboxWorld::kGateBoard, &app.app()));
}

/// The summary of the sandbox's gate board as discovery hands it over.
QVariantMap gateBoardSummary(AppDriver &app)
{
    const auto model = std::make_shared<const ControlBoardModel>(
        TestEnv::run(service<ControlBoardModelService>().findOneByBoardId(QStringLiteral("12.2"))));
    const QStringList block = HexUtils::toHexBytes(HexUtils::fromByteArray(app.world().gateBoard->statusBlock));
    return BoardRoutes::summaryArgs(ControlBoardInfo::fromHex(block), model, ConnectionType::bluetooth,
                                    SandboxWorld::kGateBoard, Eeprom(DeviceBytes{1, 0, 0}));
}

/// The firmware workflow's machine for the gate board over Bluetooth, as its
/// list page hands it on; it goes with the application.
QVariantMap firmwareMachine(AppDriver &app, const QString &name)
{
    auto *machine = new FirmwareOrchestratorBloc(ConnectionType::bluetooth, SandboxWorld::kGateBoard, {}, &app.app());
    QQmlEngine::setObjectOwnership(machine, QQmlEngine::CppOwnership);
    return {{name, QVariant::fromValue(machine)}};
}

/// A firmware file of the listing. The samples end at once, leaving the
/// board alone: the download asks for a file the backend does not offer, the
/// upload for one that was never downloaded.
QVariantMap firmwareFile(AppDriver &app, const QString &path)
{
    QVariantMap args = firmwareMachine(app, QStringLiteral("orchestratorBloc"));
    args.insert(QStringLiteral("entry"), QVariant::fromValue(FirmwareEntryValue(FileSystemEntry(std::nullopt, path, FileSystemEntryType::file))));
    return args;
}

/// The arguments of a board configuration editor: the sandbox's gate board
/// read over Bluetooth, and the layout entity `pick` names.
std::function<QVariantMap(AppDriver &)> boardEditor(const QString &route, const QVariantMap &pick = {})
{
    return [route, pick](AppDriver &app) {
        return BoardEditorDriver::editorArgs(BoardEditorDriver::readGateBoard(app, ConnectionType::bluetooth), route, pick);
    };
}

// One row per screen, in the route table's order.
const std::vector<ScreenRow> kScreens = {
    {QStringLiteral("HomeRoute")},
    {QStringLiteral("WelcomeRoute")},
    {QStringLiteral("LoginRoute")},
    {QStringLiteral("RegisterRoute")},
    {QStringLiteral("ForgotPasswordRoute")},
    {QStringLiteral("EmailSentRoute"), {{QStringLiteral("subtitle"), QStringLiteral("Open the link we sent you")}}},
    {QStringLiteral("EmailConfirmedRoute")},
    {QStringLiteral("ResetPasswordRoute"), {{QStringLiteral("code"), QStringLiteral("reset-code-1")}}},
    {QStringLiteral("ControlBoardsEntriesDetailRoute"), {{QStringLiteral("id"), 1}}},
    {QStringLiteral("ControlBoardsEntriesListRoute")},
    {QStringLiteral("ControlBoardsEntriesEditRoute"), {{QStringLiteral("id"), 1}}},
    {QStringLiteral("MemoryConfigurationRemotesAddRoute"), {{QStringLiteral("showImportButton"), true}}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationRemotesEditRoute"), {}, sampleRemote},
    {QStringLiteral("MemoryConfigurationRemotesLinkVirtualRoute"), {}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationRemotesSummaryRoute"), {}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationInfoRoute"), {}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationListRoute"), {}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationOperationChoiceRoute"),
     {{QStringLiteral("deviceId"), SandboxWorld::kMemoryOnlyBoard}, {QStringLiteral("connectionType"), QStringLiteral("bluetooth")},
      {QStringLiteral("isConnected"), true}}},
    {QStringLiteral("MemoryConfigurationSetupRoute"), {}, memoryWorkflow},
    {QStringLiteral("MemoryConfigurationSummaryRoute"), {}, memoryWorkflow},
    {QStringLiteral("ControlBoardsConfigurationLoadRoute"), {{QStringLiteral("boardId"), QStringLiteral("12.2")}},
     [](AppDriver &app) { return QVariantMap{{QStringLiteral("bloc"), boardWorkflow(app)}}; }},
    {QStringLiteral("ControlBoardsConfigurationSaveRoute"), {},
     [](AppDriver &app) { return QVariantMap{{QStringLiteral("bloc"), boardWorkflow(app)}}; }},
    {QStringLiteral("ControlBoardsConfigurationSummaryRoute"), {}, gateBoardSummary,
     QStringLiteral("controlBoardsConfigurationSummary.row.remotes")},
    {QStringLiteral("ControlBoardsConnectionRoute"), {},
     [](AppDriver &app) {
         return BoardRoutes::connectionArgs(ConnectionType::bluetooth, SandboxWorld::kDoorBoard, QStringLiteral("Uno 24V"),
                                            true, gateBoardSummary(app));
     }},
    {QStringLiteral("ControlBoardsDiscoveryBluetoothCompletedRoute"), {{QStringLiteral("devices"), QVariantList{}}}},
    {QStringLiteral("ControlBoardsDiscoveryBluetoothRoute")},
    {QStringLiteral("ControlBoardsDiscoveryInternetRoute")},
    {QStringLiteral("SettingsAccountRoute")},
    {QStringLiteral("SettingsRemotesConfigurationRoute")},
    {QStringLiteral("SettingsRoute")},
    {QStringLiteral("LocaleRoute")},
    {QStringLiteral("ControlBoardsConfigurationOutputsListRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationOutputsListRoute"), {{QStringLiteral("output"), 0}})},
    {QStringLiteral("ControlBoardsConfigurationOutputsEditRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationOutputsEditRoute"),
                 {{QStringLiteral("output"), 0}, {QStringLiteral("outputFunctionIndex"), 1}})},
    {QStringLiteral("ControlBoardsConfigurationParamsListRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationParamsListRoute"), {{QStringLiteral("params"), 0}})},
    {QStringLiteral("ControlBoardsConfigurationParamsEditRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationParamsEditRoute"), {{QStringLiteral("param"), QStringLiteral("0.2")}})},
    {QStringLiteral("ControlBoardsConfigurationAdvancedModeRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationAdvancedModeRoute"))},
    {QStringLiteral("ControlBoardsConfigurationDiagnosticsRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationDiagnosticsRoute"))},
    {QStringLiteral("ControlBoardsConfigurationDipSwitchesRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationDipSwitchesRoute"), {{QStringLiteral("dipSwitch"), 0}})},
    {QStringLiteral("ControlBoardsConfigurationSetPasswordRoute"), {},
     boardEditor(QStringLiteral("ControlBoardsConfigurationSetPasswordRoute"))},
    {QStringLiteral("SyncRoute")},
    {QStringLiteral("RemoteButtonAssociationRoute"),
     {{QStringLiteral("buttonNumber"), 2}, {QStringLiteral("channelNumber"), 3}}},
    {QStringLiteral("SplashRoute")},
    {QStringLiteral("MemoriesListRoute")},
    {QStringLiteral("MemoriesDetailRoute"), {{QStringLiteral("id"), 1}}},
    {QStringLiteral("MemoriesEditRoute"), {{QStringLiteral("id"), 1}}},
    {QStringLiteral("FirmwareListRoute"),
     {{QStringLiteral("connectionType"), QStringLiteral("bluetooth")}, {QStringLiteral("deviceId"), SandboxWorld::kGateBoard}}},
    {QStringLiteral("FirmwareSubListRoute"), {{QStringLiteral("dir"), QStringLiteral("duo/beta")}},
     [](AppDriver &app) { return firmwareMachine(app, QStringLiteral("orchestratorBloc")); }},
    {QStringLiteral("FirmwareDownloadRoute"), {},
     [](AppDriver &app) { return firmwareFile(app, QStringLiteral("retired/NOT_OFFERED.hex")); },
     QStringLiteral("firmwareDownload.backToList")},
    {QStringLiteral("FirmwareUpdateRoute"), {},
     [](AppDriver &app) { return firmwareMachine(app, QStringLiteral("orchestratorBloc")); }},
    {QStringLiteral("FirmwareUploadRoute"), {},
     [](AppDriver &app) { return firmwareFile(app, QStringLiteral("duo/DUO_V1_6.hex")); }},
    {QStringLiteral("FirmwareDetailRoute"), {{QStringLiteral("firmware"), QStringLiteral("DUO_V1_5")}},
     [](AppDriver &app) { return firmwareMachine(app, QStringLiteral("bloc")); }},
};

QString screenFileOf(const QString &route)
{
    return route.chopped(5) + QStringLiteral("Screen.qml"); // "HomeRoute" -> "HomeScreen.qml"
}

/// The page the stack shows first after a navigation, with the values its
/// properties had when it was made (a screen may leave at once).
struct ShownPage {
    bool taken = false;
    QString objectName;
    QMap<QString, QVariant> values;
};

/// The names of the page's required properties, as its file declares them.
QStringList requiredProperties(const QString &route)
{
    QFile file(QStringLiteral(":/qt/qml/OrvApp/") + screenFileOf(route));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*required property [\w.<>]+ (\w+))"),
                                                QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch &m : declaration.globalMatch(QString::fromUtf8(file.readAll())))
        names << m.captured(1);
    return names;
}

/// Runs a function on a signal given by its signature (QML types' signals).
class SignalHandler : public QObject {
    Q_OBJECT
public:
    explicit SignalHandler(std::function<void()> fn)
        : m_fn(std::move(fn))
    {
    }
    bool listenTo(QObject *sender, const char *signature)
    {
        const int signal = sender->metaObject()->indexOfSignal(signature);
        const int slot = metaObject()->indexOfSlot("fire()");
        return signal >= 0 && connect(sender, sender->metaObject()->method(signal), this, metaObject()->method(slot));
    }
public Q_SLOTS:
    void fire() { m_fn(); }

private:
    std::function<void()> m_fn;
};

/// A toast as long as the longest the program shows: what was kept of a
/// damaged database, and the path of the file set aside.
const QString kLongToast = QStringLiteral(
    "The data on this computer was damaged and could be read only in part. What could be read of the records not "
    "uploaded yet was kept (12); any others remain only in the damaged file, kept at "
    "/home/technician/.local/share/OrvApp/orvapp.sqlite.damaged-20260114-093512. The next synchronisation brings back "
    "what was uploaded.");

/// The window sizes every screen is shown at: a phone's width, and the size
/// the program first opens at.
const QSize kPhone{420, 820};
const std::vector<QSize> kSizes = {kPhone, WindowFrame::kPreferredSize};

/// The app bar's controls (back, a step's main action such as Save or Next,
/// the menu) that lie outside the page's column. The app bar keeps them to
/// the column on every width, so that on a wide window the main action
/// stands at the column's right edge, beside the form it acts on, and not in
/// the window's far corner.
QStringList appBarControlsOutsideColumn(QQuickWindow *window, QQuickItem *page)
{
    constexpr qreal slack = 0.5; // rounding of the layout
    const QRectF column = ScreenLayout::column(window, page);
    QStringList out;
    for (const ScreenLayout::Control &c : ScreenLayout::controls(window, page)) {
        if (!c.inAppBar || c.inToast || c.shown.isEmpty())
            continue;
        if (c.rect.left() < column.left() - slack || c.rect.right() > column.right() + slack)
            out << QStringLiteral("%1 at x %2 to %3 lies outside the page's column x %4 to %5")
                       .arg(c.name)
                       .arg(c.rect.left())
                       .arg(c.rect.right())
                       .arg(column.left())
                       .arg(column.right());
    }
    return out;
}

/// The kit's buttons on `page` that can be pressed but are filled with the
/// pale grey of a disabled button (or one near it): a person takes them for
/// disabled. A grey action takes the kit's dark grey under a white label.
QStringList buttonsThatLookDisabled(QQuickItem *page)
{
    QStringList out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        const QVariant pressable = item->property("interactive");
        const QVariant fill = item->property("fillColor").isValid() ? item->property("fillColor")
                                                                    : item->property("backgroundColor");
        if (pressable.toBool() && item->property("pressAction").isValid() && fill.canConvert<QColor>()) {
            const QColor c = fill.value<QColor>();
            const double chroma = std::max({c.redF(), c.greenF(), c.blueF()}) - std::min({c.redF(), c.greenF(), c.blueF()});
            if (c.alphaF() > 0.5 && chroma < 0.06 && c.lightnessF() > 0.8 && c.lightnessF() < 0.97) {
                QString name = item->objectName();
                for (QQuickItem *up = item; name.isEmpty() && up; up = up->parentItem())
                    name = up->objectName();
                out << QStringLiteral("%1 (%2, \"%3\") looks disabled")
                           .arg(name, c.name(), item->property("text").toString());
            }
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(page);
    return out;
}

class ScreenTable : public ::testing::TestWithParam<std::tuple<ScreenRow, QSize>> {};

TEST_P(ScreenTable, RouteShowsItsScreenWithItsArgumentsNoWarningAndItsControlsInPlace)
{
    const ScreenRow &row = std::get<0>(GetParam());
    const QSize size = std::get<1>(GetParam());
    const RouteTable &table = RouteTable::application();
    const RouteDefinition *definition = table.find(row.route);
    ASSERT_NE(definition, nullptr) << "no route " << row.route.toStdString();
    ASSERT_FALSE(AppRouter::pageUrl(row.route).isEmpty())
        << "no file " << screenFileOf(row.route).toStdString() << " in the QML module";

    SandboxWorld world;
    AppDriver::Options options;
    options.size = size;
    AppDriver app(world, std::move(options));
    ASSERT_TRUE(app.start());
    ASSERT_EQ(app.window()->size(), size);
    if (definition->guarded) {
        ASSERT_TRUE(app.signIn());
        ASSERT_TRUE(app.waitForRoute(QStringLiteral("HomeRoute")));
    } else {
        ASSERT_TRUE(app.waitForRoute(QStringLiteral("WelcomeRoute")));
    }

    QVariantMap args = row.args;
    if (row.makeArgs) {
        const QVariantMap made = row.makeArgs(app);
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            args.insert(it.key(), it.value());
    }
    const RouteRecord record = table.build(row.route, args);

    // Catch the page as it is made (a screen may leave at once).
    ShownPage shown;
    auto *stack = app.window()->findChild<QQuickItem *>(QStringLiteral("routerStack"));
    ASSERT_NE(stack, nullptr);
    SignalHandler onChange([&] {
        auto *item = stack->property("currentItem").value<QQuickItem *>();
        if (shown.taken || !item)
            return;
        shown.taken = true;
        shown.objectName = item->objectName();
        const QMetaObject *meta = item->metaObject();
        for (const RouteArgSpec &argument : definition->args) {
            const int index = meta->indexOfProperty(argument.name.toUtf8().constData());
            if (index < 0)
                continue;
            shown.values.insert(argument.name, meta->property(index).read(item));
        }
    });
    ASSERT_TRUE(onChange.listenTo(stack, "currentItemChanged()"));

    app.router().replaceAll({record});
    ASSERT_TRUE(app.waitUntil([&] { return shown.taken; }));

    // The page is named after its route ("HomeRoute": "home"); its controls
    // are "<page>.<control>".
    QString pageName = row.route.chopped(5);
    pageName[0] = pageName[0].toLower();
    EXPECT_EQ(shown.objectName, pageName) << "objectName of " << screenFileOf(row.route).toStdString();
    const QVariantMap given = record.args ? record.args->toMap() : QVariantMap();
    const QStringList required = requiredProperties(row.route);
    for (const RouteArgSpec &argument : definition->args) {
        ASSERT_TRUE(shown.values.contains(argument.name))
            << screenFileOf(row.route).toStdString() << " has no property " << argument.name.toStdString();
        EXPECT_TRUE(required.contains(argument.name))
            << argument.name.toStdString() << " must be a required property of " << screenFileOf(row.route).toStdString();
        // Plain values arrive as given (objects and entities are checked by their screens' tests).
        const QVariant sample = given.value(argument.name);
        const bool plain = argument.kind == RouteArgKind::text || argument.kind == RouteArgKind::integer
            || argument.kind == RouteArgKind::flag;
        if (plain && sample.isValid()) {
            EXPECT_EQ(shown.values.value(argument.name), sample) << argument.name.toStdString();
        }
    }
    // What the page's first frame and queued work print counts too.
    app.settle();
    EXPECT_TRUE(app.qmlWarnings().isEmpty()) << app.qmlWarnings().join(QLatin1Char('\n')).toStdString();

    // Where its controls lie: as the page opens, and with toasts on screen
    // (a short one, and a long one kept until dismissed): the page does not
    // move, and Back and the main action stay clear.
    if (!row.ready.isEmpty()) {
        ASSERT_TRUE(app.waitForItem(row.ready)) << row.ready.toStdString();
    }
    app.settleLayout();
    EXPECT_EQ(ScreenLayout::faults(app.window(), app.page()), QStringList()) << app.currentRoute().toStdString();
    EXPECT_EQ(appBarControlsOutsideColumn(app.window(), app.page()), QStringList()) << app.currentRoute().toStdString();
    EXPECT_EQ(buttonsThatLookDisabled(app.page()), QStringList()) << app.currentRoute().toStdString();
    const QList<ScreenLayout::Control> before = ScreenLayout::controls(app.window(), app.page());
    CustomToast::instance().show(CustomToast::Error, QStringLiteral("Error"),
                                 QStringLiteral("The board did not answer. Move closer to it and try again."));
    CustomToast::instance().show(CustomToast::Error, QStringLiteral("Error"), kLongToast, CustomToast::UntilDismissed);
    app.settleLayout();
    EXPECT_EQ(ScreenLayout::faults(app.window(), app.page()), QStringList()) << "with toasts, " << app.currentRoute().toStdString();
    EXPECT_EQ(ScreenLayout::toastFaults(app.window(), app.page(), before), QStringList()) << app.currentRoute().toStdString();
    app.dismissToasts();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenTable, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<ScreenRow, QSize>> &info) {
                             const QSize size = std::get<1>(info.param);
                             return std::get<0>(info.param).route.toStdString() + "_" + std::to_string(size.width()) + "x"
                                 + std::to_string(size.height());
                         });

// A screen file whose name matches no route would never be shown: every
// "...Screen.qml" of the module is the page of a route and has its row
// above. Frames are named "Base...Screen".
TEST(ScreenFiles, EveryScreenFileIsARoutePageWithARow)
{
    const QStringList files = QDir(QStringLiteral(":/qt/qml/OrvApp")).entryList({QStringLiteral("*Screen.qml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        if (file.startsWith(QLatin1String("Base")))
            continue;
        const QString route = file.chopped(int(QStringLiteral("Screen.qml").size())) + QStringLiteral("Route");
        EXPECT_NE(RouteTable::application().find(route), nullptr) << file.toStdString() << " is the page of no route";
        const bool hasRow = std::any_of(kScreens.begin(), kScreens.end(), [&](const ScreenRow &r) { return r.route == route; });
        EXPECT_TRUE(hasRow) << file.toStdString() << " has no row in the screen table";
    }
}

// Every route of the application's table has its page, so no stand-in page
// is needed: a name without a page has no address at all.
TEST(ScreenFiles, EveryRouteOfTheTableHasItsPage)
{
    for (const RouteDefinition &definition : RouteTable::application().definitions()) {
        const QUrl url = AppRouter::pageUrl(definition.name);
        ASSERT_FALSE(url.isEmpty()) << definition.name.toStdString() << " has no page";
        EXPECT_TRUE(QFile::exists(QLatin1Char(':') + url.path())) << url.toString().toStdString();
        EXPECT_EQ(url.fileName(), screenFileOf(definition.name));
    }
    EXPECT_TRUE(AppRouter::pageUrl(QStringLiteral("NoSuchRoute")).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/qt/qml/OrvApp/PlaceholderScreen.qml")));
}

} // namespace

#include "screen_table_test.moc"
