// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/page_link.h"

#include "navigation/app_router.h"

#include <QMetaMethod>

namespace {

/// A machine's request and the link's slot that carries it.
struct Request {
    // Signatures in Qt's normalised spelling, as the lookup compares them as text: no spaces,
    // const or references.
    const char *signal;
    const char *slot;
};

// Both sides of a row need the same parameter types, or the connection fails. A new request needs
// a row here and a slot in PageLink.
constexpr Request kRequests[] = {
    {"navigate(QString,QVariantMap)", "navigate(QString,QVariantMap)"},
    {"navigateForResult(QString,QVariantMap)", "navigateForResult(QString,QVariantMap)"},
    {"replace(QString,QVariantMap)", "replace(QString,QVariantMap)"},
    {"replaceAll(QVariantList)", "replaceAll(QVariantList)"},
    {"popUntil(QString)", "popUntil(QString)"},
    {"back()", "back()"},
    {"back(QVariant)", "backWith(QVariant)"},
};

} // namespace

// The machine becomes the parent and must not be null, as its meta-object is read at once.
PageLink::PageLink(AppRouter *router, QObject *machine)
    : QObject(machine)
    , m_router(router)
{
    const QMetaObject *from = machine->metaObject();
    const QMetaObject *to = metaObject();
    for (const Request &request : kRequests) {
        // Looked up at run time, so a machine of any class will do; a signal it lacks gives -1 and
        // is passed over.
        const int signal = from->indexOfSignal(request.signal);
        if (signal >= 0)
            connect(machine, from->method(signal), this, to->method(to->indexOfSlot(request.slot)));
    }
}

void PageLink::ensure(AppRouter *router, QObject *machine)
{
    if (!machine)
        return;
    // Direct children only: a link that belongs to a part would otherwise pass for the machine's
    // own. A link already there keeps the router it was made with.
    if (!machine->findChild<PageLink *>(QString(), Qt::FindDirectChildrenOnly))
        new PageLink(router, machine);
    // The parts a page's machine is made of that open pages themselves (its
    // record loader, its list, its editor) are linked with it.
    for (QObject *part : machine->children()) {
        // The new link becomes a child of the part, so the list being walked doesn't change.
        // Calling ensure again links parts added since.
        if (part->metaObject()->indexOfClassInfo(kPagePart) >= 0
            && !part->findChild<PageLink *>(QString(), Qt::FindDirectChildrenOnly))
            new PageLink(router, part);
    }
}

void PageLink::navigate(const QString &route, const QVariantMap &args)
{
    if (m_router)
        m_router->navigate(route, args);
}

void PageLink::navigateForResult(const QString &route, const QVariantMap &args)
{
    if (!m_router)
        return;
    // The machine may be gone before the page is popped; the callback then does nothing.
    QPointer<QObject> machine = parent();
    m_router->navigateForResult(route, args, [machine](const QVariant &value) {
        if (machine)
            QMetaObject::invokeMethod(machine, "returned", Q_ARG(QVariant, value));
    });
}

void PageLink::replace(const QString &route, const QVariantMap &args)
{
    // Passes the machine along, so the router can tell whose page is to be replaced.
    if (m_router)
        m_router->replacePage(parent(), route, args);
}

void PageLink::replaceAll(const QVariantList &routes)
{
    if (m_router)
        m_router->replaceAllWith(routes);
}

void PageLink::popUntil(const QString &name)
{
    if (m_router)
        m_router->popUntil(name);
}

void PageLink::back()
{
    if (m_router)
        m_router->back();
}

void PageLink::backWith(const QVariant &value)
{
    if (m_router)
        m_router->back(value);
}
