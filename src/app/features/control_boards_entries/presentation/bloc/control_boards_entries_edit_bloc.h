// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/record_edit_bloc.h"
#include "features/control_boards_entries/presentation/bloc/control_boards_entries_detail_bloc.h"

#include <QtQml/qqmlregistration.h>

/// Renames a saved board configuration or changes its address: loads the
/// entry, then writes the form's "name" and "address" (both required) over
/// it, marked for upload; every other field stays as loaded.
class ControlBoardsEntriesEditBloc : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ControlBoardsEntriesDetailBloc *loader READ loader CONSTANT)
    Q_PROPERTY(RecordEditBloc *editor READ editor CONSTANT)

public:
    explicit ControlBoardsEntriesEditBloc(QObject *parent = nullptr);

    [[nodiscard]] ControlBoardsEntriesDetailBloc *loader() const { return m_loader; }
    /// The form and its save.
    [[nodiscard]] RecordEditBloc *editor() const { return m_editor; }
    /// The form's fields and their rules.
    static const FormRules &rules();

private:
    [[nodiscard]] std::function<QCoro::Task<void>()> saveAction(const QVariantMap &values) const;

    ControlBoardsEntriesDetailBloc *m_loader;
    RecordEditBloc *m_editor;
};
