// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/file_system_entry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/// The rows of a firmware folder for the browser's list, with what each row
/// shows: its display name, whether it is a folder, whether the file is
/// downloaded (the chip) and whether the board runs it.
///
/// Roles (QML names): `path` (text), `name` (display name), `isDirectory`,
/// `downloaded` (a downloaded file), `installed` (a downloaded file the board
/// runs), `entry` (FirmwareEntryValue, the route argument).
class FirmwareEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the firmware browser's controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        NameRole,
        IsDirectoryRole,
        DownloadedRole,
        InstalledRole,
        EntryRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows `entries`; rows that stay the same are only updated.
    void setEntries(const std::vector<FileSystemEntry> &entries);
    /// The name the board reported: changes the `installed` role only.
    void setBoardName(const std::optional<QString> &boardName);

    [[nodiscard]] const std::vector<FileSystemEntry> &entries() const { return m_entries; }
    [[nodiscard]] std::optional<FileSystemEntry> entryAt(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<FileSystemEntry> m_entries;
    std::optional<QString> m_boardName;
};
