#pragma once

#include "core/presentation/record_detail_bloc.h"
#include "models/entities/control_board_entry.h"

#include <QtQml/qqmlregistration.h>

/// What the detail page shows of a saved board configuration.
struct ControlBoardsEntriesView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString modelName MEMBER modelName)
    Q_PROPERTY(QString firmwareVersion MEMBER firmwareVersion)
    Q_PROPERTY(QString address MEMBER address)

public:
    QString name;
    QString modelName;
    QString firmwareVersion;
    QString address;

    static ControlBoardsEntriesView of(const ControlBoardEntry &entry);
    bool operator==(const ControlBoardsEntriesView &) const = default;
};

/// Loads one saved board configuration by its local id (detail and edit pages).
class ControlBoardsEntriesDetailBloc : public RecordDetailBloc<ControlBoardEntry> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScreenState state READ screenState NOTIFY stateChanged)
    Q_PROPERTY(ControlBoardsEntriesView entry READ entry NOTIFY stateChanged)

public:
    explicit ControlBoardsEntriesDetailBloc(QObject *parent = nullptr);

    /// The loaded entry (empty texts before the first load).
    [[nodiscard]] ControlBoardsEntriesView entry() const;

    Q_INVOKABLE void load(int id) { loadRecord(id); }
    Q_INVOKABLE void retry() { reload(); }
    /// The edit page has gone with `popValue`.
    Q_INVOKABLE void editClosed(const QVariant &popValue) { RecordDetailBloc::editClosed(popValue); }
};
