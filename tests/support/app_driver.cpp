// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/app_driver.h"

#include "platform/bluetooth/qt/qt_ble_central.h"

#include <memory>

#include "app/app.h"
#include "app/app_startup.h"
#include "core/utils/async.h"
#include "app/app_config.h"
#include "core/config/env.h"
#include "core/localization/translator.h"
#include "kit/custom_toast.h"
#include "navigation/app_router.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/notifications/recording_local_notifications.h"
#include "platform/secure_storage/secure_store.h"
#include "services/auth_service.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <QSettings>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

// The warnings of the driver alive now (one at a time).
QStringList *g_warnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

bool isQmlMessage(const QMessageLogContext &context, const QString &message)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") || message.contains(QLatin1String(".qml:"));
}

void collectQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, message))
        g_warnings->append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QQuickItem *findIn(QQuickItem *item, const QString &objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findIn(child, objectName))
            return found;
    }
    return nullptr;
}

void collectTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            out << text;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, out);
}

/// Scrolls every Flickable around `item` so that the item is in view, as a
/// person scrolls to a control before using it.
void scrollIntoView(QQuickItem *item)
{
    // Positioners and layouts place what changed since the last frame only
    // when they are polished: place everything around the item first.
    QList<QQuickItem *> chain;
    for (QQuickItem *p = item; p; p = p->parentItem())
        chain.prepend(p);
    for (QQuickItem *p : chain)
        p->ensurePolished();
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        const QRectF inFlickable = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
        const qreal contentY = p->property("contentY").toReal();
        qreal target = contentY;
        if (inFlickable.bottom() > p->height())
            target = contentY + inFlickable.bottom() - p->height();
        if (inFlickable.top() < 0)
            target = contentY + inFlickable.top();
        if (target != contentY)
            p->setProperty("contentY", target);
    }
}

/// Lays out the positioners and layouts around `item` now, from the window
/// down, as the next frame would: a page that was rebuilt while hidden (a
/// language switch under another page) has its rows placed before the
/// click lands, as a person would only click after seeing them.
void polishAround(QQuickItem *item)
{
    QList<QQuickItem *> chain;
    for (QQuickItem *p = item; p; p = p->parentItem())
        chain.prepend(p);
    for (QQuickItem *p : chain)
        p->ensurePolished();
}

QString kindName(int kind)
{
    switch (kind) {
    case CustomToast::Error: return QStringLiteral("error");
    case CustomToast::Success: return QStringLiteral("success");
    case CustomToast::Info: return QStringLiteral("info");
    case CustomToast::Warning: return QStringLiteral("warning");
    }
    return QStringLiteral("?");
}

} // namespace

AppDriver::AppDriver(SandboxWorld &world)
    : AppDriver(world, Options{})
{
}

AppDriver::BleCentralProvider AppDriver::realBleCentral()
{
    return [] { return std::make_shared<QtBleCentral>(); };
}

AppDriver::AppDriver(SandboxWorld &world, Options options)
    : m_world(world)
    , m_options(std::move(options))
    , m_container(std::make_unique<ScopedServiceContainer>())
    , m_connectivity(std::make_shared<FakeConnectivityChecker>())
{
    g_warnings = m_warnings.get();
    g_previousHandler = qInstallMessageHandler(collectQmlWarnings);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        && QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    isolateFolders();

    // The world in the container; start-up registers the platform's own
    // only for what is not there.
    ServiceContainer &c = container();
    // The backend of the world as the application's BASE_URL.
    c.registerSingleton<Env>(std::make_unique<Env>(QHash<QString, QString>{{QStringLiteral("BASE_URL"), m_world.backend.baseUrl()}}));
    if (m_options.bleCentral)
        c.registerLazySingleton<BleCentral>(m_options.bleCentral);
    else
        c.registerShared<BleCentral>(m_world.central);
    std::shared_ptr<InMemorySecureStore> store = m_options.secureStore;
    if (!store)
        store = std::make_shared<InMemorySecureStore>();
    m_store = store.get();
    c.registerShared<SecureStore>(std::move(store));
    c.registerShared<ConnectivityChecker>(m_connectivity);
    c.registerSingleton<LocalNotifications>(std::make_unique<RecordingLocalNotifications>());
    if (m_options.links) {
        c.registerSingleton<DeepLinkSource>(std::move(m_options.links));
    } else {
        auto links = std::make_unique<FakeDeepLinkSource>();
        m_links = links.get();
        c.registerSingleton<DeepLinkSource>(std::move(links));
    }
    CustomToast::instance().clear();
    if (m_options.holdToasts)
        c.registerSingleton(std::make_unique<ToastClock>(ToastClock{m_toastClock}));
}

AppDriver::~AppDriver()
{
    // The window and its pages first (the screens' machines go with them),
    // then the root object, then the services.
    m_engine.reset();
    TestEnv::drainEvents();
    m_app.reset();
    TestEnv::drainEvents();
    CustomToast::instance().clear();
    m_container.reset();

    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_warnings = nullptr;
}

void AppDriver::isolateFolders()
{
    // Database, translation cache, preferences and crash reports of this run only.
    const QByteArray home = this->home().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_DOCUMENTS_DIR", home + "/documents");
    // QSettings reads the configuration folder once per process: the
    // preferences (the language, the start's hint) are the profile's too.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromUtf8(home + "/config"));
}

bool AppDriver::start()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [warnings = m_warnings](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings->append(e.toString());
    });
    m_engine->setInitialProperties({{QStringLiteral("transitions"), m_options.transitions},
                                    {QStringLiteral("width"), m_options.size.width()},
                                    {QStringLiteral("height"), m_options.size.height()}});
    // Not TestEnv::run: a start-up that waits for something that never comes
    // (a keychain that holds its answer) fails here instead of hanging.
    auto ended = std::make_shared<bool>(false);
    fireAndForget([](QQmlApplicationEngine &engine, std::unique_ptr<App> &app, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        co_await AppStartup::run(engine, app);
        *ended = true;
    }(*m_engine, m_app, ended));
    if (!waitUntil([&ended] { return *ended; }))
        return false;
    if (!m_app || m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window || m_window->objectName() != QLatin1String("mainWindow"))
        return false;
    m_window->requestActivate();
    if (!QTest::qWaitForWindowExposed(m_window))
        return false;
    // Texts in the language of this machine before anything is looked at.
    waitUntil([] { return Translator::instance().ready(); });
    return true;
}

App &AppDriver::app() const
{
    return *m_app;
}

AppRouter &AppDriver::router() const
{
    return *m_app->router();
}

InMemorySecureStore &AppDriver::secureStore() const
{
    return *m_store;
}

QString AppDriver::home() const
{
    return m_options.home.isEmpty() ? m_home.path() : m_options.home;
}

bool AppDriver::signIn(const QString &email, const QString &password)
{
    try {
        TestEnv::run(service<AuthService>().login({email, password}));
        return true;
    } catch (const std::exception &e) {
        qWarning("AppDriver: sign-in failed: %s", e.what());
        return false;
    }
}

void AppDriver::sendLink(const QString &link)
{
    if (m_links)
        m_links->send(QUrl(link));
}

void AppDriver::go(const QString &routeName, const QVariantMap &args)
{
    router().navigate(routeName, args);
}

bool AppDriver::viewShowsRouter() const
{
    if (!m_window || !m_app)
        return false;
    QStringList routerIds;
    for (const QVariant &p : router().pages())
        routerIds << p.toMap().value(QStringLiteral("id")).toString();
    QStringList shownIds;
    for (const QVariant &id : m_window->property("shownIds").toList())
        shownIds << id.toString();
    auto *stack = m_window->findChild<QQuickItem *>(QStringLiteral("routerStack"));
    return routerIds == shownIds && stack && !stack->property("busy").toBool();
}

bool AppDriver::waitForRoute(const QString &routeName, Duration timeout)
{
    return waitUntil([&] { return router().isIdle() && router().currentName() == routeName && viewShowsRouter(); },
                     timeout);
}

bool AppDriver::waitForStack(const QStringList &routeNames, Duration timeout)
{
    return waitUntil([&] { return router().isIdle() && router().stackNames() == routeNames && viewShowsRouter(); },
                     timeout);
}

QString AppDriver::currentRoute() const
{
    return m_app ? router().currentName() : QString();
}

QStringList AppDriver::stackNames() const
{
    return m_app ? router().stackNames() : QStringList();
}

QQuickItem *AppDriver::page() const
{
    if (!m_window)
        return nullptr;
    auto *stack = m_window->findChild<QQuickItem *>(QStringLiteral("routerStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QQuickItem *AppDriver::find(const QString &objectName) const
{
    if (QQuickItem *found = findIn(page(), objectName))
        return found;
    if (!m_window)
        return nullptr;
    QQuickItem *top = m_window->contentItem();
    while (top && top->parentItem())
        top = top->parentItem();
    return findIn(top, objectName);
}

QString AppDriver::rowWhere(const QString &prefix, const char *property, const QVariant &value) const
{
    std::function<QString(QQuickItem *)> search = [&](QQuickItem *item) -> QString {
        if (!item || !item->isVisible())
            return {};
        if (item->objectName().startsWith(prefix) && item->property(property) == value)
            return item->objectName();
        for (QQuickItem *child : item->childItems()) {
            if (const QString found = search(child); !found.isEmpty())
                return found;
        }
        return {};
    };
    return search(page());
}

bool AppDriver::waitForItem(const QString &objectName, Duration timeout)
{
    return waitUntil([&] { return find(objectName) != nullptr; }, timeout);
}

bool AppDriver::type(const QString &objectName, const QString &text)
{
    waitForItem(objectName);
    QQuickItem *item = find(objectName);
    if (!item)
        return false;
    // A CustomTextField exposes its text input as `input`.
    if (auto *input = item->property("input").value<QQuickItem *>())
        item = input;
    scrollIntoView(item);
    item->forceActiveFocus(Qt::MouseFocusReason);
    if (!item->hasActiveFocus())
        return false;
    item->setProperty("text", QString());
    // The field may go with what the text does (a PIN sheet closes on the right code).
    const QPointer<QQuickItem> field(item);
    for (const QChar c : text) {
        if (!field)
            return false;
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
    // Every key reached the field: one that went with the last key took it.
    return !field || field->property("text").toString() == text;
}

bool AppDriver::click(const QString &objectName)
{
    waitForItem(objectName);
    QQuickItem *item = find(objectName);
    if (!item || !m_window)
        return false;
    // Positioners place their children when the window polishes: a page
    // made a moment ago may not be laid out yet.
    settleLayout();
    polishAround(item);
    scrollIntoView(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    QCoreApplication::processEvents();
    return true;
}

void AppDriver::settleLayout() const
{
    if (!m_window)
        return;
    // Shared: a frame queued before the wait gave up may still arrive after
    // this function has returned.
    auto drawn = std::make_shared<bool>(false);
    const QMetaObject::Connection c =
        QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [drawn] { *drawn = true; }, Qt::QueuedConnection);
    m_window->update();
    waitUntil([&] { return *drawn; }, std::chrono::seconds(10));
    QObject::disconnect(c);
}

void AppDriver::settle()
{
    TestEnv::drainEvents();
    if (m_app)
        waitUntil([&] { return router().isIdle() && viewShowsRouter(); });
    settleLayout();
    TestEnv::drainEvents();
}

void AppDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!m_window)
        return;
    QTest::keyClick(m_window, key, modifiers);
    QCoreApplication::processEvents();
}

QString AppDriver::focusedControl() const
{
    if (!m_window)
        return {};
    // Controls are named "<page>.<control>"; their inner parts (the text
    // input, the tap area) have plain names.
    for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().contains(QLatin1Char('.')))
            return item->objectName();
    }
    return {};
}

void AppDriver::leaveField()
{
    if (!m_window)
        return;
    if (auto *sink = m_window->findChild<QQuickItem *>(QStringLiteral("focusSink")))
        sink->forceActiveFocus();
    QCoreApplication::processEvents();
}

QString AppDriver::fieldError(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    return item ? item->property("errorText").toString() : QString();
}

QStringList AppDriver::visibleTexts() const
{
    QStringList out;
    collectTexts(page(), out);
    return out;
}

QStringList AppDriver::toastMessages() const
{
    QStringList out;
    for (const CustomToast::Toast &t : CustomToast::instance().toasts())
        out << t.message;
    return out;
}

QStringList AppDriver::toasts() const
{
    QStringList out;
    for (const CustomToast::Toast &t : CustomToast::instance().toasts())
        out << kindName(t.kind) + QStringLiteral(": ") + t.message;
    return out;
}

bool AppDriver::waitForToast(const QString &message, Duration timeout)
{
    return waitUntil([&] { return toastMessages().contains(message); }, timeout);
}

void AppDriver::dismissToasts()
{
    const QList<CustomToast::Toast> shown = CustomToast::instance().toasts();
    for (const CustomToast::Toast &t : shown)
        CustomToast::instance().dismiss(t.id);
    QCoreApplication::processEvents();
}

QStringList AppDriver::qmlWarnings() const
{
    return *m_warnings;
}

bool AppDriver::grab(const QString &path) const
{
    if (!m_window)
        return false;
    const QImage image = m_window->grabWindow();
    return !image.isNull() && image.save(path);
}

bool AppDriver::waitUntil(const std::function<bool()> &condition, Duration timeout)
{
    return TestEnv::waitUntil(condition, timeout);
}
