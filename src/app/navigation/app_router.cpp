// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/app_router.h"

#include "navigation/auth_notifier.h"
#include "navigation/busy_screens.h"
#include "navigation/deep_links.h"
#include "navigation/page_link.h"
#include "navigation/page_result.h"
#include "navigation/routing_log.h"
#include "core/utils/async.h"
#include "core/utils/error_utils.h"
#include "platform/deep_links/deep_link_source.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QJSValue>

Q_LOGGING_CATEGORY(lcRouter, "orvapp.router")

namespace {
const QString kModulePath = QStringLiteral(":/qt/qml/OrvApp/");

QString describe(const std::exception_ptr &error)
{
    return ErrorUtils::textOf(error, ErrorUtils::FailureText::report);
}

/// Calls `hook` ("activated" or "deactivated") on a page's machine that has
/// it. The kit's machines all do; the router, below the kit, knows a machine
/// only as a QObject.
void tell(QObject *machine, const char *hook)
{
    if (machine && machine->metaObject()->indexOfMethod(QByteArray(hook) + "()") >= 0)
        QMetaObject::invokeMethod(machine, hook);
}
} // namespace

AppRouter::AppRouter(std::shared_ptr<RouteGuard> guard, DeepLinkSource *links, QObject *parent)
    : QObject(parent)
    , m_table(&RouteTable::application())
    , m_guard(std::move(guard))
    , m_links(links)
{
    if (m_links)
        connect(m_links, &DeepLinkSource::linkReceived, this, &AppRouter::handleLink);
    // Queued: a busy page that is replaced by the next busy page of its
    // chain (a download by its upload) lets go before the next one holds;
    // held links open only if no screen is busy once that has settled.
    connect(
        &BusyScreens::instance(), &BusyScreens::busyChanged, this,
        [this](bool busy) {
            if (!busy)
                releaseHeldLinks();
        },
        Qt::QueuedConnection);
}

AppRouter::~AppRouter() = default;

void AppRouter::setReevaluationTrigger(AuthNotifier *trigger)
{
    if (trigger)
        connect(trigger, &AuthNotifier::notified, this, &AppRouter::reevaluateGuards);
}

void AppRouter::start()
{
    if (const RouteDefinition *initial = m_table->initialRoute())
        fireAndForget(push(m_table->build(initial->name)));
    if (m_links)
        m_links->activate();
}

void AppRouter::startBehindSplash(QCoro::Task<void> ready)
{
    replaceAll({m_table->build(Routes::SplashRoute)});
    fireAndForget(openInitialRouteAfter(std::move(ready)));
}

QCoro::Task<void> AppRouter::openInitialRouteAfter(QCoro::Task<void> ready)
{
    const QPointer<AppRouter> self(this);
    co_await std::move(ready);
    if (!self)
        co_return;
    // In the splash's place; links wait for it, as they wait for the initial
    // route's push in start().
    QList<RouteRecord> first;
    if (const RouteDefinition *initial = m_table->initialRoute())
        first.append(m_table->build(initial->name));
    replaceAll(first);
    if (m_links)
        m_links->activate();
}

QCoro::Task<QVariant> AppRouter::awaitCompletion(std::shared_ptr<PageResult> completion)
{
    if (!completion->isDone())
        co_await qCoro(completion.get(), &PageResult::completed);
    co_return completion->value();
}

QCoro::Task<QVariant> AppRouter::push(RouteRecord route)
{
    auto completion = std::make_shared<PageResult>();
    enqueue([this, route = std::move(route), completion] { return navigateOp(route, completion, Mode::push); });
    return awaitCompletion(completion);
}

QCoro::Task<QVariant> AppRouter::replace(RouteRecord route)
{
    auto completion = std::make_shared<PageResult>();
    enqueue([this, route = std::move(route), completion] { return navigateOp(route, completion, Mode::replaceTop); });
    return awaitCompletion(completion);
}

void AppRouter::replaceAll(QList<RouteRecord> routes)
{
    enqueue([this, routes = std::move(routes)] { return replaceAllOp(routes); });
}

void AppRouter::pop(const QVariant &value)
{
    enqueue([this, value]() -> QCoro::Task<void> {
        popOp(value);
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

void AppRouter::popUntil(const QString &name)
{
    enqueue([this, name]() -> QCoro::Task<void> {
        popUntilOp(name);
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

QCoro::Task<QVariant> AppRouter::pushPath(const QString &pathWithQuery)
{
    RouteRecord route = m_table->recordForPath(pathWithQuery); // throws at once when refused
    return push(std::move(route));
}

void AppRouter::pushSheet(const QUrl &page)
{
    enqueue([this, page]() -> QCoro::Task<void> {
        append(RouteRecord{}, nullptr).sheet = page;
        announce();
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

void AppRouter::reevaluateGuards()
{
    enqueue([this] { return reevaluateOp(); });
}

void AppRouter::enqueue(Op op)
{
    m_queue.push_back(std::move(op));
    if (!m_running)
        fireAndForget(drain());
}

QCoro::Task<void> AppRouter::drain()
{
    QPointer<AppRouter> self(this);
    m_running = true;
    while (!m_queue.empty()) {
        Op op = std::move(m_queue.front());
        m_queue.pop_front();
        try {
            co_await op();
        } catch (...) {
            qCWarning(lcRouter) << "Navigation failed:" << describe(std::current_exception());
        }
        if (!self)
            co_return;
    }
    m_running = false;
    Q_EMIT idleChanged();
}

QCoro::Task<GuardDecision> AppRouter::runGuard(const RouteRecord &route)
{
    const RouteDefinition *definition = m_table->find(route.name);
    if (!definition || !definition->guarded || !m_guard)
        co_return GuardDecision{};
    try {
        co_return co_await m_guard->check(route);
    } catch (...) {
        // The sign-in state could not be read: treat the user as signed out.
        qCWarning(lcRouter) << "Guard failed for" << route.name << describe(std::current_exception());
        co_return GuardDecision{m_table->build(Routes::WelcomeRoute)};
    }
}

QCoro::Task<void> AppRouter::navigateOp(RouteRecord route, std::shared_ptr<PageResult> completion, Mode mode,
                                         quint64 replacedId)
{
    QPointer<AppRouter> self(this);
    const GuardDecision decision = co_await runGuard(route);
    if (!self) {
        completion->complete({});
        co_return;
    }
    if (mode == Mode::replaceTop) {
        // The page on top now is the one replaced, also once a sign-in has
        // let the navigation through.
        mode = m_stack.empty() ? Mode::push : Mode::replacePage;
        replacedId = m_stack.empty() ? 0 : m_stack.back().id;
    }
    if (mode == Mode::replacePage && !contains(replacedId)) {
        // A late answer of a page that has gone meanwhile.
        qCDebug(lcRouter) << "The page that asked for" << route.name << "has gone";
        completion->complete({});
    } else if (decision.proceeds()) {
        place(route, completion, mode, replacedId);
    } else if (Held *waiting = heldLinkTo(route.name); waiting && mode == Mode::link) {
        // A link to a route a link already waits for: the waiting one takes
        // the newer arguments, no second redirect page goes up.
        waiting->route = route;
        completion->complete({});
    } else {
        // Held redirect: the redirect page goes on top, the navigation waits
        // for the guard to let it through.
        const quint64 redirectId = appendRedirect(*decision.redirect);
        m_held.push_back({route, completion, mode, redirectId, 0, replacedId});
        qCDebug(lcRouter) << route.name << "held behind" << decision.redirect->name;
    }
    announce();
}

QCoro::Task<void> AppRouter::replaceAllOp(QList<RouteRecord> routes)
{
    QPointer<AppRouter> self(this);
    for (auto &held : std::exchange(m_held, {})) {
        if (held.completion)
            held.completion->complete({});
    }
    while (!m_stack.empty()) {
        finish(m_stack.back(), {});
        m_stack.pop_back();
    }
    for (const RouteRecord &route : routes) {
        const GuardDecision decision = co_await runGuard(route);
        if (!self)
            co_return;
        if (decision.proceeds()) {
            appendPage(route, std::make_shared<PageResult>(), hasOnePage(route));
            continue;
        }
        // The rest of the list waits for nothing: the user has to sign in first.
        const quint64 redirectId = appendRedirect(*decision.redirect);
        m_held.push_back({route, std::make_shared<PageResult>(), Mode::push, redirectId, 0});
        break;
    }
    announce();
}

QCoro::Task<void> AppRouter::reevaluateOp()
{
    QPointer<AppRouter> self(this);
    bool changed = false;
    // Held navigations first.
    const std::vector<Held> held = m_held;
    for (const Held &h : held) {
        const GuardDecision decision = co_await runGuard(h.route);
        if (!self)
            co_return;
        auto it = std::find_if(m_held.begin(), m_held.end(),
                               [&](const Held &x) { return x.redirectId == h.redirectId && x.shownId == h.shownId; });
        if (it == m_held.end())
            continue;
        if (decision.proceeds()) {
            const Held released = *it;
            m_held.erase(it);
            removeEntry(released.redirectId);
            if (released.shownId == 0)
                place(released.route, released.completion, released.mode, released.replacedId);
            changed = true;
        } else if (!contains(it->redirectId)) {
            it->redirectId = appendRedirect(*decision.redirect);
            changed = true;
        }
    }
    // Then the shown pages, bottom up, to the first one the guard lets through.
    for (size_t i = 0; i < m_stack.size(); ++i) {
        const quint64 id = m_stack[i].id;
        const RouteRecord route = m_stack[i].route;
        const bool waiting = std::any_of(m_held.begin(), m_held.end(), [&](const Held &x) { return x.shownId == id; });
        if (waiting)
            break;
        const RouteDefinition *definition = m_table->find(route.name);
        if (!definition || !definition->guarded)
            continue; // unguarded pages and sheets
        const GuardDecision decision = co_await runGuard(route);
        if (!self)
            co_return;
        if (decision.proceeds() || !contains(id))
            break;
        const quint64 redirectId = appendRedirect(*decision.redirect);
        m_held.push_back({route, nullptr, Mode::push, redirectId, id});
        changed = true;
        break;
    }
    if (changed)
        announce();
}

void AppRouter::popOp(const QVariant &value)
{
    if (popTop(value))
        announce();
}

bool AppRouter::popTop(const QVariant &value)
{
    if (m_stack.size() <= 1) {
        qCDebug(lcRouter) << "Nothing to go back to";
        return false;
    }
    Entry &top = m_stack.back();
    const bool guardsShownPage
        = std::any_of(m_held.begin(), m_held.end(), [&](const Held &h) { return h.redirectId == top.id && h.shownId; });
    if (guardsShownPage) {
        // Going back here would show a guarded page to a signed-out user.
        qCDebug(lcRouter) << "The sign-in page stays until the user signs in";
        return false;
    }
    dropHeldFor(top.id);
    finish(top, value);
    m_stack.pop_back();
    return true;
}

void AppRouter::popUntilOp(const QString &name)
{
    // One change: the pages between are taken off without being shown.
    bool popped = false;
    while (m_stack.size() > 1 && (!m_stack.back().sheet.isEmpty() || m_stack.back().route.name != name)) {
        if (!popTop({}))
            break;
        popped = true;
    }
    if (popped)
        announce();
}

AppRouter::Entry &AppRouter::append(const RouteRecord &route, std::shared_ptr<PageResult> completion)
{
    m_stack.push_back({m_nextId++, route, std::move(completion)});
    return m_stack.back();
}

void AppRouter::place(const RouteRecord &route, std::shared_ptr<PageResult> completion, Mode mode, quint64 replacedId)
{
    const bool alone = mode == Mode::link || hasOnePage(route);
    if (mode != Mode::replacePage) {
        putPage(route, std::move(completion), alone);
        return;
    }
    const auto replaced = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry &e) { return e.id == replacedId; });
    if (replaced == m_stack.end()) {
        // Gone while a sign-in held the navigation.
        completion->complete({});
        return;
    }
    // The new page goes where the page that asked was, on top or under the
    // newer pages a link has put over it since.
    const auto at = size_t(replaced - m_stack.begin());
    Entry old = std::move(*replaced);
    m_stack.erase(replaced);
    dropHeldFor(old.id);
    putPage(route, std::move(completion), alone, at);
    finish(old, {});
}

bool AppRouter::standsFirst(const Entry &entry) const
{
    const RouteDefinition *definition = entry.sheet.isEmpty() ? m_table->find(entry.route.name) : nullptr;
    return definition && definition->standsFirst;
}

quint64 AppRouter::pageOf(const QObject *machine) const
{
    if (!machine)
        return 0;
    // A part of a page's machine (its record loader, list or editor) is a
    // direct child of that machine.
    for (const Entry &e : m_stack) {
        if (e.machine && (e.machine == machine || e.machine == machine->parent()))
            return e.id;
    }
    return 0;
}

bool AppRouter::hasOnePage(const RouteRecord &route) const
{
    const RouteDefinition *definition = m_table->find(route.name);
    return definition && definition->onePage;
}

quint64 AppRouter::putPage(const RouteRecord &route, std::shared_ptr<PageResult> completion, bool alone,
                           std::optional<size_t> at)
{
    const quint64 firstBefore = m_stack.empty() ? 0 : m_stack.front().id;
    const size_t index = at ? std::min(*at, m_stack.size()) : m_stack.size();
    const quint64 id = m_nextId++;
    m_stack.insert(m_stack.begin() + qsizetype(index), Entry{id, route, std::move(completion)});
    if (!alone)
        return id;
    // However many links come, and in whatever order, each route they open
    // has one page, and the stack has one sign-in page whatever leads to it
    // (a link, a guard, the page a confirmation link replaces itself with):
    // the older one leaves, wherever it is, and the new page takes its place
    // in the navigations held behind it.
    std::vector<Entry> gone;
    for (auto it = m_stack.begin(); it != m_stack.end();) {
        if (it->id == id || !it->sheet.isEmpty() || it->route.name != route.name) {
            ++it;
            continue;
        }
        gone.push_back(std::move(*it));
        it = m_stack.erase(it);
    }
    const auto replaced = [&gone](quint64 entryId) {
        return std::any_of(gone.begin(), gone.end(), [&](const Entry &e) { return e.id == entryId; });
    };
    for (Held &held : m_held) {
        if (replaced(held.redirectId))
            held.redirectId = id;
        if (replaced(held.shownId))
            held.shownId = id;
    }
    if (replaced(firstBefore)) {
        // The first page left: what was opened over it and cannot stand
        // first (a reset-password page, a page reached with back) would be
        // left without a way back or on. It leaves too, up to the first page
        // that can stand first, or the new page.
        while (m_stack.size() > 1 && m_stack.front().id != id && !standsFirst(m_stack.front())) {
            gone.push_back(std::move(m_stack.front()));
            m_stack.erase(m_stack.begin());
            dropHeldFor(gone.back().id);
        }
    }
    for (Entry &entry : gone)
        finish(entry, {});
    return id;
}

quint64 AppRouter::appendRedirect(const RouteRecord &redirect)
{
    // The user may be typing into it: a sign-in page already shown stays.
    if (hasOnePage(redirect) && !m_stack.empty() && m_stack.back().sheet.isEmpty()
        && m_stack.back().route.name == redirect.name)
        return m_stack.back().id;
    return appendPage(redirect, std::make_shared<PageResult>(), hasOnePage(redirect));
}

AppRouter::Held *AppRouter::heldLinkTo(const QString &routeName)
{
    const auto it = std::find_if(m_held.begin(), m_held.end(), [&](const Held &held) {
        return held.mode == Mode::link && held.shownId == 0 && held.route.name == routeName;
    });
    return it == m_held.end() ? nullptr : &*it;
}

void AppRouter::removeEntry(quint64 id)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry &e) { return e.id == id; });
    if (it == m_stack.end())
        return;
    Entry removed = *it;
    m_stack.erase(it);
    finish(removed, {});
}

void AppRouter::finish(Entry &entry, const QVariant &value)
{
    if (entry.completion)
        entry.completion->complete(m_table->popValueFor(entry.route.name, value));
}

void AppRouter::dropHeldFor(quint64 entryId)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->redirectId == entryId || it->shownId == entryId) {
            if (it->completion)
                it->completion->complete({});
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
}

bool AppRouter::contains(quint64 id) const
{
    return std::any_of(m_stack.begin(), m_stack.end(), [&](const Entry &e) { return e.id == id; });
}

QString AppRouter::currentName() const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (it->sheet.isEmpty())
            return it->route.name;
    }
    return {};
}

QStringList AppRouter::stackNames() const
{
    QStringList names;
    for (const Entry &e : m_stack)
        names << (e.sheet.isEmpty() ? e.route.name : QStringLiteral("sheet:") + e.sheet.fileName());
    return names;
}

QList<RouteRecord> AppRouter::stack() const
{
    QList<RouteRecord> routes;
    for (const Entry &e : m_stack) {
        if (e.sheet.isEmpty())
            routes << e.route;
    }
    return routes;
}

void AppRouter::handleLink(const QUrl &link)
{
    if (BusyScreens::instance().isBusy()) {
        // A running transfer or write-back must not be cut by a link. The
        // last one that comes, the person's latest click, opens when the
        // screen is done; the earlier ones would only open pages under it.
        const QString masked = DeepLinks::maskedForLog(link);
        qCInfo(lcRouter).noquote() << "Link held while a screen is busy:" << masked;
        if (m_heldLink)
            qCInfo(lcRouter).noquote() << "The link held before is dropped:" << DeepLinks::maskedForLog(*m_heldLink);
        m_heldLink = link;
        Q_EMIT linkHeld(masked);
        return;
    }
    openLink(link);
}

void AppRouter::releaseHeldLinks()
{
    if (m_heldLink && !BusyScreens::instance().isBusy())
        openLink(*std::exchange(m_heldLink, std::nullopt));
}

void AppRouter::openLink(const QUrl &link)
{
    const QString masked = DeepLinks::maskedForLog(link);
    const DeepLinks::Conversion conversion = DeepLinks::toRouterPath(link);
    if (!conversion.path) {
        qCCritical(lcRouter).noquote() << "Failed to handle deep link:" << masked << conversion.refusal;
        Q_EMIT linkRefused(masked);
        return;
    }
    try {
        RouteRecord route = m_table->recordForPath(*conversion.path); // throws at once when refused
        auto completion = std::make_shared<PageResult>();
        enqueue([this, route = std::move(route), completion] { return navigateOp(route, completion, Mode::link); });
    } catch (const RouteError &) {
        // The router's own message carries the query: log the masked path.
        qCCritical(lcRouter).noquote() << "Failed to handle deep link:" << masked
                                       << "Can not navigate to" << DeepLinks::maskedPath(*conversion.path);
        Q_EMIT linkRefused(masked);
    }
}

void AppRouter::navigate(const QString &name, const QVariantMap &args)
{
    try {
        fireAndForget(push(m_table->build(name, args)));
    } catch (const RouteError &e) {
        qCWarning(lcRouter) << "Refused navigation:" << e.what();
    }
}

void AppRouter::navigateForResult(const QString &name, const QVariantMap &args,
                                  std::function<void(const QVariant &)> done)
{
    try {
        auto task = push(m_table->build(name, args));
        fireAndForget([](QCoro::Task<QVariant> t, std::function<void(const QVariant &)> then) -> QCoro::Task<void> {
            const QVariant value = co_await std::move(t);
            then(value);
        }(std::move(task), std::move(done)));
    } catch (const RouteError &e) {
        qCWarning(lcRouter) << "Refused navigation:" << e.what();
    }
}

void AppRouter::back(const QVariant &value)
{
    if (BusyScreens::instance().isBusy()) {
        qCInfo(lcRouter) << "Back refused: a screen is busy";
        return;
    }
    // A value from QML arrives as a script value ({"refresh": true} as an
    // object): hand on its plain form, which the pop values are checked against.
    pop(value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
}

void AppRouter::replaceWith(const QString &name, const QVariantMap &args)
{
    try {
        fireAndForget(replace(m_table->build(name, args)));
    } catch (const RouteError &e) {
        qCWarning(lcRouter) << "Refused navigation:" << e.what();
    }
}

void AppRouter::replacePage(QObject *machine, const QString &name, const QVariantMap &args)
{
    const quint64 page = pageOf(machine);
    if (!page) {
        qCDebug(lcRouter) << "A page that has gone asked for" << name;
        return;
    }
    try {
        RouteRecord route = m_table->build(name, args);
        auto completion = std::make_shared<PageResult>();
        enqueue([this, route = std::move(route), completion, page] {
            return navigateOp(route, completion, Mode::replacePage, page);
        });
    } catch (const RouteError &e) {
        qCWarning(lcRouter) << "Refused navigation:" << e.what();
    }
}

void AppRouter::replaceAllWith(const QVariantList &routes)
{
    QList<RouteRecord> records;
    try {
        for (const QVariant &item : routes) {
            const QVariantMap map = item.toMap();
            records << m_table->build(map.value(QStringLiteral("name")).toString(),
                                      map.value(QStringLiteral("args")).toMap());
        }
    } catch (const RouteError &e) {
        qCWarning(lcRouter) << "Refused navigation:" << e.what();
        return;
    }
    replaceAll(records);
}

QUrl AppRouter::pageUrl(const QString &routeName)
{
    QString screen = routeName;
    if (screen.endsWith(QLatin1String("Route")))
        screen.chop(5);
    screen += QStringLiteral("Screen.qml");
    if (QFile::exists(kModulePath + screen))
        return QUrl(QStringLiteral("qrc") + kModulePath + screen);
    return {};
}

void AppRouter::attach(const QString &pageId, QObject *machine)
{
    const quint64 id = pageId.toULongLong();
    const auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry &e) { return e.id == id; });
    if (it == m_stack.end() || !machine)
        return;
    it->machine = machine;
    PageLink::ensure(this, machine);
    if (id == m_shownId && !m_shownMachine) {
        m_shownMachine = machine;
        tell(machine, "activated");
    }
}

void AppRouter::announce()
{
    updateShown();
    Q_EMIT stackChanged();
}

void AppRouter::updateShown()
{
    const quint64 top = m_stack.empty() ? 0 : m_stack.back().id;
    if (top == m_shownId)
        return;
    const QPointer<QObject> hidden = std::exchange(m_shownMachine, m_stack.empty() ? nullptr : m_stack.back().machine);
    m_shownId = top;
    if (hidden)
        tell(hidden, "deactivated");
    // A machine may navigate from its hook: the next change tells again.
    if (m_shownMachine && m_shownId == top)
        tell(m_shownMachine, "activated");
}

QVariantList AppRouter::pages() const
{
    QVariantList list;
    for (const Entry &e : m_stack) {
        const QUrl url = e.sheet.isEmpty() ? pageUrl(e.route.name) : e.sheet;
        QVariantMap properties;
        if (url.isEmpty())
            qCWarning(lcRouter) << "No page for" << e.route.name;
        if (!e.sheet.isEmpty()) {
            // A sheet takes no properties.
        } else if (e.route.args) {
            properties = e.route.args->toMap();
        }
        list << QVariantMap{{QStringLiteral("id"), QString::number(e.id)},
                            {QStringLiteral("name"), e.sheet.isEmpty() ? e.route.name : QString()},
                            {QStringLiteral("url"), url},
                            {QStringLiteral("properties"), properties}};
    }
    return list;
}
