#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QSettings;
class QWindow;

/// Remembers the main window's size, position and maximised state between
/// starts. The saved frame is put on the window before it is first shown, so
/// the window opens where it was left and keeps that frame when the pages are
/// installed in it; without a saved frame the window keeps its own default
/// size (made to fit the screen). A frame that no screen shows any more (a
/// monitor gone) keeps its size and lets the window manager place it.
class WindowFrame : public QObject {
    Q_OBJECT

public:
    using SettingsFactory = std::function<std::unique_ptr<QSettings>()>;

    /// The object name of the window whose frame is kept.
    static inline const QString kMainWindowName = QStringLiteral("mainWindow");

    /// Watches the application for the main window; attaches to the first
    /// window named kMainWindowName when it is about to be shown. The frame is
    /// kept in the preferences store unless `settings` gives another one.
    static void install(SettingsFactory settings = {});
    /// Attaches to `window` now (before it is shown): restores the saved
    /// frame and saves it when the window closes or the application quits.
    static WindowFrame *attach(QWindow *window, SettingsFactory settings = {});

    /// The frame that would be saved now (normal geometry, not maximised).
    [[nodiscard]] QRect normalFrame() const { return QRect(m_normalPosition, m_normalSize); }
    [[nodiscard]] bool isMaximized() const { return m_maximized; }

    /// Writes the frame to the settings.
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowFrame(QWindow *window, SettingsFactory settings);
    void restore();
    void track();

    QPointer<QWindow> m_window;
    SettingsFactory m_settings;
    QPoint m_normalPosition;
    QSize m_normalSize;
    bool m_maximized = false;
    bool m_positionKnown = false;
    bool m_maximizeOnShow = false;
};
