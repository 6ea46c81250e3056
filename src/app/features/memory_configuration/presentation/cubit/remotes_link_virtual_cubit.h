// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_page_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What the virtual remote linking page shows and allows.
struct RemotesLinkVirtualState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int virtualCount MEMBER virtualCount)
    /// A link runs: start and back are refused.
    Q_PROPERTY(bool busy MEMBER busy)
    Q_PROPERTY(bool canStart READ canStart)
    /// The start button reacts (a press while a link runs is ignored).
    Q_PROPERTY(bool startEnabled READ startEnabled)

public:
    int virtualCount = 0;
    bool busy = false;

    [[nodiscard]] bool canStart() const { return !busy && virtualCount >= 1; }
    [[nodiscard]] bool startEnabled() const { return virtualCount >= 1; }

    bool operator==(const RemotesLinkVirtualState &) const = default;
};

/// The virtual remote linking page: one procedure writes the code of the
/// last virtual remote of the working copy to the receiver; once the
/// receiver acknowledged it, that remote leaves the working copy and a
/// success toast says so. A failure is shown as a toast and changes
/// nothing. One procedure at a time; back is refused while it runs.
class RemotesLinkVirtualCubit : public Cubit<RemotesLinkVirtualState, MemoryPageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesLinkVirtualState state READ state NOTIFY stateChanged)
    /// The virtual remotes, the last one on top; inert rows.
    Q_PROPERTY(MemoryConfigurationRemotesListModel *remotes READ remotes CONSTANT)

public:
    explicit RemotesLinkVirtualCubit(QObject *parent = nullptr);

    [[nodiscard]] MemoryConfigurationRemotesListModel *remotes() const { return m_remotes; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void leave();

protected:
    void refreshState() override;
    void onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status) override;
    [[nodiscard]] QList<MemoryOperation::Operation> shownFailures() const override;

private:
    MemoryConfigurationRemotesListModel *m_remotes;
    /// The code the running procedure sent.
    std::optional<QString> m_sentCode;
};
