// Every screen of the application, loaded through the real router with
// sample arguments: the route shows its own page (not the placeholder), the
// page takes each route argument as a required property of the same name,
// and nothing prints a QML warning.
//
// Adding a screen: add one row to kScreens below (route name and sample
// arguments; a `makeArgs` function for arguments that are objects, such as
// a workflow's state machine or an entity).
#include "core/routing/app_router.h"
#include "support/app_driver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QMetaProperty>
#include <QQuickItem>
#include <gtest/gtest.h>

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
};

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
    {QStringLiteral("SyncRoute")},
    {QStringLiteral("RemoteButtonAssociationRoute"),
     {{QStringLiteral("buttonNumber"), 2}, {QStringLiteral("channelNumber"), 3}}},
    {QStringLiteral("SplashRoute")},
    {QStringLiteral("MemoriesListRoute")},
    {QStringLiteral("MemoriesDetailRoute"), {{QStringLiteral("id"), 1}}},
    {QStringLiteral("MemoriesEditRoute"), {{QStringLiteral("id"), 1}}},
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

class ScreenTable : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenTable, RouteShowsItsScreenWithItsArgumentsAndNoWarning)
{
    const ScreenRow &row = GetParam();
    const RouteTable &table = RouteTable::application();
    const RouteDefinition *definition = table.find(row.route);
    ASSERT_NE(definition, nullptr) << "no route " << row.route.toStdString();
    ASSERT_NE(AppRouter::pageUrl(row.route).fileName(), QStringLiteral("PlaceholderScreen.qml"))
        << "no file " << screenFileOf(row.route).toStdString() << " in the QML module";

    SandboxWorld world;
    AppDriver app(world);
    ASSERT_TRUE(app.start());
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

    EXPECT_FALSE(shown.objectName.startsWith(QStringLiteral("placeholder:")))
        << row.route.toStdString() << " shows the placeholder";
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
    app.waitUntil([] { return false; }, std::chrono::milliseconds(50)); // let the page settle
    EXPECT_TRUE(app.qmlWarnings().isEmpty()) << app.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenTable, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenRow> &info) { return info.param.route.toStdString(); });

// A screen file whose name matches no route would never be shown (the route
// would show the placeholder): every "...Screen.qml" of the module is the
// page of a route and has its row above. Frames are named "Base...Screen".
TEST(ScreenFiles, EveryScreenFileIsARoutePageWithARow)
{
    const QStringList files = QDir(QStringLiteral(":/qt/qml/OrvApp")).entryList({QStringLiteral("*Screen.qml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        if (file.startsWith(QLatin1String("Base")) || file == QLatin1String("PlaceholderScreen.qml"))
            continue;
        const QString route = file.chopped(int(QStringLiteral("Screen.qml").size())) + QStringLiteral("Route");
        EXPECT_NE(RouteTable::application().find(route), nullptr) << file.toStdString() << " is the page of no route";
        const bool hasRow = std::any_of(kScreens.begin(), kScreens.end(), [&](const ScreenRow &r) { return r.route == route; });
        EXPECT_TRUE(hasRow) << file.toStdString() << " has no row in the screen table";
    }
}

} // namespace

#include "screen_table_test.moc"
