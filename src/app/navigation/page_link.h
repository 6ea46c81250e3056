// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class AppRouter;

/// Carries one page machine's navigation to the router. AppRouter::attach
/// makes it as a child of the machine, once per machine, so the machine's
/// signals are connected in one place and the link goes with the machine.
///
/// A machine asks by the signals it has of these (the kit's PageMachine has
/// them all): navigate(route, args), replace(route, args),
/// replaceAll(routes), popUntil(name), back() or back(value), and
/// navigateForResult(route, args), whose page's pop value comes back to the
/// machine's returned(value).
///
/// A part of a page's machine that opens pages itself (a record loader, a
/// searchable list, a record editor) says so with
/// `Q_CLASSINFO("PagePart", "true")`: it is linked with the machine that owns
/// it (a direct child of it), and a pop value comes back to the part.
class PageLink : public QObject {
    Q_OBJECT

public:
    /// The class info that marks a part of a page's machine (see above).
    static constexpr const char *kPagePart = "PagePart";

    PageLink(AppRouter *router, QObject *machine);

    /// The link of `machine`, made now if it has none yet.
    static void ensure(AppRouter *router, QObject *machine);

private Q_SLOTS:
    void navigate(const QString &route, const QVariantMap &args);
    void navigateForResult(const QString &route, const QVariantMap &args);
    void replace(const QString &route, const QVariantMap &args);
    void replaceAll(const QVariantList &routes);
    void popUntil(const QString &name);
    void back();
    void backWith(const QVariant &value);

private:
    QPointer<AppRouter> m_router;
};
