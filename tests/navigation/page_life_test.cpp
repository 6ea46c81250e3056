// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/page_machine.h"
#include "navigation/app_router.h"
#include "support/test_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace Routes;

/// A page's machine that writes down what the router tells it.
class Probe : public PageMachine {
public:
    Probe(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void activated() override { m_log << m_name + " shown"; }
    void deactivated() override { m_log << m_name + " hidden"; }
    void returned(const QVariant &value) override { m_log << m_name + " got " + value.toString(); }

private:
    QString m_name;
    QStringList &m_log;
};

/// The router with one Probe per route name, attached to its page as the
/// window does once it has made the page (the top one, after each change).
class PageLifeTest : public ::testing::Test {
protected:
    Probe &probe(const QString &route)
    {
        auto &made = probes[route];
        if (!made)
            made = std::make_unique<Probe>(QString(route).remove(QStringLiteral("Route")), log);
        return *made;
    }
    /// Lets the navigations run, then attaches the top page's machine.
    void settle()
    {
        router.settle();
        TestEnv::drainEvents(); // page results arrive queued
        const QVariantMap top = router.router.pages().last().toMap();
        if (!top.value("name").toString().isEmpty())
            router.router.attach(top.value("id").toString(), &probe(top.value("name").toString()));
    }
    void open(const QString &route)
    {
        router.router.navigate(route);
        settle();
    }

    TestRouter router;
    QStringList log;
    std::map<QString, std::unique_ptr<Probe>> probes;
};

// Shown: the page became the top of the stack (pushed, or uncovered); hidden:
// covered by a page or a sheet, or taken off. Pages below the top hear nothing.
TEST_F(PageLifeTest, TheTopPagesMachineIsToldWhenItIsShownAndHidden)
{
    struct Case {
        const char *name;
        QStringList opened;
        std::function<void(AppRouter &)> change;
        QStringList told;
    };
    const Case cases[] = {
        {"push", {HomeRoute, SettingsRoute}, {}, {"Home shown", "Home hidden", "Settings shown"}},
        {"pop", {HomeRoute, SettingsRoute}, [](AppRouter &r) { r.pop(); }, {"Settings hidden", "Home shown"}},
        {"replace", {HomeRoute, SettingsRoute}, [](AppRouter &r) { r.replaceWith(LocaleRoute); },
         {"Settings hidden", "Locale shown"}},
        {"popUntil", {HomeRoute, SettingsRoute, LocaleRoute}, [](AppRouter &r) { r.popUntil(HomeRoute); },
         {"Locale hidden", "Home shown"}},
        {"replaceAll", {HomeRoute, SettingsRoute}, [](AppRouter &r) { r.replaceAllWith({QVariantMap{{"name", LocaleRoute}}}); },
         {"Settings hidden", "Locale shown"}},
        {"a pop that is refused", {HomeRoute}, [](AppRouter &r) { r.pop(); }, {}},
        {"a sheet on top", {HomeRoute}, [](AppRouter &r) { r.pushSheet(QUrl("qrc:/qt/qml/OrvApp/CustomMenu.qml")); },
         {"Home hidden"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        router.router.replaceAll({});
        router.settle();
        probes.clear();
        log.clear();
        for (const QString &route : c.opened)
            open(route);
        if (c.change) {
            log.clear();
            c.change(router.router);
            settle();
        }
        EXPECT_EQ(log.join(", ").toStdString(), c.told.join(", ").toStdString());
        log.clear();
    }

    // The sheet (the last case's) closes: the page under it is shown again.
    router.router.pop();
    settle();
    EXPECT_EQ(log.join(", ").toStdString(), "Home shown");
}

// A machine's navigation is connected once, by the router, however often its
// page is attached; what the pushed page is popped with comes back to it.
TEST_F(PageLifeTest, TheRouterCarriesAMachinesNavigationOnceAndItsResult)
{
    open(HomeRoute);
    Probe &home = probe(HomeRoute);
    const QString homeId = router.router.pages().last().toMap().value("id").toString();
    router.router.attach(homeId, &home);
    log.clear();

    Q_EMIT home.navigateForResult(RemoteButtonAssociationRoute, {{"buttonNumber", 1}, {"channelNumber", 2}});
    settle();
    EXPECT_EQ(router.router.stackNames(), (QStringList{"HomeRoute", "RemoteButtonAssociationRoute"}));
    router.router.pop(3);
    settle();
    EXPECT_EQ(log.join(", ").toStdString(),
              "Home hidden, RemoteButtonAssociation shown, RemoteButtonAssociation hidden, Home shown, Home got 3");

    Q_EMIT home.replace(SettingsRoute, {});
    settle();
    EXPECT_EQ(router.router.stackNames(), QStringList{"SettingsRoute"});
    Q_EMIT probe(SettingsRoute).replaceAll({QVariantMap{{"name", HomeRoute}}, QVariantMap{{"name", LocaleRoute}}});
    settle();
    EXPECT_EQ(router.router.stackNames(), (QStringList{"HomeRoute", "LocaleRoute"}));
    Q_EMIT probe(LocaleRoute).back();
    settle();
    EXPECT_EQ(router.router.stackNames(), QStringList{"HomeRoute"});
}

} // namespace
