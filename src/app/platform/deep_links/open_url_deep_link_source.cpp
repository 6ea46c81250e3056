// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/deep_links/open_url_deep_link_source.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

// Turns the application object's open-URL events into delivered links; when no application object
// exists at construction, no filter is installed.
OpenUrlDeepLinkSource::OpenUrlDeepLinkSource(QObject *parent)
    : DeepLinkSource(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool OpenUrlDeepLinkSource::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
        // Local files go on to the base filter, as they are not links. Returning true ends the
        // handling of a delivered event.
        if (url.isValid() && !url.isLocalFile()) {
            deliver(url);
            return true;
        }
    }
    return DeepLinkSource::eventFilter(watched, event);
}
