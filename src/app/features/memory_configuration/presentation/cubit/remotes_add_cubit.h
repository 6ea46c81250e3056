// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_page_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What the remotes add page shows and allows. `status` and the failure are
/// those of saveRemotes() (the next button).
struct RemotesAddState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool listening MEMBER listening)
    Q_PROPERTY(bool connecting MEMBER connecting)
    Q_PROPERTY(bool importing MEMBER importing)
    Q_PROPERTY(bool saving READ saving)
    Q_PROPERTY(bool busy READ busy)
    Q_PROPERTY(bool newMemory MEMBER newMemory)
    Q_PROPERTY(bool canProceed READ canProceed)
    Q_PROPERTY(bool showImportButton MEMBER showImportButton)
    Q_PROPERTY(bool importEnabled READ importEnabled)
    Q_PROPERTY(bool addEnabled READ addEnabled)
    /// The add button reads "stop" (listening or connecting).
    Q_PROPERTY(bool addIsStop READ addIsStop)
    /// The add button's label key.
    Q_PROPERTY(QString addKey READ addKey)
    /// "12/30" while an import whose size is known runs; "" otherwise.
    Q_PROPERTY(QString importProgressText READ importProgressText)
    /// The import button's text: the progress, else its translated label.
    Q_PROPERTY(QString importLabel READ importLabel)
    /// The search indicator's text key (connecting or searching).
    Q_PROPERTY(QString indicatorKey READ indicatorKey)
    Q_PROPERTY(int foundCount MEMBER foundCount)

public:
    bool listening = false;
    bool connecting = false;
    bool importing = false;
    bool newMemory = true;
    bool showImportButton = false;
    int importProgress = 0;
    int importTotal = 0;
    int foundCount = 0;

    [[nodiscard]] bool saving() const { return status == ScreenStatus::Loading; }
    [[nodiscard]] bool busy() const { return listening || connecting || importing || saving(); }
    [[nodiscard]] bool canProceed() const { return !busy() && (!newMemory || foundCount >= 1); }
    [[nodiscard]] bool importEnabled() const { return !listening && !connecting && !saving(); }
    [[nodiscard]] bool addEnabled() const { return !importing && !saving(); }
    [[nodiscard]] bool addIsStop() const { return listening || connecting; }
    [[nodiscard]] QString addKey() const;
    [[nodiscard]] QString importProgressText() const;
    [[nodiscard]] QString importLabel() const;
    [[nodiscard]] QString indicatorKey() const;

    bool operator==(const RemotesAddState &) const = default;
};

/// The remotes add page: listening for remotes pressed near the receiver,
/// importing the receiver memory, and merging what was found into the
/// working copy (next: saveRemotes(), then `navigate(remotes summary)`).
///
/// Rules: back only while not busy (it forgets the found remotes); next only
/// when the page can proceed; import and add as their flags say (an import
/// press during an import, an add press while importing or saving: nothing).
/// A failure or warning of listening or importing is shown as a toast. The
/// memory password read before an import is asked for on the PIN sheet,
/// only while this page is the current route.
class RemotesAddCubit : public Cubit<RemotesAddState, MemoryPageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesAddState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool showImportButton READ showImportButton WRITE setShowImportButton NOTIFY setupChanged)
    /// The found remotes, newest first, titled with their codes.
    Q_PROPERTY(MemoryConfigurationRemotesListModel *foundRemotes READ foundRemotes CONSTANT)

public:
    explicit RemotesAddCubit(QObject *parent = nullptr);

    [[nodiscard]] bool showImportButton() const { return state().showImportButton; }
    void setShowImportButton(bool show);
    [[nodiscard]] MemoryConfigurationRemotesListModel *foundRemotes() const { return m_found; }

    /// Each found remote is completed from the stored remote of its code
    /// (one after the other); the memory's remotes become those, in the
    /// order found, followed by its earlier remotes whose code was not found
    /// (a found remote replaces the memory's remote of the same code).
    /// `hasAddedRemotes` tells whether `found` was not empty. The memory read
    /// at the start is the one written back at the end. Fails (status
    /// failure) when no memory is being configured.
    QCoro::Task<void> saveRemotes(QList<Remote> found);

    Q_INVOKABLE void importMemory();
    /// Starts listening, or stops it while listening or connecting.
    Q_INVOKABLE void toggleListening();
    Q_INVOKABLE void next();
    /// Back (button): forgets the found remotes and leaves, unless busy.
    Q_INVOKABLE void leave();

protected:
    void refreshState() override;
    void onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status) override;
    [[nodiscard]] QList<MemoryOperation::Operation> shownFailures() const override;

private:
    static QCoro::Task<void> saveAndGoOn(QPointer<RemotesAddCubit> self, QList<Remote> found);

    MemoryConfigurationRemotesListModel *m_found;
};
