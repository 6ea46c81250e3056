// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/kit_keys.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace {

// Turns keys and wheel turns into scroll positions for Qt Quick flickables, and moves a focused
// item into view. command() maps a key to a command, scroll() picks the flickable, scrolledTo()
// works out the target and moveTo() writes it; wheel() and reveal() use the same bounds and the
// same write. Flickables are recognised by class name and handled through named properties, so a
// misspelt property name shows up only at run time. Nothing is remembered between calls: the
// position is read back from the item.
bool isFlickable(const QQuickItem *item)
{
    return item && item->inherits("QQuickFlickable");
}

struct Bounds {
    qreal minY = 0;
    qreal maxY = 0;
};

// The range contentY may take. With origin 0, margins 10 and 20, content 1000 and a view of 400,
// it runs from -10 to 620. Content shorter than the view collapses the range to minY, so maxY is
// not below minY, which std::clamp() requires.
Bounds boundsOf(const QQuickItem *flickable)
{
    const qreal origin = flickable->property("originY").toReal();
    const qreal top = flickable->property("topMargin").toReal();
    const qreal bottom = flickable->property("bottomMargin").toReal();
    const qreal content = flickable->property("contentHeight").toReal();
    const qreal minY = origin - top;
    return {minY, std::max(minY, origin + content + bottom - flickable->height())};
}

bool canScroll(const QQuickItem *flickable)
{
    const Bounds b = boundsOf(flickable);
    // Half a pixel of slack keeps rounding from making content that fits count as scrollable.
    return b.maxY > b.minY + 0.5 && flickable->property("interactive").toBool();
}

/// The largest visible scrolling area of `root` that has something to scroll.
QQuickItem *mainFlickable(QQuickItem *root)
{
    QQuickItem *best = nullptr;
    qreal bestArea = 0;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        // Skipping a hidden item drops its whole subtree, as its children are queued only further
        // down.
        if (!item || !item->isVisible())
            continue;
        if (isFlickable(item) && canScroll(item)) {
            const qreal area = item->width() * item->height();
            if (area > bestArea) {
                bestArea = area;
                best = item;
            }
        }
        // Children are queued even under a match, so a larger flickable nested in it can still
        // win.
        pending.append(item->childItems());
    }
    return best;
}

QQuickItem *enclosingFlickable(QQuickItem *item, QQuickItem *stop)
{
    // The walk begins at the parent, so a flickable passed as `item` is not returned itself;
    // reveal() needs this to step outwards.
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p && p != stop; p = p->parentItem()) {
        if (isFlickable(p) && canScroll(p))
            return p;
    }
    return nullptr;
}

bool moveTo(QQuickItem *flickable, qreal y)
{
    const qreal now = flickable->property("contentY").toReal();
    // qFuzzyCompare() is relative and fails against 0, hence the 1 added to both sides.
    if (qFuzzyCompare(now + 1, y + 1))
        return false;
    flickable->setProperty("contentY", y);
    return true;
}

} // namespace

KitKeys *KitKeys::create(QQmlEngine *, QJSEngine *)
{
    auto *keys = new KitKeys;
    QQmlEngine::setObjectOwnership(keys, QQmlEngine::JavaScriptOwnership);
    return keys;
}

int KitKeys::command(int key, int modifiers)
{
    struct Binding {
        int key;
        Qt::KeyboardModifiers modifiers;
        Command command;
    };
    // The keypad flag is ignored: its arrows and Home/End move like the others.
    static const Binding bindings[] = {
        {Qt::Key_Escape, Qt::NoModifier, Back},     {Qt::Key_Left, Qt::AltModifier, Back},
        {Qt::Key_Up, Qt::NoModifier, LineUp},       {Qt::Key_Down, Qt::NoModifier, LineDown},
        {Qt::Key_PageUp, Qt::NoModifier, PageUp},   {Qt::Key_PageDown, Qt::NoModifier, PageDown},
        {Qt::Key_Space, Qt::NoModifier, PageDown},  {Qt::Key_Space, Qt::ShiftModifier, PageUp},
        {Qt::Key_Home, Qt::NoModifier, Top},        {Qt::Key_End, Qt::NoModifier, Bottom},
        {Qt::Key_Home, Qt::ControlModifier, Top},   {Qt::Key_End, Qt::ControlModifier, Bottom},
    };
    if (key == Qt::Key_Back)
        return Back;
    // The modifiers must then match exactly: Ctrl+Up finds no binding and gives None.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    for (const Binding &b : bindings) {
        if (b.key == key && b.modifiers == mods)
            return b.command;
    }
    return None;
}

qreal KitKeys::scrolledTo(qreal contentY, qreal minY, qreal maxY, qreal viewHeight, Command command)
{
    // A view of 600 steps by 552; one of 60 still steps by 48, not 12.
    const qreal page = std::max(kLineStep, viewHeight - kPageOverlap);
    qreal y = contentY;
    switch (command) {
    case LineUp:
        y -= kLineStep;
        break;
    case LineDown:
        y += kLineStep;
        break;
    case PageUp:
        y -= page;
        break;
    case PageDown:
        y += page;
        break;
    case Top:
        y = minY;
        break;
    case Bottom:
        y = maxY;
        break;
    case None:
    case Back:
        break;
    }
    return std::clamp(y, minY, std::max(minY, maxY));
}

bool KitKeys::scroll(QQuickItem *page, QQuickItem *focus, int command)
{
    if (command == None || command == Back || !page)
        return false;
    // Stopping at the page's parent lets the page itself be the flickable.
    QQuickItem *flickable = enclosingFlickable(focus, page->parentItem());
    if (!flickable)
        flickable = mainFlickable(page);
    if (!flickable)
        return true;
    const Bounds b = boundsOf(flickable);
    const qreal y = flickable->property("contentY").toReal();
    moveTo(flickable, scrolledTo(y, b.minY, b.maxY, flickable->height(), Command(command)));
    return true;
}

bool KitKeys::wheel(QQuickItem *page, qreal angleDeltaY)
{
    QQuickItem *flickable = page ? mainFlickable(page) : nullptr;
    if (!flickable || angleDeltaY == 0)
        return false;
    const Bounds b = boundsOf(flickable);
    // One notch (120) moves two line steps, 96 pixels; a positive delta lowers contentY, towards
    // the top.
    const qreal y = flickable->property("contentY").toReal() - angleDeltaY / 120.0 * kLineStep * 2;
    return moveTo(flickable, std::clamp(y, b.minY, b.maxY));
}

void KitKeys::reveal(QQuickItem *item)
{
    if (!item)
        return;
    // Innermost area first: a field in a list in a scrolling page.
    QQuickItem *shown = item;
    for (QQuickItem *flickable = enclosingFlickable(item, nullptr); flickable;
         flickable = enclosingFlickable(flickable, nullptr)) {
        // In the flickable's own coordinates, so 0 to its height is what shows now.
        const QRectF rect = shown->mapRectToItem(flickable, QRectF(0, 0, shown->width(), shown->height()));
        const Bounds b = boundsOf(flickable);
        const qreal y = flickable->property("contentY").toReal();
        // An item at -20 with contentY 100 gives 64. If it sticks out below, the smaller shift
        // wins: in a view of 400, an item from 100 to 600 moves by 84, not 216, so its top stays
        // in view.
        qreal target = y;
        if (rect.top() < 0)
            target = y + rect.top() - kRevealMargin;
        else if (rect.bottom() > flickable->height())
            target = y + std::min(rect.top() - kRevealMargin, rect.bottom() - flickable->height() + kRevealMargin);
        moveTo(flickable, std::clamp(target, b.minY, b.maxY));
        // The next area out has to show this flickable, not the item inside it.
        shown = flickable;
    }
}
