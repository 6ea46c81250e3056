// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/screen_layout.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace ScreenLayout {
namespace {

/// The widest a page's column grows (the kit's readable width).
constexpr qreal kReadableWidth = 640;
/// Rounding of the layout: less than this is no fault.
constexpr qreal kSlack = 0.5;

// Compares class names as text up the superclass chain, so private Qt Quick classes can be tested
// without their headers and a derived class counts too: a ListView passes as "QQuickFlickable".
bool inherits(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

// A type derived in QML from the named one matches as well, because the whole superclass chain is
// searched.
bool isTypeNamed(const QObject *object, const char *typeName)
{
    // A QML type's class is "<Type>_QMLTYPE_<n>" (or the type's own name).
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QByteArray name(meta->className());
        // The "_QML" after the name keeps longer names apart: "KitScrollBar" matches
        // "KitScrollBar_QMLTYPE_7" but not "KitScrollBarArea_QMLTYPE_7".
        if (name == typeName || name.startsWith(QByteArray(typeName) + "_QML"))
            return true;
    }
    return false;
}

/// An item that takes the pointer: presses, clicks or drags (a flickable's
/// scrolling is no control; hovering takes nothing).
bool takesPointer(const QQuickItem *item)
{
    // This test has to come first: a flickable accepts the left mouse button itself, so it would
    // otherwise count as a control lying over everything it scrolls.
    if (inherits(item, "QQuickFlickable"))
        return false;
    if (item->acceptedMouseButtons() != Qt::NoButton)
        return true;
    // Pointer handlers are plain objects, not items, so they appear in children() and not in
    // childItems(). A disabled handler takes nothing and does not count.
    for (const QObject *child : item->children()) {
        if (inherits(child, "QQuickPointerHandler") && !inherits(child, "QQuickHoverHandler")
            && child->property("enabled").toBool())
            return true;
    }
    return false;
}

// Follows visual parents from `item` itself, so an item counts as its own ancestor.
bool isAncestorOrSelf(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

QRectF sceneRect(const QQuickItem *item)
{
    // For a scaled or rotated item this is the upright rectangle around it, in the window's scene
    // coordinates, which all the checks below share.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// Whether `flickable` scrolls along that axis (its content is larger than it).
bool scrolls(const QQuickItem *flickable, Qt::Orientation orientation)
{
    if (!inherits(flickable, "QQuickFlickable"))
        return false;
    // Read by property name, as the flickable's C++ class is private. The margins count as
    // content: 600 plus margins of 16 and 16 fits a height of 632 and does not scroll, while 601
    // does.
    const auto number = [&](const char *name) { return flickable->property(name).toReal(); };
    if (orientation == Qt::Vertical)
        return number("contentHeight") + number("topMargin") + number("bottomMargin") > flickable->height() + kSlack;
    return number("contentWidth") + number("leftMargin") + number("rightMargin") > flickable->width() + kSlack;
}

bool within(qreal from, qreal to, qreal min, qreal max)
{
    // Both ends may stick out by kSlack: with `min` 16, a left edge at 15.6 passes and one at 15.4
    // does not.
    return from >= min - kSlack && to <= max + kSlack;
}

/// A step's main action, by its name: "<page>.submit", ".save", ".next", ".write".
bool isMainActionName(const QString &name)
{
    for (const char *suffix : {".submit", ".save", ".next", ".write"}) {
        if (name.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Walks the item tree depth first and appends a Control for each item that takes the pointer. A
// hidden or fully transparent item ends its branch. `top` is the root of the walk and is left out
// when names and marks are looked up.
void collect(QQuickItem *item, QQuickItem *top, bool inToast, QList<Control> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->isEnabled() && takesPointer(item) && item->width() >= 1 && item->height() >= 1) {
        Control c;
        c.input = item;
        c.owner = item;
        c.inToast = inToast;
        QString named;
        // Climbs to the nearest item that stands for the whole control, which becomes the owner.
        // On the way `named` keeps the closest object name, for use when no owner is found. A
        // mouse area inside "login.submit" is thus owned by, and reported as, "login.submit".
        for (QQuickItem *p = item; p && p != top; p = p->parentItem()) {
            if (named.isEmpty() && !p->objectName().isEmpty())
                named = p->objectName();
            // "<page>.<control>" names a control (a flickable is the place of
            // controls, never one of them); a list's row holds the control at
            // its end (a radio, a switch).
            if ((p->objectName().contains(QLatin1Char('.')) && !inherits(p, "QQuickFlickable"))
                || isTypeNamed(p, "ActionListTile")) {
                c.owner = p;
                break;
            }
        }
        // An item that is its own owner, or has none above it, is reported with its class after
        // the nearest name, such as "form/QQuickMouseArea"; without a name the class stands alone.
        c.name = c.owner != item ? c.owner->objectName()
                                 : (named.isEmpty() ? QString() : named + QLatin1Char('/'))
                + QString::fromLatin1(item->metaObject()->className());
        // Being anywhere inside an app bar is enough; faults() then spares the control the column
        // check, and toastFaults() demands that it stays clear of toasts.
        for (QQuickItem *p = item->parentItem(); p && p != top; p = p->parentItem()) {
            if (isTypeNamed(p, "BaseSecondaryAppBar") || isTypeNamed(p, "BasePrimaryAppBar"))
                c.inAppBar = true;
        }
        // The mark may sit on the item or on any parent below `top`, so the inner mouse area of a
        // submit button counts as the main action too.
        for (QQuickItem *p = item; p && p != top; p = p->parentItem()) {
            if (p->property("keepClearOfToasts").toBool() || isMainActionName(p->objectName()))
                c.mainAction = true;
        }
        c.rect = sceneRect(item);
        c.shown = c.rect;
        // `rect` stays whole while `shown` shrinks to what every clipping parent leaves, past
        // `top` up to the root. A button 48 high at y 580 in a list ending at y 600 shows 20; one
        // scrolled out altogether has an empty `shown`.
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->clip())
                c.shown = c.shown.intersected(sceneRect(p));
        }
        out.append(c);
        // The parts of a Qt Quick control (its indicator, its label) are that control.
        if (inherits(item, "QQuickControl"))
            return;
    }
    for (QQuickItem *child : item->childItems())
        collect(child, top, inToast, out);
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    // A hidden item ends its branch, so a page kept invisible cannot supply the match in place of
    // the visible one.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

/// What of a text item is drawn: its glyphs' extent across, at its alignment.
QRectF drawnPart(const QQuickItem *item)
{
    const auto number = [&](const char *name) { return item->property(name).toReal(); };
    const qreal left = number("leftPadding");
    const qreal room = item->width() - left - number("rightPadding");
    // Text wider than the room between the paddings is held to that room, and a negative room
    // counts as zero. With width 200, paddings of 10 and text 60 wide, the room is 180: x is 10 at
    // the left, 70 centred and 130 at the right.
    const qreal drawn = std::min(number("contentWidth"), std::max<qreal>(0, room));
    const int alignment = item->property("effectiveHorizontalAlignment").toInt();
    qreal x = left;
    if (alignment & Qt::AlignRight)
        x = left + room - drawn;
    else if (alignment & Qt::AlignHCenter)
        x = left + (room - drawn) / 2;
    return item->mapRectToScene(QRectF(x, 0, drawn, item->height()));
}

bool isText(const QQuickItem *item)
{
    return inherits(item, "QQuickText") || inherits(item, "QQuickTextEdit") || inherits(item, "QQuickTextInput");
}

// Gathers what is read on the page: non-blank texts and items marked with a true `readout`
// property. App bars are skipped with all they hold, since their titles do not follow the page's
// column.
void collectReadouts(QQuickItem *item, QList<Readout> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isTypeNamed(item, "BaseSecondaryAppBar") || isTypeNamed(item, "BasePrimaryAppBar"))
        return;
    // An item without this property yields an invalid value, which reads as false.
    const bool marked = item->property("readout").toBool();
    if (marked || (isText(item) && !item->property("text").toString().trimmed().isEmpty())) {
        Readout r;
        r.item = item;
        r.rect = marked ? sceneRect(item) : drawnPart(item);
        // Takes the first object name found from the item upwards; the start of the text or the
        // class is added after it, to tell apart several readouts under one name.
        for (QQuickItem *p = item; p && r.name.isEmpty(); p = p->parentItem())
            r.name = p->objectName();
        r.name += QLatin1Char('/') + (marked ? QString::fromLatin1(item->metaObject()->className())
                                             : QStringLiteral("\"%1\"").arg(item->property("text").toString().left(24)));
        if (r.rect.width() >= 1 && r.rect.height() >= 1)
            out.append(r);
        // A marked item is judged as a whole, so the texts inside it are not listed a second time.
        if (marked)
            return;
    }
    for (QQuickItem *child : item->childItems())
        collectReadouts(child, out);
}

void collectScrollBars(QQuickItem *item, QList<QRectF> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isTypeNamed(item, "KitScrollBar")) {
        out.append(sceneRect(item));
        return;
    }
    for (QQuickItem *child : item->childItems())
        collectScrollBars(child, out);
}

/// Lists and pages of `item` that scroll up and down inside themselves
/// without a scroll bar to say so.
void collectHiddenScrolling(QQuickItem *item, QStringList &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->clip() && scrolls(item, Qt::Vertical)) {
        const QList<QQuickItem *> children = item->childItems();
        // Only a visible bar that is a direct child of the flickable counts; one deeper in the
        // content or beside the list does not.
        const bool hasBar = std::any_of(children.begin(), children.end(), [](const QQuickItem *child) {
            return isTypeNamed(child, "KitScrollBar") && child->isVisible();
        });
        if (!hasBar) {
            QString name = item->objectName();
            // A flickable without a name is reported under its nearest named parent.
            for (QQuickItem *p = item->parentItem(); p && name.isEmpty(); p = p->parentItem()) {
                if (!p->objectName().isEmpty())
                    name = p->objectName() + QStringLiteral("/Flickable");
            }
            out << name + QLatin1Char(' ') + describe(sceneRect(item)) + QStringLiteral(" scrolls with no scroll bar");
        }
    }
    for (QQuickItem *child : item->childItems())
        collectHiddenScrolling(child, out);
}

} // namespace

QList<Control> controls(QQuickWindow *window, QQuickItem *page)
{
    QList<Control> out;
    if (page)
        collect(page, page, false, out);
    // The toast layer is looked up from the window's content, not from the page, and its controls
    // are marked so that the checks can treat them apart. A hidden layer adds nothing.
    if (QQuickItem *toasts = findNamed(window->contentItem(), QStringLiteral("toastLayer")))
        collect(toasts, toasts, true, out);
    return out;
}

QList<Readout> readouts(QQuickItem *page)
{
    QList<Readout> out;
    if (page)
        collectReadouts(page, out);
    return out;
}

QRectF column(QQuickWindow *window, QQuickItem *page)
{
    // The secondary body wins when both are visible. Only the horizontal span matters to the
    // callers, so the column is given the window's full height.
    for (const QString &name : {QStringLiteral("secondaryBody"), QStringLiteral("primaryBody")}) {
        if (QQuickItem *body = findNamed(page, name)) {
            const QRectF r = sceneRect(body);
            return QRectF(r.x(), 0, r.width(), window->height());
        }
    }
    const QRectF r = sceneRect(page);
    // Without a named body the column is worked out: 16 at each side, at most kReadableWidth,
    // centred. A page 1000 wide gets 640 starting at x 180; one 360 wide gets 328 starting at x
    // 16.
    const qreal width = std::min(r.width() - 32, kReadableWidth);
    return QRectF(r.x() + (r.width() - width) / 2, 0, width, window->height());
}

// Returns one line of text per fault, and an empty list when the layout holds. Each control gets
// at most one fault of position, as the first one found ends its checks; overlaps between controls
// are looked for separately at the end.
QStringList faults(QQuickWindow *window, QQuickItem *page)
{
    QStringList out;
    const QList<Control> all = controls(window, page);
    const QRectF area(0, 0, window->width(), window->height());
    const QRectF pageColumn = column(window, page);
    for (const Control &c : all) {
        const QString where = c.name + QLatin1Char(' ') + describe(c.rect);
        // Cut off by a clipping item that cannot scroll that way (what an
        // inner list already cuts off, it shows by scrolling).
        bool cut = false;
        QRectF seen = c.rect;
        for (QQuickItem *p = c.input->parentItem(); p && !cut && !seen.isEmpty(); p = p->parentItem()) {
            if (!p->clip())
                continue;
            const QRectF box = sceneRect(p);
            if (!scrolls(p, Qt::Horizontal) && !within(seen.left(), seen.right(), box.left(), box.right())) {
                out << where + QStringLiteral(" is cut off at the side by ") + describe(box);
                cut = true;
            } else if (!scrolls(p, Qt::Vertical) && !within(seen.top(), seen.bottom(), box.top(), box.bottom())) {
                out << where + QStringLiteral(" is cut off above or below by ") + describe(box);
                cut = true;
            }
            // The next clipping parent is measured against what this one leaves. A button from y
            // 580 to 628 in a scrolling list that ends at 600 goes on as 580 to 600, so a fixed
            // box around the list that also ends at 600 reports nothing.
            seen = seen.intersected(box);
        }
        if (cut)
            continue;
        if (c.shown.isEmpty())
            continue; // scrolled away: scrolling shows it
        // Across, the whole control has to fit the window; up and down only its shown part, since
        // a list may have scrolled the rest away.
        if (!within(c.rect.left(), c.rect.right(), area.left(), area.right())
            || !within(c.shown.top(), c.shown.bottom(), area.top(), area.bottom())) {
            out << where + QStringLiteral(" lies outside the window ") + describe(area);
            continue;
        }
        // App bars span the window and toasts float over the page, so neither is held to the
        // column.
        if (!c.inAppBar && !c.inToast && !within(c.rect.left(), c.rect.right(), pageColumn.left(), pageColumn.right()))
            out << where + QStringLiteral(" lies outside the page's column x %1 to %2").arg(pageColumn.left()).arg(pageColumn.right());
    }
    if (page)
        collectHiddenScrolling(page, out);
    // What a person reads: whole at the sides, in the column, clear of the scroll bars.
    QList<QRectF> scrollBars;
    if (page)
        collectScrollBars(page, scrollBars);
    for (const Readout &r : readouts(page)) {
        const QString where = r.name + QLatin1Char(' ') + describe(r.rect);
        QRectF seen = r.rect;
        bool cut = false;
        for (QQuickItem *p = r.item->parentItem(); p && !cut && !seen.isEmpty(); p = p->parentItem()) {
            if (!p->clip())
                continue;
            const QRectF box = sceneRect(p);
            // Unlike controls, readouts are checked for cuts at the sides only; a text cut off
            // above or below is not reported.
            if (!scrolls(p, Qt::Horizontal) && !within(seen.left(), seen.right(), box.left(), box.right())) {
                out << where + QStringLiteral(" is cut off at the side by ") + describe(box);
                cut = true;
            }
            seen = seen.intersected(box);
        }
        if (cut || seen.isEmpty())
            continue; // scrolled away: scrolling shows it
        if (!within(r.rect.left(), r.rect.right(), pageColumn.left(), pageColumn.right())) {
            out << where + QStringLiteral(" lies outside the page's column x %1 to %2").arg(pageColumn.left()).arg(pageColumn.right());
            continue;
        }
        for (const QRectF &bar : scrollBars) {
            // Uses the part still seen, so text scrolled out of view is not reported as lying
            // under a bar. The overlap must exceed kSlack both ways, which lets text end right at
            // the bar's edge.
            const QRectF common = seen.intersected(bar);
            if (common.width() > kSlack && common.height() > kSlack) {
                out << where + QStringLiteral(" lies under the scroll bar ") + describe(bar);
                break;
            }
        }
    }
    // Under another control: two controls share a place, and neither holds
    // the other. A toast lies over the page (toastFaults).
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Starting after `i` compares each pair once, so an overlap is reported once.
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            const Control &a = all.at(i);
            const Control &b = all.at(j);
            if (a.inToast != b.inToast)
                continue;
            // The owners are compared as well as the inputs: a list row and the switch at its end,
            // or two mouse areas of one button, share a place on purpose.
            if (isAncestorOrSelf(a.owner, b.input) || isAncestorOrSelf(b.owner, a.input)
                || isAncestorOrSelf(a.input, b.input) || isAncestorOrSelf(b.input, a.input))
                continue;
            const QRectF common = a.shown.intersected(b.shown);
            // More than one pixel both ways is needed, so neighbours that touch or round into each
            // other pass.
            if (common.width() > 1 && common.height() > 1)
                out << a.name + QLatin1Char(' ') + describe(a.shown) + QStringLiteral(" and ") + b.name + QLatin1Char(' ')
                        + describe(b.shown) + QStringLiteral(" lie over each other");
        }
    }
    return out;
}

// `before` has to come from controls() for the same page, taken before the toast showed; the state
// with the toast is collected here.
QStringList toastFaults(QQuickWindow *window, QQuickItem *page, const QList<Control> &before)
{
    QStringList out;
    const QList<Control> now = controls(window, page);
    QList<Control> toasts;
    for (const Control &c : now) {
        if (c.inToast)
            toasts.append(c);
    }
    // Toasts are known here by the controls they hold, and the overlap check below uses the places
    // of those controls.
    if (toasts.isEmpty())
        out << QStringLiteral("no toast on screen");
    // The page stays where it was.
    for (const Control &b : before) {
        if (b.inToast)
            continue;
        for (const Control &c : now) {
            // Controls are paired by their item, not by name, as several may share a name. One
            // that is gone from the new list finds no partner and is passed over.
            if (c.input != b.input)
                continue;
            if (std::abs(c.rect.x() - b.rect.x()) > kSlack || std::abs(c.rect.y() - b.rect.y()) > kSlack
                || std::abs(c.rect.width() - b.rect.width()) > kSlack || std::abs(c.rect.height() - b.rect.height()) > kSlack)
                out << b.name + QLatin1Char(' ') + describe(b.rect) + QStringLiteral(" moved to ") + describe(c.rect)
                        + QStringLiteral(" when a toast showed");
            break;
        }
    }
    // Back, the app bar's action and the step's main action stay clear.
    for (const Control &c : now) {
        // Other controls of the page may lie under a toast for a while; only those that leave or
        // complete the step must stay reachable.
        if (c.inToast || !(c.inAppBar || c.mainAction) || c.shown.isEmpty())
            continue;
        for (const Control &t : toasts) {
            const QRectF common = c.shown.intersected(t.shown);
            if (common.width() > 1 && common.height() > 1) {
                out << c.name + QLatin1Char(' ') + describe(c.shown) + QStringLiteral(" lies under the toast ") + describe(t.shown);
                // One toast over a control is enough, so each control is reported once.
                break;
            }
        }
    }
    return out;
}

} // namespace ScreenLayout
