// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"
#include "kit/paged_list_model.h"
#include "kit/screen_state.h"
#include "kit/search_paged_list.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_page_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

/// One stored memory of the list (the rows' named roles).
struct MemoryConfigurationListRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The memory's local id ("id" cannot name a delegate's property).
    Q_PROPERTY(qint64 recordId MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(bool hasAddress MEMBER hasAddress)
    /// The memory type's size as a number, and its code as stored.
    Q_PROPERTY(QString sizeText MEMBER sizeText)
    Q_PROPERTY(QString typeText MEMBER typeText)
    /// The memory type as every page writes it ("30 • Standard"), under its
    /// label on the card.
    Q_PROPERTY(QString memoryType READ memoryType)

public:
    qint64 id = 0;
    QString name;
    QString address;
    bool hasAddress = false;
    QString sizeText;
    QString typeText;

    [[nodiscard]] QString memoryType() const;
    bool operator==(const MemoryConfigurationListRow &) const = default;
};

/// The memory list page. `status` and the failure are those of the last
/// loadMemory().
struct MemoryListState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// Waiting for a remote pressed near the receiver.
    Q_PROPERTY(bool searching MEMBER searching)
    /// Opening the link for that.
    Q_PROPERTY(bool connecting MEMBER connecting)
    /// The remote code search block is shown (not over the cloud relay).
    Q_PROPERTY(bool showRemoteSearch MEMBER showRemoteSearch)
    /// The id of the memory last picked (-1: none).
    Q_PROPERTY(qint64 memoryBeingLoaded MEMBER memoryBeingLoaded)
    /// The id of the memory loading now, whose card spins (-1: none).
    Q_PROPERTY(qint64 loadingId READ loadingId)
    Q_PROPERTY(bool canLeave READ canLeave)
    /// The remote search button's label key (connecting, searching, or its label).
    Q_PROPERTY(QString findRemoteKey READ findRemoteKey)

public:
    bool searching = false;
    bool connecting = false;
    bool showRemoteSearch = true;
    qint64 memoryBeingLoaded = -1;

    [[nodiscard]] bool canLeave() const { return !searching && !connecting; }
    [[nodiscard]] qint64 loadingId() const { return status == ScreenStatus::Loading ? memoryBeingLoaded : -1; }
    [[nodiscard]] QString findRemoteKey() const;

    bool operator==(const MemoryListState &) const = default;
};

/// The first page of editing a stored memory: the signed-in user's
/// memories page by page, found by name or by the code of one of their
/// remotes (a SearchPagedList: the trimmed text, a refresh 500 ms after the
/// last change, or at once when the entry is finished). Over Bluetooth a
/// remote pressed near the receiver fills the search with its code
/// (findRemote()) and applies it at once.
///
/// Picking a memory loads it into the working copy (loadMemory(), one at a
/// time, its card spinning), then `navigate` opens the remotes summary
/// (cloud relay) or the remotes add page without import (Bluetooth). A
/// failed load is a failure of the state (the page shows it as a toast) and
/// the page stays. Back is refused while the remote search runs.
class MemoryListCubit : public Cubit<MemoryListState, MemoryPageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryListState state READ state NOTIFY stateChanged)
    /// The memories, paged (MemoryConfigurationListRow roles).
    Q_PROPERTY(PagedListModel *memories READ memories CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    explicit MemoryListCubit(QObject *parent = nullptr);
    /// `clock` drives the search delay (tests: a ManualClock that outlives this).
    explicit MemoryListCubit(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] PagedListModel *memories() const { return m_search->records(); }
    [[nodiscard]] const QString &searchText() const { return m_search->searchText(); }
    void setSearchText(const QString &text) { m_search->setSearchText(text); }

    /// Loading, then the working copy is emptied and filled with the stored
    /// memory `id` (type, owner, remotes and their buttons): success. A
    /// failure (no such memory) leaves the working copy empty.
    QCoro::Task<void> loadMemory(qint64 id);

    /// Loads the first page (once).
    Q_INVOKABLE void start() { m_search->start(); }
    /// The search entry was finished: refresh now.
    Q_INVOKABLE void submitSearch() { m_search->submitSearch(); }
    /// Pull-down or retry: from the first page again.
    Q_INVOKABLE void refresh() { m_search->refresh(); }
    /// Waits for one remote pressed near the receiver (ignored while it runs).
    Q_INVOKABLE void findRemote();
    /// Loads the memory of `row` and opens its next page (ignored while one loads).
    Q_INVOKABLE void pick(int row);
    /// Back (button), unless the remote search runs.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void searchTextChanged();

protected:
    void refreshState() override;
    void onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status) override;
    [[nodiscard]] QList<MemoryOperation::Operation> shownFailures() const override;

private:
    static QCoro::Task<void> loadAndOpen(QPointer<MemoryListCubit> self, qint64 id);

    SearchPagedList *m_search;
};
