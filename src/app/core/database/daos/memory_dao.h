// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// One row of a memory read: the memory with its type and user, and, from
/// the left joins, one remote link, remote and button (none without match).
struct MemoryJoinedRow {
    MemoryData memory;
    MemoryTypeData memoryType;
    UserData user;
    std::optional<MemoryRemoteRelationData> relation;
    std::optional<RemoteData> remote;
    std::optional<RemoteButtonData> button;
    bool operator==(const MemoryJoinedRow &) const = default;
};

/// A memory with its type and user (the upload's rows).
struct MemoryExportRow {
    MemoryData memory;
    MemoryTypeData memoryType;
    UserData user;
    bool operator==(const MemoryExportRow &) const = default;
};

/// The saved receiver memories and the remotes each holds. Sync key "memories".
/// An insert from the backend keeps its blocked flag: left at 0, the next
/// local edit would upload the memory as unblocked.
class MemoryDao : public SyncedTableDao<MemoryTable> {
public:
    explicit MemoryDao(AppDatabase &db);

    /// One row per memory, not soft-deleted, newest first, page of ten (-1:
    /// all). Filter "userId"; a present search (an empty one too) matches the
    /// name, or also a linked remote's code when `searchRemoteCodes` is set.
    QCoro::Task<std::vector<MemoryJoinedRow>> findAll(int page, std::optional<QString> search = std::nullopt,
                                                      QVariantMap filters = {}, bool searchRemoteCodes = false,
                                                      Tx *tx = nullptr);
    /// Every row of one memory: each linked remote with each of its buttons in
    /// this memory; empty when the memory is missing or soft-deleted.
    QCoro::Task<std::vector<MemoryJoinedRow>> findOne(qint64 id, Tx *tx = nullptr);
    QCoro::Task<qint64> insert(QString name, std::optional<QString> address, qint64 memoryTypeId, qint64 userId,
                               bool blocked, Tx *tx = nullptr);
    /// A missing address keeps the stored one; the user never changes.
    QCoro::Task<void> updateLocal(qint64 id, QString name, std::optional<QString> address, qint64 memoryTypeId,
                                  bool blocked, Tx *tx = nullptr);
    /// Replaces the memory's remote links, as one batch (all or nothing).
    QCoro::Task<void> insertRemotes(qint64 memoryId, std::vector<qint64> remoteIds, Tx *tx = nullptr);

    QCoro::Task<std::vector<MemoryExportRow>> findAllToExport(Tx *tx = nullptr);
    /// Writes only the memory type (and clears a soft delete) of the record's id.
    QCoro::Task<qint64> updateFromServer(MemoryCompanion record, Tx *tx = nullptr);

private:
    QString joinedSelect(bool buttonsOfThisMemoryOnly) const;
    static MemoryJoinedRow mapJoined(const SqlRow &row);
};

/// The kinds of receiver memory; rows come from the backend. Sync key "memory-types".
class MemoryTypeDao : public SyncedTableDao<MemoryTypeTable> {
public:
    explicit MemoryTypeDao(AppDatabase &db);

    /// Not soft-deleted types by ascending size; a non-empty search matches the type text.
    QCoro::Task<std::vector<MemoryTypeData>> findAll(int page, std::optional<QString> search = std::nullopt,
                                                     Tx *tx = nullptr);
    QCoro::Task<qint64> updateFromServer(MemoryTypeCompanion record, Tx *tx = nullptr);
    /// Stores pulled memory types as one batch: each updates the type with its
    /// document id, or is inserted.
    QCoro::Task<std::vector<StoredFromServer>> storeAllFromServer(std::vector<MemoryTypeCompanion> records,
                                                                  Tx *tx = nullptr);

private:
    /// What updateFromServer writes: size, type and the backend's change time.
    static MemoryTypeCompanion serverUpdateValues(const MemoryTypeCompanion &record);
};
