// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/record_detail_bloc.h"
#include "models/entities/memory.h"

#include <QtQml/qqmlregistration.h>

/// What the detail page shows of a saved memory: its occupancy counted from
/// its remotes (a memory without a remote list holds none).
struct MemoriesView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    /// The stored address ("" when it has none).
    Q_PROPERTY(QString address MEMBER address)
    /// The address as shown: "-" when it has none (or only blanks).
    Q_PROPERTY(QString addressText MEMBER addressText)
    Q_PROPERTY(int memoryTypeSize MEMBER memoryTypeSize)
    Q_PROPERTY(QString memoryTypeKey MEMBER memoryTypeKey)
    /// The memory type as shown: the size, " • " and the translated type.
    Q_PROPERTY(QString typeText READ typeText)
    Q_PROPERTY(int virtualRemotes MEMBER virtualRemotes)
    Q_PROPERTY(int freeSpace MEMBER freeSpace)
    Q_PROPERTY(int usedSpace MEMBER usedSpace)

public:
    QString name;
    QString address;
    QString addressText;
    int memoryTypeSize = 0;
    QString memoryTypeKey;
    int virtualRemotes = 0;
    int freeSpace = 0;
    int usedSpace = 0;

    [[nodiscard]] QString typeText() const;

    static MemoriesView of(const Memory &memory);
    bool operator==(const MemoriesView &) const = default;
};

/// Loads one saved memory by its local id (detail and edit pages).
class MemoriesDetailBloc : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordLoader *record READ record CONSTANT)
    Q_PROPERTY(MemoriesView memory READ memory NOTIFY stateChanged)

public:
    explicit MemoriesDetailBloc(QObject *parent = nullptr);

    [[nodiscard]] RecordLoader *record() const { return m_record; }

    /// The loaded memory (empty before the first load).
    [[nodiscard]] MemoriesView memory() const;

private:
    RecordLoader *m_record;
};
