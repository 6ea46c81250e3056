// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

/// The board password page: one field and the write action in the app bar.
struct SetPasswordState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    /// How often the field was emptied after a write (the page clears it).
    Q_PROPERTY(int resets MEMBER resets)

public:
    int resets = 0;
    bool operator==(const SetPasswordState &) const = default;
};

/// Writes a new board password of six letters or digits, after the user
/// confirms it. The password goes in as an argument of submit() and is held
/// only until it is handed to the orchestrator; it is never part of the
/// state, never logged.
class SetPasswordCubit : public BoardEditorOf<SetPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SetPasswordState state READ state NOTIFY stateChanged)

public:
    explicit SetPasswordCubit(QObject *parent = nullptr);
    explicit SetPasswordCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent = nullptr);

    /// The message under the field, "" when the password passes.
    Q_INVOKABLE QString fieldError(const QString &password) const;
    /// The write action: an invalid password or a write already running sends
    /// nothing; else the confirmation dialog, and on its confirmation the
    /// password is written. False when nothing was started.
    Q_INVOKABLE bool submit(const QString &password);

protected:
    void load() override;
    void apply(HexConfigurationCodec &) override {}
    bool send(BoardConfigurationOrchestratorBloc &bloc) override;
    void succeeded() override;

private:
    void confirmed(const QString &password);

    bool m_confirming = false;
    QString m_password; // only while it is being handed over
};
