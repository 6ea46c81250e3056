// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"
#include "models/entities/memory.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// One memory type chip.
struct MemoryTypeChipRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(int size MEMBER size)
    /// The type's code as stored.
    Q_PROPERTY(QString type MEMBER type)
    /// The translation key of the type: "models.memory_type.type." + code.
    Q_PROPERTY(QString typeKey MEMBER typeKey)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    qint64 id = 0;
    int size = 0;
    QString type;
    QString typeKey;
    bool selected = false;

    bool operator==(const MemoryTypeChipRow &) const = default;
};

/// The memory type selector: `status` follows findAll() (Loading, then
/// Success with the chips or Failure with the retry panel's text).
struct MemoryTypeSelectorState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const MemoryTypeSelectorState &) const = default;
};

/// The row of stored memory types (smallest first) of the setup page, one
/// selected by id. Choosing another type reports it through `chosen`; the
/// selected one does nothing.
class MemoryTypeSelectorCubit : public Cubit<MemoryTypeSelectorState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemoryTypeSelectorState state READ state NOTIFY stateChanged)
    /// The chips (MemoryTypeChipRow roles).
    Q_PROPERTY(GadgetListModel *types READ types CONSTANT)
    Q_PROPERTY(qint64 selectedId READ selectedId WRITE setSelectedId NOTIFY selectedIdChanged)

public:
    explicit MemoryTypeSelectorCubit(QObject *parent = nullptr);

    [[nodiscard]] GadgetListModel *types() const { return m_types; }
    [[nodiscard]] qint64 selectedId() const { return m_selectedId; }
    void setSelectedId(qint64 id);
    [[nodiscard]] const QList<MemoryType> &memoryTypes() const { return m_memoryTypes; }

    /// Every stored memory type, smallest size first; an empty list after a
    /// failure.
    QCoro::Task<QList<MemoryType>> findAll();

    /// Loads the types into the chips (the first time and from the retry
    /// panel; ignored while a load runs).
    Q_INVOKABLE void load();
    /// The chip of `row`: reports its type unless it is the selected one.
    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void selectedIdChanged();
    /// `memoryType` (a MemoryType value) was chosen.
    void chosen(const QVariant &memoryType);

private:
    void fillRows();
    static QCoro::Task<void> run(QPointer<MemoryTypeSelectorCubit> self);

    GadgetListModel *m_types;
    QList<MemoryType> m_memoryTypes;
    qint64 m_selectedId = -1;
};
