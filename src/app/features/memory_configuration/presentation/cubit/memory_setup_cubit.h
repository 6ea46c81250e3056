#pragma once

#include "core/presentation/state_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_cubit_states.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The memory setup screen's state machine: creates virtual remotes.
class MemorySetupCubit : public Cubit<MemorySetupState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemorySetupState state READ state NOTIFY stateChanged)

public:
    explicit MemorySetupCubit(QObject *parent = nullptr);

    /// Has the backend create `count` virtual remotes (also stored locally)
    /// and returns the working copy's remotes followed by them, in the order
    /// received; the working copy itself is not changed (the caller stores
    /// the result). After a failure: status failure and an empty list.
    QCoro::Task<QList<Remote>> createVirtuals(int count);
};
