// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/record_edit_bloc.h"
#include "features/control_boards_entries/presentation/bloc/control_boards_entries_detail_bloc.h"

#include <QtQml/qqmlregistration.h>

/// Renames a saved board configuration or changes its address: loads the
/// entry, then writes the form's "name" and "address" (both required) over
/// it, marked for upload; every other field stays as loaded.
class ControlBoardsEntriesEditBloc : public RecordEditBloc {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ControlBoardsEntriesDetailBloc *loader READ loader CONSTANT)

public:
    explicit ControlBoardsEntriesEditBloc(QObject *parent = nullptr);

    [[nodiscard]] ControlBoardsEntriesDetailBloc *loader() const { return m_loader; }
    [[nodiscard]] const FormRules &rules() const override;

protected:
    [[nodiscard]] std::function<QCoro::Task<void>()> saveAction(const QVariantMap &values) const override;

private:
    ControlBoardsEntriesDetailBloc *m_loader;
};
