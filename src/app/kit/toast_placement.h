// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

/// Where the toasts stand over the page. Toasts never move the page; they lie
/// over it, clear of what a person came to press: the app bar (Back, the
/// trailing Save) and the kit's action buttons (Save, Next, Write), which say
/// so with `keepClearOfToasts: true`. Each toast, in order of arrival, takes
/// the highest place that covers none of them and no earlier toast; where no
/// place is free (a window too small for the toasts shown) the one that
/// covers the least.
class ToastPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    /// The tops, in `area`'s coordinates, of toasts `width` wide and of the
    /// given heights (oldest first) whose left edge is `left`, over `page`.
    Q_INVOKABLE QList<qreal> tops(QQuickItem *area, QQuickItem *page, qreal left, qreal width,
                                  const QList<qreal> &heights) const;

    /// The rectangles of `page`'s items marked `keepClearOfToasts`, in
    /// `area`'s coordinates, as far as their clipping parents show them.
    [[nodiscard]] static QList<QRectF> keptClear(QQuickItem *area, QQuickItem *page);
    /// The top for a toast `width` x `height` at `left` inside `area` that
    /// covers none of `keepClear`, the highest such; when every place covers
    /// some, the one covering the least (then the highest).
    [[nodiscard]] static qreal topWithin(const QRectF &area, qreal left, qreal width, qreal height,
                                         const QList<QRectF> &keepClear);
};
