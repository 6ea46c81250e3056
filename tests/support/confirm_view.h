// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/overlay_requests.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <optional>

/// Stands in for the overlay: answers every confirmation dialog (the next of
/// `answers` while there are any, then `answer`; none: dismissed) and records
/// what it asked as "title|content|cancel|confirm". With `holding` it answers
/// nothing: the dialogs stay open in `open` until the test answers them.
class ConfirmView {
public:
    std::optional<bool> answer;
    QList<std::optional<bool>> answers;
    QStringList asked;
    bool holding = false;
    QList<QPointer<ConfirmRequest>> open;

    ConfirmView()
    {
        m_connection = QObject::connect(&OverlayRequests::instance(), &OverlayRequests::confirmRequested,
                                        [this](ConfirmRequest *r) {
                                            asked << QStringList{r->property("title").toString(), r->property("content").toString(),
                                                                 r->property("cancelText").toString(),
                                                                 r->property("confirmText").toString()}
                                                         .join(QLatin1Char('|'));
                                            if (holding) {
                                                open.append(r);
                                                return;
                                            }
                                            const std::optional<bool> given = answers.isEmpty() ? answer : answers.takeFirst();
                                            r->answer(given ? QVariant(*given) : QVariant());
                                        });
    }
    ~ConfirmView() { QObject::disconnect(m_connection); }
    ConfirmView(const ConfirmView &) = delete;
    ConfirmView &operator=(const ConfirmView &) = delete;

private:
    QMetaObject::Connection m_connection;
};
