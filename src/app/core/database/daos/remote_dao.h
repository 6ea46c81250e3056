// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// A remote with one of its buttons (none when it has no button).
struct RemoteJoinedRow {
    RemoteData remote;
    std::optional<RemoteButtonData> button;
    bool operator==(const RemoteJoinedRow &) const = default;
};

/// The remote controls. Sync key "remotes". A remote changed here goes up
/// inside the uploads of the memories holding it, which store its server
/// ids and clear its mark (updateServerMetadata, markAsExported).
class RemoteDao : public SyncedTableDao<RemoteTable> {
public:
    explicit RemoteDao(AppDatabase &db);

    /// The remote (not soft-deleted) with each of its buttons, in any memory.
    QCoro::Task<std::vector<RemoteJoinedRow>> findOne(qint64 id, Tx *tx = nullptr);
    /// The rows of every remote with that code, mixed.
    QCoro::Task<std::vector<RemoteJoinedRow>> findOneByCode(QString code, Tx *tx = nullptr);
    /// Whether the memory holds a remote (not soft-deleted) with that code.
    QCoro::Task<bool> existsInMemory(QString code, qint64 memoryId, Tx *tx = nullptr);
    QCoro::Task<qint64> insert(QString name, QString code, std::optional<QString> counter, QString type,
                               Tx *tx = nullptr);
    /// A missing counter clears the stored one.
    QCoro::Task<void> updateLocal(qint64 id, QString name, QString code, std::optional<QString> counter, QString type,
                                  Tx *tx = nullptr);
    /// Writes only the name of the record's id.
    QCoro::Task<qint64> updateFromServer(RemoteCompanion record, Tx *tx = nullptr);
    /// Stores pulled remotes as one batch: each updates the remote with its
    /// document id (as updateFromServer), or is inserted; a remote whose local
    /// change waits for upload is kept as it is.
    QCoro::Task<std::vector<StoredFromServer>> storeAllFromServer(std::vector<RemoteCompanion> records,
                                                                  Tx *tx = nullptr);

protected:
    /// The backend's times are not stored on insert, as they never were.
    RemoteCompanion serverInsertValues(const RemoteCompanion &record) const override;

private:
    static RemoteCompanion serverUpdateValues(const RemoteCompanion &record);
    QCoro::Task<std::vector<RemoteJoinedRow>> findJoined(const ColumnDef &column, SqlValue value, Tx *tx);
};

/// The buttons of remotes, each tied to one remote and one memory. Sync key
/// "remote-buttons" (seeded only). A button goes up inside its memory's
/// upload, which clears its mark (markAsExported).
class RemoteButtonDao : public SyncedTableDao<RemoteButtonTable> {
public:
    explicit RemoteButtonDao(AppDatabase &db);

    /// A new button without remote and memory; insertRelationships follows.
    QCoro::Task<qint64> insert(qint64 order, qint64 channel, Tx *tx = nullptr);
    QCoro::Task<qint64> insertRelationships(qint64 buttonId, qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
    /// Hard-deletes the buttons of one remote in one memory.
    QCoro::Task<void> deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx = nullptr);
};
