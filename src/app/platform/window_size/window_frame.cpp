// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/window_size/window_frame.h"

#include "core/storage/preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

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

namespace {

/// `size` centred in `area` with the decorations around it; the frame's
/// top-left and the content size.
QRect centred(QSize size, const QRect &area)
{
    const QMargins d = WindowFrame::kDecorations;
    const QSize outer = size.grownBy(d);
    const QPoint topLeft(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    return QRect(topLeft, size);
}

} // namespace

QRect WindowFrame::firstFrame(const QRect &available)
{
    const QSize room = available.size().shrunkBy(kDecorations);
    const QSize size = kPreferredSize.boundedTo(room).expandedTo(QSize(1, 1));
    return centred(size, available);
}

QRect WindowFrame::placeSaved(const QRect &saved, const QList<QRect> &available, const QRect &fallback)
{
    if (!saved.size().isValid() || saved.size().isEmpty())
        return firstFrame(fallback);
    // The area that shows most of the frame, if it shows enough to grab it.
    const QRect *best = nullptr;
    qint64 bestArea = 0;
    for (const QRect &area : available) {
        const QRect visible = area.intersected(saved);
        if (visible.width() < kMinVisible || visible.height() < kMinVisible)
            continue;
        const qint64 shown = qint64(visible.width()) * visible.height();
        if (shown > bestArea) {
            bestArea = shown;
            best = &area;
        }
    }
    if (!best)
        return centred(saved.size().boundedTo(fallback.size()), fallback);
    const QSize size = saved.size().boundedTo(best->size());
    // Moved just as far as it takes to lie inside the area.
    const int x = std::clamp(saved.x(), best->left(), best->left() + best->width() - size.width());
    const int y = std::clamp(saved.y(), best->top(), best->top() + best->height() - size.height());
    return QRect(QPoint(x, y), size);
}

void WindowFrame::restore()
{
    const std::unique_ptr<QSettings> settings = m_settings();
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect home = screen ? screen->availableGeometry() : QRect(m_window->position(), m_window->size());
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas.append(s->availableGeometry());

    const QSize savedSize = settings->value(kSize).toSize();
    const bool saved = savedSize.isValid() && !savedSize.isEmpty();
    QRect frame;
    if (!saved)
        frame = firstFrame(home);
    else if (positionsSupported() && settings->contains(kPosition))
        frame = placeSaved(QRect(settings->value(kPosition).toPoint(), savedSize), areas, home);
    else
        frame = centred(savedSize.boundedTo(home.size()), home);

    const QSize size = frame.size().expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    m_window->resize(size);
    m_normalSize = size;

    m_positionKnown = false;
    if (positionsSupported()) {
        m_window->setFramePosition(frame.topLeft());
        m_positionKnown = true;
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
