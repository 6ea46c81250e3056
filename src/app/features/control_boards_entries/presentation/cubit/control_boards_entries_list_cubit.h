// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/search_paged_list.h"
#include "models/requests/find_all.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

/// One saved board configuration in a list (the saved configurations, the
/// load page of a board).
struct ControlBoardsEntriesRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The entry's local id (role "recordId" as well: QML keeps `id`).
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString modelName MEMBER modelName)
    Q_PROPERTY(QString address MEMBER address)

public:
    int id = 0;
    QString name;
    QString modelName;
    QString address;
    bool operator==(const ControlBoardsEntriesRow &) const = default;

    /// The page of the signed-in user's entries `request` asks for, as rows.
    static QCoro::Task<QVariantList> fetchPage(FindAllRequest request);
};

/// The machine of the saved configurations' list: the signed-in user's saved
/// board configurations, ten a page, newest first, whose name contains the
/// search text.
class ControlBoardsEntriesListCubit : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchPagedList *list READ list CONSTANT)

public:
    explicit ControlBoardsEntriesListCubit(QObject *parent = nullptr);
    explicit ControlBoardsEntriesListCubit(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] SearchPagedList *list() const { return m_list; }

private:
    SearchPagedList *m_list;
};
