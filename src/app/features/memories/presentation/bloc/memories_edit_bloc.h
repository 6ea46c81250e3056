// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/record_edit_bloc.h"
#include "features/memories/presentation/bloc/memories_detail_bloc.h"

#include <QtQml/qqmlregistration.h>

/// Renames a saved memory or changes its address: loads the memory, then
/// writes the form's "name" (required) and "address" (optional, saved as
/// typed) over the memory's own row, marked for upload; its remotes and
/// every other field stay as they are.
class MemoriesEditBloc : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoriesDetailBloc *loader READ loader CONSTANT)
    Q_PROPERTY(RecordEditBloc *editor READ editor CONSTANT)

public:
    explicit MemoriesEditBloc(QObject *parent = nullptr);

    [[nodiscard]] MemoriesDetailBloc *loader() const { return m_loader; }
    /// The form and its save.
    [[nodiscard]] RecordEditBloc *editor() const { return m_editor; }
    /// The form's fields and their rules.
    static const FormRules &rules();

private:
    [[nodiscard]] std::function<QCoro::Task<void>()> saveAction(const QVariantMap &values) const;

    MemoriesDetailBloc *m_loader;
    RecordEditBloc *m_editor;
};
