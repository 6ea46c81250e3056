#pragma once

#include "core/presentation/state_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_cubit_states.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

/// The memory list screen's state machine: loads a stored memory into the
/// working copy.
class MemoryListCubit : public Cubit<MemoryListState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryListState state READ state NOTIFY stateChanged)

public:
    explicit MemoryListCubit(QObject *parent = nullptr);

    /// Loading, then the working copy is emptied and filled with the stored
    /// memory `id` (type, owner, remotes and their buttons): success. A
    /// failure (no such memory) leaves the working copy empty.
    QCoro::Task<void> loadMemory(qint64 id);
};
