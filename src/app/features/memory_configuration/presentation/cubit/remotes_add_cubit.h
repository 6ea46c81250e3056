#pragma once

#include "core/presentation/state_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_cubit_states.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The remotes add screen's state machine: merges the found remotes into the
/// working copy.
class RemotesAddCubit : public Cubit<RemotesAddState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesAddState state READ state NOTIFY stateChanged)

public:
    explicit RemotesAddCubit(QObject *parent = nullptr);

    /// Each found remote is completed from the stored remote of its code
    /// (one after the other); the memory's remotes become those, in the
    /// order found, followed by its earlier remotes whose code was not found
    /// (a found remote replaces the memory's remote of the same code).
    /// `hasAddedRemotes` tells whether `found` was not empty. The memory read
    /// at the start is the one written back at the end. Fails (status
    /// failure) when no memory is being configured.
    QCoro::Task<void> saveRemotes(QList<Remote> found);
};
