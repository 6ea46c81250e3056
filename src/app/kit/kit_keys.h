// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

/// The window's keyboard and wheel rules, the same on every page: which key
/// goes back, which scrolls the page and how far, and keeping the field that
/// takes the keyboard focus in view. Pages and frames need nothing of their
/// own: the main window asks this class for every key no control took.
class KitKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The window's pointer areas, named here rather than through QML's `Qt`
    // object: the first window reads them, and Qt 6.4 builds the whole table
    // of the Qt namespace's enumerations (about 5% of the start) the first
    // time QML names one of them. Bindings after the first frame use `Qt.`.

    /// The area beside the page takes the wheel and no button.
    Q_PROPERTY(Qt::MouseButtons noButton READ noButton CONSTANT)
    /// The mouse's back button goes back.
    Q_PROPERTY(Qt::MouseButtons backButton READ backButton CONSTANT)
    /// The pointer over what can be tapped, and over what cannot (disabled).
    Q_PROPERTY(Qt::CursorShape tapCursor READ tapCursor CONSTANT)
    Q_PROPERTY(Qt::CursorShape plainCursor READ plainCursor CONSTANT)

public:
    /// What a key does when no control of the page took it.
    enum Command {
        None,
        Back,      ///< Escape, Alt+Left, the Back key: what the page's back control does
        LineUp,    ///< Up
        LineDown,  ///< Down
        PageUp,    ///< Page Up
        PageDown,  ///< Page Down, Space
        Top,       ///< Home, Ctrl+Home
        Bottom,    ///< End, Ctrl+End
    };
    Q_ENUM(Command)

    /// How far one arrow key or one wheel notch scrolls.
    static constexpr qreal kLineStep = 48;
    /// How much of the last page stays in view after a page step.
    static constexpr qreal kPageOverlap = 48;
    /// Room kept between a revealed field and the edge of its scrolling area.
    static constexpr qreal kRevealMargin = 16;

    static KitKeys *create(QQmlEngine *, QJSEngine *);

    static Qt::MouseButtons noButton() { return Qt::NoButton; }
    static Qt::MouseButtons backButton() { return Qt::BackButton; }
    static Qt::CursorShape tapCursor() { return Qt::PointingHandCursor; }
    static Qt::CursorShape plainCursor() { return Qt::ArrowCursor; }

    /// The command of a key (Qt::Key) with its modifiers (Qt::KeyboardModifiers).
    Q_INVOKABLE static int command(int key, int modifiers);
    /// Where a scrolling area whose content may lie between `minY` and `maxY`
    /// (the top of the view, in content coordinates), `viewHeight` high,
    /// goes from `contentY` for `command`.
    static qreal scrolledTo(qreal contentY, qreal minY, qreal maxY, qreal viewHeight, Command command);

    /// Scrolls the scrolling area that holds `focus`, else the page's main
    /// one (the largest that can scroll), for a key's command; true when the
    /// key was one that scrolls.
    Q_INVOKABLE bool scroll(QQuickItem *page, QQuickItem *focus, int command);
    /// Scrolls the page's main scrolling area by a wheel turn (angle delta, in
    /// eighths of a degree): the wheel also works beside a narrow column.
    Q_INVOKABLE bool wheel(QQuickItem *page, qreal angleDeltaY);
    /// Scrolls the areas around `item` so that it is in view (the field that
    /// just took the keyboard focus).
    Q_INVOKABLE void reveal(QQuickItem *item);

private:
    using QObject::QObject;
};
