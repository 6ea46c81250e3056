// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/route_table.h"

#include <QSet>
#include <QUrl>

namespace {

using K = RouteArgKind;

RouteArgSpec arg(const char *name, RouteArgKind kind)
{
    return {QString::fromLatin1(name), kind};
}
// May be left out, which gives the default, and may also be passed as null, which stays null.
RouteArgSpec optionalArg(const char *name, RouteArgKind kind, QVariant defaultValue)
{
    return {QString::fromLatin1(name), kind, true, true, std::move(defaultValue)};
}
// Must be passed, but null is accepted as its value.
RouteArgSpec nullableArg(const char *name, RouteArgKind kind)
{
    return {QString::fromLatin1(name), kind, false, true, {}};
}

RouteDefinition route(const QString &name, bool guarded, std::vector<RouteArgSpec> args = {},
                      RoutePopValue pop = RoutePopValue::none)
{
    RouteDefinition d;
    d.name = name;
    d.guarded = guarded;
    d.args = std::move(args);
    d.popValue = pop;
    return d;
}

// Takes and returns the definition by value, so calls can be wrapped around route() inside the
// table. The path given here replaces the one derived from the name.
RouteDefinition withPath(RouteDefinition d, const char *path)
{
    d.explicitPath = QString::fromLatin1(path);
    return d;
}

RouteDefinition onePage(RouteDefinition d)
{
    d.onePage = true;
    return d;
}

// The two values for route()'s guarded parameter, short so that the table's rows stay readable.
constexpr bool G = true;
constexpr bool open = false;

// Decides whether a passed value suits its argument. Null is answered before the switch by the
// spec alone, so the kinds below only judge real values.
bool fits(const RouteArgSpec &spec, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return spec.nullable;
    const QMetaType type = value.metaType();
    switch (spec.kind) {
    case K::text:
        return type.id() == QMetaType::QString;
    case K::integer:
        // Numbers from JavaScript can arrive as doubles, so these count as integers too;
        // normalised makes them int.
        return type.id() == QMetaType::Int || type.id() == QMetaType::LongLong || type.id() == QMetaType::UInt
            || type.id() == QMetaType::Double;
    case K::flag:
        return type.id() == QMetaType::Bool;
    case K::connectionType:
        // A text must be a name that fromName knows. normalised relies on this test when it
        // dereferences the result without checking.
        return type == QMetaType::fromType<ConnectionType>() || type.id() == QMetaType::Int
            || (type.id() == QMetaType::QString && Enums::fromName<ConnectionType>(value.toString()));
    case K::stateMachine:
        return type.flags().testFlag(QMetaType::PointerToQObject) && value.value<QObject *>() != nullptr;
    case K::entity:
        // Any value that isn't null passes; its type is not compared with what the page expects.
        return true;
    case K::entityList:
        return type.id() == QMetaType::QVariantList;
    case K::callback:
        return type == QMetaType::fromType<ConnectedCallback>();
    }
    return false;
}

// Brings the accepted forms of a value to one type, so records built from 3 and from 3.0 both hold
// the int 3 and compare equal. Call it only after fits has accepted the value. Any null, such as a
// null string, becomes an invalid QVariant.
QVariant normalised(const RouteArgSpec &spec, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (spec.kind) {
    case K::integer:
        return value.toInt();
    case K::connectionType:
        if (value.metaType().id() == QMetaType::QString)
            return QVariant::fromValue(*Enums::fromName<ConnectionType>(value.toString()));
        if (value.metaType().id() == QMetaType::Int)
            return QVariant::fromValue(static_cast<ConnectionType>(value.toInt()));
        return value;
    default:
        return value;
    }
}

} // namespace

// A route whose arguments are all optional needs none, so it can be opened by path like a route
// without arguments.
bool RouteDefinition::requiresArgs() const
{
    for (const RouteArgSpec &spec : args) {
        if (!spec.optional)
            return true;
    }
    return false;
}

bool RouteDefinition::buildsArgsFromQuery() const
{
    // Tied to the one route whose argument recordForPath reads, "code". Another route that takes
    // arguments from its query needs a change in both places.
    return name == Routes::ResetPasswordRoute;
}

std::vector<RouteDefinition> RouteTable::applicationDefinitions()
{
    using namespace Routes;
    const auto bloc = [] { return arg("bloc", K::stateMachine); };
    const auto orchestrator = [] { return arg("orchestratorBloc", K::stateMachine); };
    // The order of the arguments in a row is their order in the record, its text and its
    // comparison; callers pass them by name and needn't follow it. A page that gives a value back
    // must state its RoutePopValue here, or popValueFor drops the value.
    std::vector<RouteDefinition> definitions = {
        route(HomeRoute, G),
        onePage(route(WelcomeRoute, open)),
        onePage(route(LoginRoute, open)),
        route(RegisterRoute, open),
        route(ForgotPasswordRoute, open),
        route(EmailSentRoute, open, {arg("subtitle", K::text)}),
        withPath(route(EmailConfirmedRoute, open), "/email-confirmed"),
        withPath(route(ResetPasswordRoute, open, {optionalArg("code", K::text, {})}), "/reset-password"),
        route(ControlBoardsConfigurationOutputsListRoute, G, {arg("output", K::entity), bloc()}),
        route(ControlBoardsConfigurationOutputsEditRoute, G,
              {bloc(), arg("output", K::entity), arg("outputFunctionIndex", K::integer)}),
        route(ControlBoardsConfigurationParamsListRoute, G,
              {arg("params", K::entityList), bloc(), optionalArg("secondEngine", K::flag, false)}),
        route(ControlBoardsConfigurationParamsEditRoute, G,
              {bloc(), arg("param", K::entity), optionalArg("secondEngine", K::flag, false)}),
        route(ControlBoardsConfigurationAdvancedModeRoute, G, {bloc()}),
        route(ControlBoardsConfigurationDiagnosticsRoute, G, {bloc()}),
        route(ControlBoardsConfigurationDipSwitchesRoute, G, {arg("dipSwitch", K::entity), bloc()}),
        route(ControlBoardsConfigurationLoadRoute, G, {bloc(), arg("boardId", K::text)}),
        route(ControlBoardsConfigurationSaveRoute, G, {bloc()}),
        route(ControlBoardsConfigurationSetPasswordRoute, G, {bloc()}),
        route(ControlBoardsConfigurationSummaryRoute, G,
              {nullableArg("boardInfo", K::entity), optionalArg("boardModel", K::entity, {}),
               arg("deviceId", K::text), arg("connectionType", K::connectionType), arg("eeprom", K::entity)}),
        route(ControlBoardsConnectionRoute, G,
              {arg("connectionType", K::connectionType), arg("deviceId", K::text), arg("deviceName", K::text),
               arg("isBoardConnected", K::flag), arg("onConnected", K::callback)}),
        route(ControlBoardsDiscoveryBluetoothCompletedRoute, G,
              {arg("devices", K::entityList), optionalArg("unknownModels", K::integer, 0)}),
        route(ControlBoardsDiscoveryBluetoothRoute, G),
        route(ControlBoardsDiscoveryInternetRoute, G),
        route(ControlBoardsEntriesDetailRoute, G, {arg("id", K::integer)}),
        route(ControlBoardsEntriesListRoute, G),
        route(ControlBoardsEntriesEditRoute, G, {arg("id", K::integer)}, RoutePopValue::refreshMap),
        route(MemoryConfigurationRemotesAddRoute, G,
              {bloc(), {QStringLiteral("showImportButton"), K::flag, true, false, false}}),
        route(MemoryConfigurationRemotesEditRoute, G, {arg("remote", K::entity), bloc()}),
        route(MemoryConfigurationRemotesLinkVirtualRoute, G, {bloc()}),
        route(MemoryConfigurationRemotesSummaryRoute, G, {bloc()}),
        route(MemoryConfigurationInfoRoute, G, {bloc()}),
        route(MemoryConfigurationListRoute, G, {bloc()}),
        route(MemoryConfigurationOperationChoiceRoute, G,
              {arg("deviceId", K::text), arg("connectionType", K::connectionType), arg("isConnected", K::flag)}),
        route(MemoryConfigurationSetupRoute, G, {bloc()}),
        route(MemoryConfigurationSummaryRoute, G, {bloc()}),
        route(SettingsAccountRoute, G),
        route(SettingsRemotesConfigurationRoute, G),
        route(SettingsRoute, G),
        route(LocaleRoute, G),
        [] {
            RouteDefinition d = route(SyncRoute, G);
            // The initial route gets the path "/" instead of one made from its name, and only one
            // route may have this flag.
            d.initial = true;
            return d;
        }(),
        route(RemoteButtonAssociationRoute, G,
              {arg("buttonNumber", K::integer), arg("channelNumber", K::integer)}, RoutePopValue::integer),
        route(SplashRoute, open),
        route(MemoriesListRoute, G),
        route(MemoriesDetailRoute, G, {arg("id", K::integer)}),
        route(MemoriesEditRoute, G, {arg("id", K::integer)}, RoutePopValue::refreshMap),
        route(FirmwareListRoute, G, {arg("connectionType", K::connectionType), arg("deviceId", K::text)}),
        route(FirmwareSubListRoute, G, {arg("dir", K::text), orchestrator()}),
        route(FirmwareDownloadRoute, G, {arg("entry", K::entity), orchestrator()}),
        route(FirmwareUpdateRoute, G, {orchestrator()}),
        route(FirmwareUploadRoute, G, {arg("entry", K::entity), orchestrator()}),
        route(FirmwareDetailRoute, G, {arg("firmware", K::text), bloc()}),
    };
    // The pages that stand first: the entry pages, the start-up's pages
    // (they leave by themselves) and the top-level pages with the menu.
    const QSet<QString> first = {WelcomeRoute, LoginRoute, SplashRoute, SyncRoute,
                                 HomeRoute, MemoriesListRoute, ControlBoardsEntriesListRoute};
    // Set by name after the table is built, so every definition gets an explicit yes or no. A new
    // page that stands first has to be added to the set above.
    for (RouteDefinition &d : definitions)
        d.standsFirst = first.contains(d.name);
    return definitions;
}

// Checks the definitions and works out their paths once, so the lookups only compare text. A
// broken table throws RouteError here instead of failing at some later navigation.
RouteTable::RouteTable(std::vector<RouteDefinition> definitions)
    : m_definitions(std::move(definitions))
{
    QSet<QString> names;
    int initials = 0;
    // Goes through the member, as the parameter has already been moved from.
    for (const RouteDefinition &d : m_definitions) {
        if (names.contains(d.name))
            throw RouteError("Route name must be unique");
        names.insert(d.name);
        // The counter only rises for initial routes, so the second one throws. A table with none
        // is accepted, and initialRoute then gives nullptr.
        if (d.initial && ++initials > 1)
            throw RouteError("Only one route can be initial");
        // An explicit path starts with "/" or is exactly "*"; an empty one is refused too.
        if (d.explicitPath && !d.explicitPath->startsWith(QLatin1Char('/')) && *d.explicitPath != QLatin1String("*"))
            throw RouteError("Route path must start with '/': " + d.explicitPath->toStdString());
        // Adds exactly one path per definition, in the same order. findByPath and pathOf depend on
        // m_paths[i] belonging to m_definitions[i].
        if (d.explicitPath)
            m_paths.push_back(*d.explicitPath);
        else
            m_paths.push_back(d.initial ? QStringLiteral("/") : kebabPath(d.name));
    }
}

const RouteTable &RouteTable::application()
{
    // Built on the first call and kept until the program ends, so pointers from find and
    // findByPath stay valid as long as the table is used.
    static const RouteTable table(applicationDefinitions());
    return table;
}

QString RouteTable::kebabPath(const QString &name)
{
    // From the left: one or more characters followed by an upper-case letter
    // (A-Z) become "<characters>-<letter>", all lower-cased; what follows the
    // last such letter stays as it is. A plain loop: the table is built at
    // start-up, before the first frame.
    QString result(QLatin1Char('/'));
    result.reserve(name.size() * 2 + 1);
    // In "LoginRoute" the R at index 5 closes "Login": "login-r" is added, start becomes 6, and
    // the tail "oute" gives "/login-route".
    qsizetype start = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // The test against start keeps a letter right after a match from opening another: "ABCd"
        // gives "/a-bCd", with the C left as it is.
        if (i > start && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            result += name.mid(start, i - start).toLower();
            result += QLatin1Char('-');
            result += c.toLower();
            start = i + 1;
            ++i; // the next match takes at least one character first
        }
    }
    result += name.mid(start);
    return result;
}

// Gives a pointer into the table, not a copy, and nullptr for an unknown name. Names are unique,
// so the first match is the only one.
const RouteDefinition *RouteTable::find(const QString &name) const
{
    for (const RouteDefinition &d : m_definitions) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

// The path must match exactly, without a query: case counts, and "/login-route/" finds nothing. If
// two routes had the same path, the earlier one would be found.
const RouteDefinition *RouteTable::findByPath(const QString &path) const
{
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        if (m_paths[i] == path)
            return &m_definitions[i];
    }
    return nullptr;
}

QString RouteTable::pathOf(const QString &name) const
{
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        if (m_definitions[i].name == name)
            return m_paths[i];
    }
    // An unknown name gives an empty string, not an error.
    return {};
}

const RouteDefinition *RouteTable::initialRoute() const
{
    for (const RouteDefinition &d : m_definitions) {
        if (d.initial)
            return &d;
    }
    return nullptr;
}

// Makes the checked record for a route, or throws RouteError. Unknown names are refused first,
// then each argument of the table is taken, defaulted or refused. Both recordForPath and the
// helpers in Routes go through here, so every record they make has passed the same checks.
RouteRecord RouteTable::build(const QString &name, const QVariantMap &args) const
{
    const RouteDefinition *d = find(name);
    if (!d)
        throw RouteError("Unknown route: " + name.toStdString());
    // Without this check a misspelt optional argument would go unnoticed and its default would be
    // used. It also refuses any argument for a route that takes none, before the early return
    // below.
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        const bool known = std::any_of(d->args.begin(), d->args.end(),
                                       [&](const RouteArgSpec &s) { return s.name == it.key(); });
        if (!known)
            throw RouteError(name.toStdString() + " takes no argument " + it.key().toStdString());
    }
    // A route without arguments keeps a null args pointer, not an empty record; equality tells the
    // two apart.
    RouteRecord record{name, nullptr, {}};
    if (d->args.empty())
        return record;
    RouteArgs::Values values;
    // Walks the specs and not the passed map, which is sorted by name, so the values come out in
    // the table's order.
    for (const RouteArgSpec &spec : d->args) {
        if (!args.contains(spec.name)) {
            if (!spec.optional)
                throw RouteError(name.toStdString() + " needs the argument " + spec.name.toStdString());
            // The default goes in without fits or normalised, so the table must give it in its
            // final type, such as an int for an integer.
            values.emplace_back(spec.name, spec.defaultValue);
            continue;
        }
        // An argument passed as null counts as given: where the spec allows it, null is stored and
        // the default is not used.
        const QVariant value = args.value(spec.name);
        if (!fits(spec, value))
            throw RouteError(name.toStdString() + ": argument " + spec.name.toStdString() + " has the wrong kind");
        values.emplace_back(spec.name, normalised(spec, value));
    }
    // Shared and const, so copies of the record can point to the same arguments without one
    // changing them for another.
    record.args = std::make_shared<const RouteArgs>(name, std::move(values));
    return record;
}

// Opens a route by text: "/reset-password?code=ab%2Bc" is split at the first "?", the path finds
// the route, and its "code" argument becomes "ab+c". For other routes the query is kept but gives
// no arguments.
RouteRecord RouteTable::recordForPath(const QString &pathWithQuery) const
{
    const qsizetype q = pathWithQuery.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? pathWithQuery : pathWithQuery.left(q);
    const QUrlQuery query(q < 0 ? QString() : pathWithQuery.mid(q + 1));
    const RouteDefinition *d = findByPath(path);
    // A route whose page needs an argument record that only code can give is
    // refused like an unknown path: there is no page to show for it.
    if (!d || (d->requiresArgs() && !d->buildsArgsFromQuery()))
        throw RouteError("Can not navigate to " + pathWithQuery.toStdString());
    QVariantMap args;
    // Only a code that is present is passed on, so a path without one gets the table's default
    // instead of an error.
    if (d->buildsArgsFromQuery() && query.hasQueryItem(QStringLiteral("code")))
        args.insert(QStringLiteral("code"), query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded));
    RouteRecord record = build(d->name, args);
    // The whole query is kept, including items no argument is made from, so two paths that differ
    // only in their query give unequal records.
    record.query = query;
    return record;
}

// Lets a page's pop value through only in the kind its route declares. Everything else, including
// a value from an unknown route, becomes an invalid QVariant and never an error.
QVariant RouteTable::popValueFor(const QString &name, const QVariant &value) const
{
    const RouteDefinition *d = find(name);
    if (!d || !value.isValid() || value.isNull())
        return {};
    switch (d->popValue) {
    case RoutePopValue::none:
        return {};
    case RoutePopValue::integer: {
        // The conversion decides, not the type: the text "7" gives the integer 7, while "abc"
        // gives no value.
        bool ok = false;
        const int channel = value.toInt(&ok);
        return ok ? QVariant(channel) : QVariant();
    }
    case RoutePopValue::refreshMap:
        // Here the type must be a QVariantMap exactly, and the map is passed on unchanged.
        return value.metaType().id() == QMetaType::QVariantMap ? value : QVariant();
    }
    return {};
}

namespace Routes {
// Like the helpers below, builds from the application's table with typed parameters, so a wrong
// argument type mostly shows when compiling and not as a RouteError.
RouteRecord emailSent(const QString &subtitle)
{
    return RouteTable::application().build(EmailSentRoute, {{QStringLiteral("subtitle"), subtitle}});
}
RouteRecord resetPassword(std::optional<QString> code)
{
    QVariantMap args;
    // No code means the argument is left out, which build fills with its null default.
    if (code)
        args.insert(QStringLiteral("code"), *code);
    return RouteTable::application().build(ResetPasswordRoute, args);
}
RouteRecord remoteButtonAssociation(int buttonNumber, int channelNumber)
{
    return RouteTable::application().build(
        RemoteButtonAssociationRoute,
        {{QStringLiteral("buttonNumber"), buttonNumber}, {QStringLiteral("channelNumber"), channelNumber}});
}
RouteRecord controlBoardsEntriesDetail(int id)
{
    return RouteTable::application().build(ControlBoardsEntriesDetailRoute, {{QStringLiteral("id"), id}});
}
RouteRecord controlBoardsEntriesEdit(int id)
{
    return RouteTable::application().build(ControlBoardsEntriesEditRoute, {{QStringLiteral("id"), id}});
}
RouteRecord memoriesDetail(int id)
{
    return RouteTable::application().build(MemoriesDetailRoute, {{QStringLiteral("id"), id}});
}
RouteRecord memoriesEdit(int id)
{
    return RouteTable::application().build(MemoriesEditRoute, {{QStringLiteral("id"), id}});
}
RouteRecord firmwareList(ConnectionType connectionType, const QString &deviceId)
{
    // fromValue keeps the enum's own type in the QVariant, the form normalised would also bring a
    // name or an int to.
    return RouteTable::application().build(
        FirmwareListRoute,
        {{QStringLiteral("connectionType"), QVariant::fromValue(connectionType)}, {QStringLiteral("deviceId"), deviceId}});
}
RouteRecord memoryConfigurationOperationChoice(const QString &deviceId, ConnectionType connectionType, bool isConnected)
{
    return RouteTable::application().build(MemoryConfigurationOperationChoiceRoute,
                                           {{QStringLiteral("deviceId"), deviceId},
                                            {QStringLiteral("connectionType"), QVariant::fromValue(connectionType)},
                                            {QStringLiteral("isConnected"), isConnected}});
}
// For routes that can do without arguments; one with a required argument throws RouteError here.
RouteRecord plain(const QString &name)
{
    return RouteTable::application().build(name);
}
} // namespace Routes
