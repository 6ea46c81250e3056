// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What the memory setup page shows and allows. `status` and the failure
/// are those of createVirtuals().
struct MemorySetupState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// All remotes, physical and virtual.
    Q_PROPERTY(int remoteCount MEMBER remoteCount)
    /// The memory type's size.
    Q_PROPERTY(int capacity MEMBER capacity)
    Q_PROPERTY(int virtualCount MEMBER virtualCount)
    Q_PROPERTY(qint64 memoryTypeId MEMBER memoryTypeId)
    Q_PROPERTY(bool full READ full)
    Q_PROPERTY(bool overflown READ overflown)
    /// How many virtual remotes may still be added.
    Q_PROPERTY(int maxNew READ maxNew)
    /// Free slots (negative when overflown).
    Q_PROPERTY(int freeCount READ maxNew)
    /// The storage bar's fill, 0 to 1 (0 without capacity).
    Q_PROPERTY(double usedFraction READ usedFraction)
    Q_PROPERTY(bool canLink MEMBER canLink)
    Q_PROPERTY(bool canAdd READ canAdd)
    Q_PROPERTY(bool canProceed READ canProceed)
    Q_PROPERTY(bool selectionMode MEMBER selectionMode)
    Q_PROPERTY(int selectedCount MEMBER selectedCount)
    /// The confirm button of a selection reacts: something is ticked.
    Q_PROPERTY(bool canConfirmDelete READ canConfirmDelete)

public:
    int remoteCount = 0;
    int capacity = 0;
    int virtualCount = 0;
    qint64 memoryTypeId = -1;
    bool canLink = false;
    bool selectionMode = false;
    int selectedCount = 0;

    [[nodiscard]] bool full() const { return remoteCount >= capacity; }
    [[nodiscard]] bool overflown() const { return remoteCount > capacity; }
    [[nodiscard]] int maxNew() const { return capacity - remoteCount; }
    [[nodiscard]] double usedFraction() const
    {
        return capacity <= 0 ? 0.0 : std::min(1.0, double(remoteCount) / double(capacity));
    }
    /// The add button reacts (not while creating: it spins then).
    [[nodiscard]] bool canAdd() const { return !full() && status != ScreenStatus::Loading; }
    [[nodiscard]] bool canProceed() const
    {
        return status != ScreenStatus::Loading && !overflown() && remoteCount >= 1;
    }
    [[nodiscard]] bool canConfirmDelete() const { return selectionMode && selectedCount > 0; }

    bool operator==(const MemorySetupState &) const = default;
};

/// The memory setup page: the memory type, the used storage, virtual remotes
/// (created through the backend after a connectivity check and a count
/// dialog; linked into the receiver on their own page when a stored memory
/// edited over Bluetooth got remotes in this workflow), deleting a selection
/// (after a confirmation), and on to the summary.
///
/// addVirtualRemotes(): offline gives a warning toast; online,
/// askVirtualCount(maximum) asks the page for the count, which comes back
/// through submitCount(text); the created remotes join the working copy even
/// if the page was left meanwhile. A failed creation is a failure of the
/// state (a toast) and changes nothing.
class MemorySetupCubit : public Cubit<MemorySetupState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemorySetupState state READ state NOTIFY stateChanged)
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)
    /// Every remote of the memory, with the selection.
    Q_PROPERTY(MemoryConfigurationRemotesListModel *remotes READ remotes CONSTANT)

public:
    explicit MemorySetupCubit(QObject *parent = nullptr);

    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(MemoryConfigurationOrchestratorBloc *bloc);
    [[nodiscard]] MemoryConfigurationRemotesListModel *remotes() const { return m_remotes; }

    /// Has the backend create `count` virtual remotes (also stored locally)
    /// and returns the working copy's remotes followed by them, in the order
    /// received; the working copy itself is not changed (the caller stores
    /// the result). After a failure: status failure and an empty list.
    QCoro::Task<QList<Remote>> createVirtuals(int count);

    /// A memory type chosen on the selector (a MemoryType value).
    Q_INVOKABLE void selectMemoryType(const QVariant &memoryType);
    Q_INVOKABLE void addVirtualRemotes();
    /// The count the dialog returned: creates that many and stores them.
    Q_INVOKABLE void createVirtualRemotes(int count);
    /// The dialog's insert with its text: creates when it is a whole number
    /// the dialog's rules accept; returns whether the dialog may close.
    Q_INVOKABLE bool submitCount(const QString &text, int maximum);
    Q_INVOKABLE void link();
    Q_INVOKABLE void enterSelection();
    /// The cross: selection mode off, nothing ticked.
    Q_INVOKABLE void cancelSelection();
    /// Asks, then deletes every remote equal to a ticked one.
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void next();
    /// App-bar back: always leaves.
    Q_INVOKABLE void leave();

    /// The count dialog's check of `text` against `maximum`: at least 1
    /// ("validations.min"; empty or not a number fails too), then at most
    /// `maximum` ("validations.max"); "" when it passes.
    static QString validateCount(const QString &text, int maximum);
    /// The count as a whole number, or -1 (the dialog then stays open).
    static int parseCount(const QString &text);
    Q_INVOKABLE QString countError(const QString &text, int maximum) const { return validateCount(text, maximum); }

Q_SIGNALS:
    /// Open the count dialog preset to `maximum`.
    void askVirtualCount(int maximum);

private:
    void refresh();
    static QCoro::Task<void> checkAndAsk(QPointer<MemorySetupCubit> self);
    static QCoro::Task<void> create(QPointer<MemorySetupCubit> self, int count);

    QPointer<MemoryConfigurationOrchestratorBloc> m_bloc;
    QMetaObject::Connection m_follow;
    MemoryConfigurationRemotesListModel *m_remotes;
};
