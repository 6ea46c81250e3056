// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "navigation/auth_guard.h"
#include "navigation/route_table.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class AuthNotifier;
class PageResult;
class DeepLinkSource;

/// The application's single router: owns the route table and the page stack
/// (the window's PageStack only mirrors it), runs the guard of every guarded route,
/// holds a navigation behind its redirect until the guard lets it through,
/// re-runs the guards when told to, and opens links from outside by path.
///
/// Navigations run one after another in the order they were asked for, so
/// the stack changes atomically even while a guard waits. A push's task
/// completes with the value the route was popped with (only the routes that
/// hand one back pass it on), or with nothing when the page goes otherwise.
///
/// Pages learn their life from here: once the window has made a page it
/// attaches the page's machine, whose navigation signals are then connected
/// (PageLink), and the router calls the machine's activated() when its page
/// becomes the top of the stack (pushed, or uncovered) and deactivated()
/// when it is covered (a page or sheet on top) or leaves the stack.
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router is created by the application")
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY stackChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)
    Q_PROPERTY(QStringList stackNames READ stackNames NOTIFY stackChanged)
    Q_PROPERTY(bool idle READ isIdle NOTIFY idleChanged)

public:
    /// `guard` runs for every guarded route; `links` may be null (no links).
    AppRouter(std::shared_ptr<RouteGuard> guard, DeepLinkSource *links, QObject *parent = nullptr);
    ~AppRouter() override;

    [[nodiscard]] const RouteTable &table() const { return *m_table; }

    /// Re-run the guards on every notification of `trigger`.
    void setReevaluationTrigger(AuthNotifier *trigger);

    /// Opens the initial route, then starts taking links.
    void start();
    /// Shows the splash page until `ready` completes, then opens the initial
    /// route in its place, then starts taking links.
    void startBehindSplash(QCoro::Task<void> ready);

    QCoro::Task<QVariant> push(RouteRecord route);
    /// Replaces the top page; the replaced page's push completes with nothing.
    QCoro::Task<QVariant> replace(RouteRecord route);
    /// Replaces the whole stack; held navigations are dropped.
    void replaceAll(QList<RouteRecord> routes);
    void pop(const QVariant &value = {});
    /// Pops until a route of that name is on top (or one page is left).
    void popUntil(const QString &name);
    /// Opens a path ("/reset-password?code=abc"). Throws RouteError at once
    /// ("Can not navigate to <path>") when no route can be opened by it.
    QCoro::Task<QVariant> pushPath(const QString &pathWithQuery);
    /// Puts a sheet (a page that is not a route, such as the navigation
    /// menu) on the stack. Sheets count for going back but are skipped by
    /// currentName.
    void pushSheet(const QUrl &page);
    /// Runs the guards again: held navigations first, then the shown routes
    /// from the bottom up to the first one the guard lets through.
    void reevaluateGuards();

    [[nodiscard]] int depth() const { return int(m_stack.size()); }
    /// Route name of the top page, skipping sheets.
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] bool canPop() const { return m_stack.size() > 1; }
    /// Route names bottom first; a sheet shows as "sheet:<file name>".
    [[nodiscard]] QStringList stackNames() const;
    [[nodiscard]] QList<RouteRecord> stack() const;
    [[nodiscard]] bool isIdle() const { return !m_running && m_queue.empty(); }
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    /// 0 or 1: of the links that arrive while a screen is busy only the
    /// last is kept, and opened when none is.
    [[nodiscard]] int heldLinkCount() const { return m_heldLink ? 1 : 0; }

    // By name (page machines, through their PageLink; tests): no exception
    // leaves, a refused navigation is logged.
    void navigate(const QString &name, const QVariantMap &args = {});
    /// Pushes and calls `done` with the popped value.
    void navigateForResult(const QString &name, const QVariantMap &args, std::function<void(const QVariant &)> done);
    void replaceWith(const QString &name, const QVariantMap &args = {});
    /// The page whose machine is `machine` (or whose machine owns that part)
    /// puts `name` in its own place, wherever it is in the stack: a late
    /// answer of a covered page does not replace the newer page on top, and
    /// that of a page gone already does nothing.
    void replacePage(QObject *machine, const QString &name, const QVariantMap &args = {});
    /// `routes`: a list of {name, args} objects.
    void replaceAllWith(const QVariantList &routes);
    /// The user's back (back control, menu close): refused while a screen is
    /// busy (see BusyScreens). Code that must leave calls pop().
    void back(const QVariant &value = {});

    // The window's side: it mirrors the stack and tells which machine each
    // page it made has.
    /// The pages for the view, bottom first: {id, name, url, properties}.
    Q_INVOKABLE QVariantList pages() const;
    /// The page `pageId` (an id of pages()) was made with `machine` (may be
    /// null: a page without one). Its navigation is connected, and it hears
    /// activated() at once when its page is the top one.
    Q_INVOKABLE void attach(const QString &pageId, QObject *machine);
    /// The QML page shown for a route ("<Name without Route>Screen.qml" of
    /// the module); empty for a route without one (every route of the
    /// application's table has its page: the screen table test checks it).
    static QUrl pageUrl(const QString &routeName);

Q_SIGNALS:
    void stackChanged();
    void idleChanged();
    /// A link was refused (logged as well); for tests and diagnostics.
    void linkRefused(const QString &maskedLink);
    /// A link arrived while a screen was busy; it opens when none is, unless
    /// another one arrives before.
    void linkHeld(const QString &maskedLink);

private:
    struct Entry {
        quint64 id = 0;
        RouteRecord route;
        std::shared_ptr<PageResult> completion;
        QUrl sheet; // set for a sheet, which is no route
        QPointer<QObject> machine; // the page's, once the window has made it
    };
    /// `link`: a push that first removes every page of the same route,
    /// wherever it is in the stack, so that however many links come each
    /// route they open has one page (putPage). `replacePage`: the new page
    /// takes the place of one page (`replacedId`); `replaceTop` names the
    /// page on top when the navigation runs.
    enum class Mode { push, replaceTop, replacePage, link };
    struct Held {
        RouteRecord route;
        std::shared_ptr<PageResult> completion;
        Mode mode = Mode::push;
        quint64 redirectId = 0;
        quint64 shownId = 0; // a shown page whose guard now redirects; 0 for a held navigation
        quint64 replacedId = 0; // the page a replacePage navigation takes the place of
    };
    using Op = std::function<QCoro::Task<void>()>;

    void enqueue(Op op);
    QCoro::Task<void> openInitialRouteAfter(QCoro::Task<void> ready);
    QCoro::Task<void> drain();
    QCoro::Task<GuardDecision> runGuard(const RouteRecord &route);
    QCoro::Task<void> navigateOp(RouteRecord route, std::shared_ptr<PageResult> completion, Mode mode,
                                 quint64 replacedId = 0);
    QCoro::Task<void> replaceAllOp(QList<RouteRecord> routes);
    QCoro::Task<void> reevaluateOp();
    void popOp(const QVariant &value);
    /// Takes the top page off (not the last one, nor a sign-in page that
    /// guards a shown page); false when it stays.
    bool popTop(const QVariant &value);
    void popUntilOp(const QString &name);
    static QCoro::Task<QVariant> awaitCompletion(std::shared_ptr<PageResult> completion);

    Entry &append(const RouteRecord &route, std::shared_ptr<PageResult> completion);
    void place(const RouteRecord &route, std::shared_ptr<PageResult> completion, Mode mode, quint64 replacedId);
    /// Puts a page of `route` on top, or at `at` (an index of the stack);
    /// with `alone`, the route's older pages leave, wherever they are, and
    /// the new page takes their place in the navigations held behind them.
    /// When the stack's first page leaves so, the pages under the new one
    /// that cannot stand first leave too, from the bottom up. Returns the new
    /// page's id.
    quint64 putPage(const RouteRecord &route, std::shared_ptr<PageResult> completion, bool alone,
                    std::optional<size_t> at = std::nullopt);
    quint64 appendPage(const RouteRecord &route, std::shared_ptr<PageResult> completion, bool alone)
    {
        return putPage(route, std::move(completion), alone);
    }
    /// The sign-in page a guard redirects to, on top: the one already on top
    /// when it is that page, else a new one (appendPage). Returns its id.
    quint64 appendRedirect(const RouteRecord &redirect);
    /// Whether the stack keeps one page of `route` at most.
    [[nodiscard]] bool hasOnePage(const RouteRecord &route) const;
    /// Whether the page of `entry` may be the stack's first page.
    [[nodiscard]] bool standsFirst(const Entry &entry) const;
    /// The id of the page whose machine is `machine` or owns it; 0: none.
    [[nodiscard]] quint64 pageOf(const QObject *machine) const;
    /// The navigation of a link to `routeName` waiting behind the guard.
    Held *heldLinkTo(const QString &routeName);
    void removeEntry(quint64 id);
    void finish(Entry &entry, const QVariant &value);
    void dropHeldFor(quint64 entryId);
    [[nodiscard]] bool contains(quint64 id) const;
    void handleLink(const QUrl &link);
    void openLink(const QUrl &link);
    void releaseHeldLinks();
    /// The stack changed: the shown page's machine is told, then the view.
    void announce();
    /// Tells the machine of the page that was on top that it is hidden and
    /// the one now on top that it is shown.
    void updateShown();

    const RouteTable *m_table;
    std::shared_ptr<RouteGuard> m_guard;
    QPointer<DeepLinkSource> m_links;
    std::vector<Entry> m_stack;
    std::vector<Held> m_held;
    std::deque<Op> m_queue;
    /// The last link that arrived while a screen was busy.
    std::optional<QUrl> m_heldLink;
    bool m_running = false;
    quint64 m_nextId = 1;
    /// The top page's id and the machine told it is shown (0 / null: none).
    quint64 m_shownId = 0;
    QPointer<QObject> m_shownMachine;
};
