// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/toast_placement.h"

#include <QQuickItem>

#include <algorithm>
#include <limits>

namespace {

// Added above and below each marked rectangle only: nothing is added at its sides, and two stacked
// toasts may touch.
constexpr qreal kGap = 4;

// Walks the item tree depth first. `shownBy` is the part of `area`, in its coordinates, that the
// clipping ancestors leave visible.
void collect(QQuickItem *item, QQuickItem *area, const QRectF &shownBy, QList<QRectF> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF rect = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
    // A marked item ends the walk: its own rectangle stands for its whole subtree.
    if (item->property("keepClearOfToasts").toBool()) {
        const QRectF shown = rect.intersected(shownBy);
        if (!shown.isEmpty())
            out.append(shown);
        return;
    }
    // Only a clipping item narrows the visible part. Children of others may be drawn outside their
    // parent, so its rectangle cannot rule them out.
    const QRectF inner = item->clip() ? rect.intersected(shownBy) : shownBy;
    if (inner.isEmpty())
        return;
    for (QQuickItem *child : item->childItems())
        collect(child, area, inner, out);
}

qreal covered(const QRectF &toast, const QList<QRectF> &keepClear)
{
    qreal sum = 0;
    for (const QRectF &r : keepClear) {
        const QRectF common = toast.intersected(r);
        // An overlap of half a unit or less in either direction counts as none, so a toast
        // touching a rectangle still scores exactly 0, which topWithin() tests for.
        if (common.width() > 0.5 && common.height() > 0.5)
            sum += common.width() * common.height();
    }
    return sum;
}

} // namespace

QList<qreal> ToastPlacement::tops(QQuickItem *area, QQuickItem *page, qreal left, qreal width,
                                  const QList<qreal> &heights) const
{
    QList<qreal> out;
    // One zero per height keeps the result as long as the input.
    if (!area)
        return QList<qreal>(heights.size(), 0);
    const QRectF bounds(0, 0, area->width(), area->height());
    QList<QRectF> keepClear = page ? keptClear(area, page) : QList<QRectF>{};
    // A little air between a toast and what it keeps clear of (a card's shadow).
    for (QRectF &r : keepClear)
        r.adjust(0, -kGap, 0, kGap);
    for (const qreal height : heights) {
        const qreal y = topWithin(bounds, left, width, height, keepClear);
        out.append(y);
        keepClear.append(QRectF(left, y, width, height)); // the next toast stays clear of this one
    }
    return out;
}

QList<QRectF> ToastPlacement::keptClear(QQuickItem *area, QQuickItem *page)
{
    QList<QRectF> out;
    if (area && page)
        collect(page, area, QRectF(0, 0, area->width(), area->height()), out);
    return out;
}

qreal ToastPlacement::topWithin(const QRectF &area, qreal left, qreal width, qreal height, const QList<QRectF> &keepClear)
{
    const qreal highest = area.top();
    // A toast taller than the area gets `lowest` equal to `highest`; std::clamp needs bounds in
    // that order.
    const qreal lowest = std::max(highest, area.bottom() - height);
    // The places worth trying: the top, and just below or just above each
    // rectangle to keep clear.
    QList<qreal> places{highest};
    // With an area 600 high, a toast 50 high and a rectangle from -4 to 64, the places are 0, 64
    // and -54, which is clamped to 0; 0 is covered, so the toast lands at 64.
    for (const QRectF &r : keepClear) {
        places << r.bottom() << r.top() - height;
    }
    for (qreal &y : places)
        y = std::clamp(y, highest, lowest);
    std::sort(places.begin(), places.end());
    qreal best = highest;
    qreal leastCovered = std::numeric_limits<qreal>::max();
    for (const qreal y : places) {
        const qreal c = covered(QRectF(left, y, width, height), keepClear);
        // Strictly less: the places run from top to bottom, so a tie keeps the higher one.
        if (c < leastCovered) {
            leastCovered = c;
            best = y;
        }
        if (c == 0)
            break;
    }
    return best;
}
