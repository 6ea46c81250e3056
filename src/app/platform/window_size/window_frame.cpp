#include "platform/window_size/window_frame.h"

#include "core/storage/preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <utility>

namespace {

const QString kSize = QStringLiteral("mainWindow/size");
const QString kPosition = QStringLiteral("mainWindow/position");
const QString kMaximized = QStringLiteral("mainWindow/maximized");

// How much of a restored window must lie on a screen for its position to be
// kept: enough to grab its title bar.
constexpr int kMinVisible = 64;

/// Wayland clients neither read nor choose their position.
bool positionsSupported()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onSomeScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect visible = screen->availableGeometry().intersected(frame);
        if (visible.width() >= kMinVisible && visible.height() >= kMinVisible)
            return true;
    }
    return false;
}

/// Waits for the main window to be shown, then attaches the frame keeper and
/// stops watching.
class MainWindowWatcher : public QObject {
public:
    explicit MainWindowWatcher(WindowFrame::SettingsFactory settings)
        : QObject(QCoreApplication::instance())
        , m_settings(std::move(settings))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window gets its show event before the platform maps it: the frame
        // is in place when it first appears.
        if (event->type() == QEvent::Show && watched->isWindowType()
            && watched->objectName() == WindowFrame::kMainWindowName) {
            QCoreApplication::instance()->removeEventFilter(this);
            WindowFrame::attach(static_cast<QWindow *>(watched), m_settings);
            deleteLater();
        }
        return false;
    }

private:
    WindowFrame::SettingsFactory m_settings;
};

} // namespace

void WindowFrame::install(SettingsFactory settings)
{
    new MainWindowWatcher(std::move(settings));
}

WindowFrame *WindowFrame::attach(QWindow *window, SettingsFactory settings)
{
    if (!settings)
        settings = [] { return Preferences::open(); };
    auto *frame = new WindowFrame(window, std::move(settings));
    frame->restore();
    window->installEventFilter(frame);
    connect(qApp, &QCoreApplication::aboutToQuit, frame, &WindowFrame::save);
    return frame;
}

WindowFrame::WindowFrame(QWindow *window, SettingsFactory settings)
    : QObject(window)
    , m_window(window)
    , m_settings(std::move(settings))
{
}

void WindowFrame::restore()
{
    const std::unique_ptr<QSettings> settings = m_settings();
    QSize size = settings->value(kSize).toSize();
    if (!size.isValid() || size.isEmpty())
        size = m_window->size(); // the window's own default
    // Never larger than the screen it opens on.
    if (const QScreen *screen = m_window->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    size = size.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    m_window->resize(size);
    m_normalSize = size;

    m_positionKnown = false;
    if (positionsSupported() && settings->contains(kPosition)) {
        const QPoint position = settings->value(kPosition).toPoint();
        if (onSomeScreen(QRect(position, size))) {
            m_window->setFramePosition(position);
            m_positionKnown = true;
        }
    }
    m_normalPosition = m_window->framePosition();

    m_maximized = settings->value(kMaximized, false).toBool();
    // Also when it is shown: QWindow::show() makes a window normal first.
    m_maximizeOnShow = m_maximized;
    if (m_maximized)
        m_window->setWindowStates(Qt::WindowMaximized);
}

void WindowFrame::track()
{
    if (!m_window)
        return;
    const Qt::WindowStates states = m_window->windowStates();
    m_maximized = states.testFlag(Qt::WindowMaximized);
    // Only a normal window's frame is the one to come back to.
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    m_normalSize = m_window->size();
    m_normalPosition = m_window->framePosition();
    m_positionKnown = true;
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            track();
            break;
        case QEvent::Show:
            if (std::exchange(m_maximizeOnShow, false))
                m_window->setWindowStates(Qt::WindowMaximized);
            break;
        case QEvent::Close:
            save();
            break;
        default:
            break;
        }
    }
    return false;
}

void WindowFrame::save()
{
    // The frame as it is now, also when its last change is still on its way.
    track();
    if (!m_normalSize.isValid() || m_normalSize.isEmpty())
        return;
    const std::unique_ptr<QSettings> settings = m_settings();
    settings->setValue(kSize, m_normalSize);
    if (positionsSupported() && m_positionKnown)
        settings->setValue(kPosition, m_normalPosition);
    settings->setValue(kMaximized, m_maximized);
}
