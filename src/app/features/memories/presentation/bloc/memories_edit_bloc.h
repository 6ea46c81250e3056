// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/record_edit_bloc.h"
#include "features/memories/presentation/bloc/memories_detail_bloc.h"

#include <QtQml/qqmlregistration.h>

/// Renames a saved memory or changes its address: loads the memory, then
/// writes the form's "name" (required) and "address" (optional, saved as
/// typed) over the memory's own row, marked for upload; its remotes and
/// every other field stay as they are.
class MemoriesEditBloc : public RecordEditBloc {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoriesDetailBloc *loader READ loader CONSTANT)

public:
    explicit MemoriesEditBloc(QObject *parent = nullptr);

    [[nodiscard]] MemoriesDetailBloc *loader() const { return m_loader; }
    [[nodiscard]] const FormRules &rules() const override;

protected:
    [[nodiscard]] std::function<QCoro::Task<void>()> saveAction(const QVariantMap &values) const override;

private:
    MemoriesDetailBloc *m_loader;
};
