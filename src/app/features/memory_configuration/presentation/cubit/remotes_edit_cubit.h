#pragma once

#include "core/presentation/state_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_cubit_states.h"
#include "models/entities/remote.h"

#include <QtQml/qqmlregistration.h>

/// The remote edit screen's state machine: puts one changed remote back into
/// the working copy. It publishes nothing.
class RemotesEditCubit : public Cubit<RemotesEditState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesEditState state READ state NOTIFY stateChanged)

public:
    explicit RemotesEditCubit(QObject *parent = nullptr);

    /// Replaces the first remote of the memory with the same code; changes
    /// nothing when the memory has no such remote.
    void save(const Remote &remote);
};
