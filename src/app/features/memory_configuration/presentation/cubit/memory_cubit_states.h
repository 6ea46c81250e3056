#pragma once

#include "core/presentation/screen_state.h"

#include <QtQml/qqmlregistration.h>

/// The states of the memory workflow's small state machines: a status and,
/// after a failure, the failure. A copy takes the new status and keeps the
/// earlier failure unless it is given a new one.
#define ORV_MEMORY_CUBIT_STATE_COPY(Name)                                                             \
    [[nodiscard]] Name copyWith(ScreenStatus::Status newStatus, FailurePtr newException = nullptr) const \
    {                                                                                                  \
        Name next = *this;                                                                             \
        next.status = newStatus;                                                                       \
        if (newException)                                                                              \
            next.exception = std::move(newException);                                                  \
        return next;                                                                                   \
    }                                                                                                  \
    bool operator==(const Name &) const = default;

/// MemoryListCubit: loading a stored memory into the working copy.
struct MemoryListState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
public:
    ORV_MEMORY_CUBIT_STATE_COPY(MemoryListState)
};

/// MemorySetupCubit: creating virtual remotes on the backend.
struct MemorySetupState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
public:
    ORV_MEMORY_CUBIT_STATE_COPY(MemorySetupState)
};

/// MemoryTypeSelectorCubit: listing the memory types.
struct MemoryTypeSelectorState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
public:
    ORV_MEMORY_CUBIT_STATE_COPY(MemoryTypeSelectorState)
};

/// RemotesAddCubit: merging the found remotes into the working copy.
struct RemotesAddState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
public:
    ORV_MEMORY_CUBIT_STATE_COPY(RemotesAddState)
};

/// RemotesEditCubit publishes nothing: its state never changes.
struct RemotesEditState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
public:
    bool operator==(const RemotesEditState &) const = default;
};

#undef ORV_MEMORY_CUBIT_STATE_COPY
