// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "models/entities/remote.h"

#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The remote being edited, as the page shows it.
struct RemotesEditState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString code MEMBER code)
    /// The remote has a button: its first button's card is shown.
    Q_PROPERTY(bool hasButton MEMBER hasButton)
    Q_PROPERTY(int buttonNumber MEMBER buttonNumber)
    Q_PROPERTY(int channelNumber MEMBER channelNumber)

public:
    QString name;
    QString code;
    bool hasButton = false;
    int buttonNumber = 0;
    int channelNumber = 0;

    bool operator==(const RemotesEditState &) const = default;
};

/// The remote edit page: the name of one remote and the channel of its
/// first button (chosen on the association page, which openButton() asks
/// for). Changes stay here until submit() puts the remote back into the
/// workflow's working copy through save() (in place of the remote of the same code)
/// and leaves; leaving any other way drops them. A remote without a button
/// shows no button card.
class RemotesEditCubit : public Cubit<RemotesEditState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(RemotesEditState state READ state NOTIFY stateChanged)
    /// The route's Remote (a C++ value), set once.
    Q_PROPERTY(QVariant remote READ remoteArgument WRITE setRemote NOTIFY setupChanged)
    /// The workflow whose working copy holds the remote (route argument `bloc`).
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    explicit RemotesEditCubit(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

    [[nodiscard]] QVariant remoteArgument() const;
    void setRemote(const QVariant &remote);
    [[nodiscard]] const std::optional<Remote> &remote() const { return m_remote; }
    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(MemoryConfigurationOrchestratorBloc *bloc);

    /// Replaces the first remote of the memory with the same code; changes
    /// nothing when the memory has no such remote. Publishes nothing.
    void save(const Remote &remote);

    /// The form's fields: "name" (required), "code" (read-only).
    static const FormRules &rules();
    /// The channel chosen for the first button: the remote keeps that button
    /// alone, on that channel.
    Q_INVOKABLE void chooseChannel(int channel);
    /// The button card: the association page (navigateForResult), whose
    /// result comes back through channelChosen().
    Q_INVOKABLE void openButton();
    /// What the association page returned (a channel number, or nothing).
    Q_INVOKABLE void channelChosen(const QVariant &result);
    void returned(const QVariant &value) override { channelChosen(value); }

private:
    /// Saves the remote with the form's name, then back().
    void submitValid(const QVariantMap &values);

    void refresh();

    std::optional<Remote> m_remote;
    QPointer<MemoryConfigurationOrchestratorBloc> m_bloc;

    PageForm *m_form = nullptr;
};
