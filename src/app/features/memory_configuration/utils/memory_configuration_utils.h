// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/memory.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

/// The working copy of the memory being configured: the one memory a memory
/// workflow edits, from the first screen to the write-back. The workflow's
/// orchestrator owns it (a fresh one for each workflow and each memory
/// loaded) and hands it to the workflow's screens; the screens and the small
/// state machines replace the memory, the orchestrator reads it, and only
/// the write-back hands it to the memory service. Work that waited keeps the
/// copy it started with, so what a left workflow brings late lands on that
/// workflow's copy, never on the next one's.
///
/// Within one memory a remote is identified by its code.
class MemoryConfigurationUtils : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasMemory READ hasMemory NOTIFY changed)
    Q_PROPERTY(bool isLockStatusChanged READ isLockStatusChanged WRITE setLockStatusChanged NOTIFY changed)
    Q_PROPERTY(bool hasAddedRemotes READ hasAddedRemotes NOTIFY changed)

public:
    /// The memory-type size a new memory starts with.
    static constexpr qint64 kDefaultMemoryTypeSize = 30;

    /// No memory, both flags false. `defaultMemoryTypeSize`: the size of the
    /// memory type that initialize() gives a new memory.
    explicit MemoryConfigurationUtils(qint64 defaultMemoryTypeSize = kDefaultMemoryTypeSize);

    [[nodiscard]] const std::optional<Memory> &memory() const { return m_memory; }
    void setMemory(std::optional<Memory> memory);
    [[nodiscard]] bool hasMemory() const { return m_memory.has_value(); }

    /// The user chose to lock or to unlock the memory: the write-back then
    /// writes the memory password (the one given for a lock, the empty one
    /// for an unlock).
    [[nodiscard]] bool isLockStatusChanged() const { return m_isLockStatusChanged; }
    void setLockStatusChanged(bool changed);

    /// The last merge of found remotes received at least one remote.
    [[nodiscard]] bool hasAddedRemotes() const { return m_hasAddedRemotes; }
    void setHasAddedRemotes(bool added);

    [[nodiscard]] qint64 defaultMemoryTypeSize() const { return m_defaultMemoryTypeSize; }

    /// Makes a new memory the working copy: no id, the given name and
    /// address, the stored memory type of the default size, the signed-in
    /// user as owner, no remotes, not deleted, not locked. Fails with the
    /// failures of the two lookups (no memory type of that size stored, no
    /// signed-in user); the working copy is then left as it was. A copy
    /// destroyed while it runs is left alone.
    QCoro::Task<void> initialize(std::optional<QString> address, QString name);

    /// Drops the memory and the lock choice; `hasAddedRemotes` stays (the
    /// next merge of found remotes sets it afresh).
    void reset();

Q_SIGNALS:
    void changed();

private:
    qint64 m_defaultMemoryTypeSize;
    std::optional<Memory> m_memory;
    bool m_isLockStatusChanged = false;
    bool m_hasAddedRemotes = false;
};
