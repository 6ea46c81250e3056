#pragma once

#include "core/presentation/state_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_cubit_states.h"
#include "models/entities/memory.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The memory type selector's state machine: lists the memory types.
class MemoryTypeSelectorCubit : public Cubit<MemoryTypeSelectorState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryTypeSelectorState state READ state NOTIFY stateChanged)

public:
    explicit MemoryTypeSelectorCubit(QObject *parent = nullptr);

    /// Every stored memory type, smallest size first; an empty list after a
    /// failure.
    QCoro::Task<QList<MemoryType>> findAll();
};
