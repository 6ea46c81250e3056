// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// One card of the operation choice: `key` ("create", "edit") names the
/// card's control and is what choose() takes.
struct MemoryOperationChoiceRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString titleKey MEMBER titleKey)

public:
    QString key;
    QString icon;
    QString titleKey;

    bool operator==(const MemoryOperationChoiceRow &) const = default;
};

/// The operation choice page: which cards it offers.
struct MemoryOperationChoiceState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// "Create a new memory" is offered (not over the cloud relay: a new
    /// memory is built from remotes pressed near the receiver).
    Q_PROPERTY(bool canCreate MEMBER canCreate)

public:
    bool canCreate = true;

    bool operator==(const MemoryOperationChoiceState &) const = default;
};

/// The entry of the memory workflows. It owns the workflow's orchestrator
/// (made with the page, ended with it: a running listen stops, the object
/// goes once its last handler ended) and starts a workflow from a card of
/// `choices`: the working copy is emptied and the orchestrator reset, then
/// `navigate(route, {bloc})` opens the info page (create) or the memory
/// list (edit).
class MemoryOperationChoiceCubit : public Cubit<MemoryOperationChoiceState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryOperationChoiceState state READ state NOTIFY stateChanged)
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc CONSTANT)
    /// The cards offered, in order (MemoryOperationChoiceRow roles).
    Q_PROPERTY(GadgetListModel *choices READ choices CONSTANT)
    // The route's arguments, set once before a card is chosen.
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    Q_PROPERTY(QVariant connectionType READ connectionType WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(bool isConnected READ isConnected WRITE setConnected NOTIFY setupChanged)

public:
    explicit MemoryOperationChoiceCubit(QObject *parent = nullptr);
    ~MemoryOperationChoiceCubit() override;

    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    [[nodiscard]] GadgetListModel *choices() const { return m_choices; }
    [[nodiscard]] QString deviceId() const { return m_bloc->deviceId(); }
    void setDeviceId(const QString &deviceId);
    [[nodiscard]] QVariant connectionType() const { return m_bloc->connectionTypeArgument(); }
    void setConnectionType(const QVariant &connectionType);
    [[nodiscard]] bool isConnected() const { return m_bloc->isConnected(); }
    void setConnected(bool connected);

    /// The card `key` ("create" is ignored where it is not offered).
    Q_INVOKABLE void choose(const QString &key);
    /// The create card.
    Q_INVOKABLE void create();
    /// The edit card.
    Q_INVOKABLE void edit();

private:
    void start(const QString &route);
    void refresh();

    MemoryConfigurationOrchestratorBloc *m_bloc;
    GadgetListModel *m_choices;
};
