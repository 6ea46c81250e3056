// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMargins>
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
/// installed in it. Without a saved frame (the first start) the window opens
/// centred on its screen at the size firstFrame() chooses. A saved frame is
/// made to fit the screens there are now (placeSaved()): one that no screen
/// shows any more (a monitor gone) is centred on the window's screen.
///
/// A frame, as kept here, is the window frame's top-left corner with the size
/// of the window's content (what QWindow::framePosition() and size() give).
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

    /// Room the window manager's decorations take around the content (title
    /// bar above, borders): guessed, since a window has no frame before it is
    /// first shown.
    static constexpr QMargins kDecorations{8, 40, 8, 8};
    /// The content size the pages are laid out for when the screen has room:
    /// the readable column with room to spare, and a page's list in height.
    static constexpr QSize kPreferredSize{760, 900};

    /// The first start's frame on a screen whose available area (without
    /// panels and docks) is `available`: the preferred size, made smaller
    /// where the screen is, so that the window with its decorations lies
    /// inside the area, centred in it.
    [[nodiscard]] static QRect firstFrame(const QRect &available);
    /// A saved frame made to fit the screens' available areas now: kept on
    /// the area that shows most of it, made no larger than that area and
    /// moved inside it; when no area shows enough of it to grab (a monitor
    /// gone), centred on `fallback` at its size, made no larger. An empty
    /// `saved` size gives firstFrame(fallback).
    [[nodiscard]] static QRect placeSaved(const QRect &saved, const QList<QRect> &available, const QRect &fallback);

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
