// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// Where the save screen stands: Loading while the save it sent runs,
/// Success once stored (the page toasts, and the machine sends it back to the
/// summary: popUntil), Failure with the
/// workflow's failure (the page toasts and stays with the typed texts).
struct SaveConfigurationState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const SaveConfigurationState &) const = default;
};

/// The save screen's logic: the form's rules (name and address, both
/// required) and the save, which the workflow's orchestrator runs
/// (SaveConfigurationRequested: the working copy as a new entry of the
/// signed-in user). It follows only the saves it sent itself, so a save left
/// running by an earlier save screen does not close this one.
class SaveConfigurationCubit : public Cubit<SaveConfigurationState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(SaveConfigurationState state READ state NOTIFY stateChanged)
    /// The workflow's orchestrator (the route argument `bloc`); set once.
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    using State = SaveConfigurationState;

    explicit SaveConfigurationCubit(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

    /// The back arrow: back to the summary (a running save goes on in the
    /// workflow).
    Q_INVOKABLE void leave();

    /// The form's fields: "name", "address".
    static const FormRules &rules();

    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);

private:
    /// Asks the orchestrator to save unless a save of this screen runs; the
    /// texts go as typed.
    void submitValid(const QVariantMap &values);

    void follow(ScreenStatus::Status saveStatus);

    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
    bool m_sent = false;

    PageForm *m_form = nullptr;
};
