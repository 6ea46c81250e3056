#pragma once

#include "core/presentation/search_paged_list.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

/// One saved board configuration in the list.
struct ControlBoardsEntriesRow {
    Q_GADGET
    QML_ANONYMOUS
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
};

/// The signed-in user's saved board configurations, ten a page, newest
/// first, whose name contains the search text.
class ControlBoardsEntriesList : public SearchPagedList {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ControlBoardsEntriesList(QObject *parent = nullptr);
    explicit ControlBoardsEntriesList(KitClock &clock, QObject *parent = nullptr);
};
