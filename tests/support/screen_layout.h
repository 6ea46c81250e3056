// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

/// Where a window shows the controls a person drives, and what is wrong with
/// their places. A control is a visible, enabled item that takes the pointer
/// (a mouse area, a text field, a slider, an item with a tap or drag
/// handler), named after its nearest "<page>.<control>" object name. Its
/// faults:
/// - it lies outside the window (the part of it that scrolling shows);
/// - it lies outside its page's column (the app bar spans the window; the
///   rest keeps to the frame's centred column);
/// - it is cut off by a clipping item that cannot scroll that way (a row
///   wider than its list: the switch at its end is never seen);
/// - it lies under another control (a fixed button bar, a toast), unless
///   one holds the other (a switch inside its row).
/// And a list or page that scrolls up and down inside itself shows the kit's
/// scroll bar (rows it cuts off are seen to go on).
namespace ScreenLayout {

struct Control {
    QQuickItem *input = nullptr; ///< the item that takes the pointer
    QQuickItem *owner = nullptr; ///< the named control it belongs to (or itself)
    QString name;
    QRectF rect;  ///< in window coordinates
    QRectF shown; ///< the part no clipping ancestor cuts off
    bool inAppBar = false;
    bool inToast = false;
};

/// The controls of `page` and of the toasts on screen.
[[nodiscard]] QList<Control> controls(QQuickWindow *window, QQuickItem *page);
/// The x-range (as a rectangle spanning the window's height) of the page's
/// column: its frame's body, else the readable column centred in the page.
[[nodiscard]] QRectF column(QQuickWindow *window, QQuickItem *page);
/// One line per fault of the controls' places; empty when there is none.
[[nodiscard]] QStringList faults(QQuickWindow *window, QQuickItem *page);

} // namespace ScreenLayout
