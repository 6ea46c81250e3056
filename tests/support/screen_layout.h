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
/// - it lies under another control of the page (a fixed button bar, a
///   scroll bar), unless one holds the other (a switch inside its row).
/// What a person reads (a text, a value, a lamp or a switch marked
/// `readout`) lies inside the page's column, uncut at the sides and clear of
/// the scroll bars. And a list or page that scrolls up and down inside itself
/// shows the kit's scroll bar (rows it cuts off are seen to go on).
///
/// Toasts lie over the page: toastFaults() says where they move the page or
/// cover what a person came to press (the app bar's Back and trailing
/// action, the kit's action buttons, a step's Save, Next or Write).
namespace ScreenLayout {

struct Control {
    QQuickItem *input = nullptr; ///< the item that takes the pointer
    QQuickItem *owner = nullptr; ///< the named control it belongs to (or itself)
    QString name;
    QRectF rect;  ///< in window coordinates
    QRectF shown; ///< the part no clipping ancestor cuts off
    bool inAppBar = false;
    bool inToast = false;
    /// Part of an action a toast must leave clear (a kit action button, or
    /// a control named as a step's main action: Save, Next, Write, Submit).
    bool mainAction = false;
};

/// Something a person reads, where it shows.
struct Readout {
    QQuickItem *item = nullptr;
    QString name;
    QRectF rect; ///< what of it is drawn (a text's glyphs), in window coordinates
};

/// The controls of `page` and of the toasts on screen.
[[nodiscard]] QList<Control> controls(QQuickWindow *window, QQuickItem *page);
/// The x-range (as a rectangle spanning the window's height) of the page's
/// column: its frame's body, else the readable column centred in the page.
[[nodiscard]] QRectF column(QQuickWindow *window, QQuickItem *page);
/// The texts, values and lamps of `page` outside its app bar.
[[nodiscard]] QList<Readout> readouts(QQuickItem *page);
/// One line per fault of the controls' and readouts' places; empty when
/// there is none. Toasts may lie over the page's controls (toastFaults).
[[nodiscard]] QStringList faults(QQuickWindow *window, QQuickItem *page);
/// With toasts on screen: one line per control of `before` (the page's
/// controls before the toasts showed) that has moved since, and per control
/// of the app bar or main action that a toast covers.
[[nodiscard]] QStringList toastFaults(QQuickWindow *window, QQuickItem *page, const QList<Control> &before);

} // namespace ScreenLayout
