// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// One entry with its user link, user, model link and model.
struct ControlBoardJoinedRow {
    ControlBoardEntryData entry;
    ControlBoardEntryUserRelationData userRelation;
    UserData user;
    ControlBoardEntryModelRelationData modelRelation;
    ControlBoardModelData model;
    bool operator==(const ControlBoardJoinedRow &) const = default;
};

/// Saved board configurations ("entries") and their links to a user and a
/// board model. Sync key "control-boards".
class ControlBoardDao : public SyncedTableDao<ControlBoardEntryTable> {
public:
    explicit ControlBoardDao(AppDatabase &db);

    /// Entries with both links, not soft-deleted, newest first, page of ten
    /// (-1: all). Filter "boardId" matches the model's external code, "userId"
    /// the owner's local id; a non-empty search matches the names that contain
    /// it (% and _ are plain characters).
    QCoro::Task<std::vector<ControlBoardJoinedRow>> findAll(int page, std::optional<QString> search = std::nullopt,
                                                            QVariantMap filters = {}, Tx *tx = nullptr);
    /// The entry with its links, soft-deleted too; fails when it has several links.
    QCoro::Task<std::optional<ControlBoardJoinedRow>> findOne(qint64 id, Tx *tx = nullptr);
    QCoro::Task<qint64> insert(QString name, QString address, QString configuration, QString firmwareVersion,
                               Tx *tx = nullptr);
    QCoro::Task<qint64> updateLocal(qint64 id, QString name, QString address, Tx *tx = nullptr);
    QCoro::Task<void> deleteLocal(qint64 id, Tx *tx = nullptr);
    /// Replaces the entry's user link, as one batch (all or nothing).
    QCoro::Task<qint64> insertOrReplaceUser(qint64 entryId, qint64 userId, Tx *tx = nullptr);
    QCoro::Task<qint64> insertOrReplaceModel(qint64 entryId, qint64 modelId, Tx *tx = nullptr);

    QCoro::Task<qint64> updateFromServer(ControlBoardEntryCompanion record, Tx *tx = nullptr);
    QCoro::Task<std::vector<ControlBoardJoinedRow>> findAllToExport(Tx *tx = nullptr);

protected:
    /// Clearing the mark also moves updated_at_local to now.
    ControlBoardEntryCompanion exportedColumns() override;

private:
    template <typename Table>
    QCoro::Task<qint64> replaceLink(const Table &rel, typename Table::CompanionType link, qint64 entryId, Tx *tx);
    QString joinedSelect() const;
    static ControlBoardJoinedRow mapJoined(const SqlRow &row);
};
