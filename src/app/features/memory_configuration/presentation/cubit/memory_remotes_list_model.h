// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/remote.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The rows of a list of remotes of the memory under edit (the remotes
/// summary, the setup and the virtual-link screens, and the remotes found on
/// the add screen), with an optional selection.
///
/// Order: the given remotes reversed (the last given first), then sorted
/// stably by "RemoteType." + the type's name, so every physical remote
/// comes before every virtual one. Rows that only come in at the top (a
/// remote found or created after the others) are inserted; other changes
/// rebuild the rows.
///
/// Selection: a set of remotes compared by value (code and buttons) in the
/// order they were ticked; toggle() flips one row and reports the set
/// through selectionChanged(). Switching the selection mode off empties the
/// set without reporting it.
///
/// Roles: title (the name, or the code with `titleIsCode`), code, isVirtual,
/// selected.
class MemoryConfigurationRemotesListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the memory pages' machines")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    /// A tap on a row does something: it ticks (selection mode) or opens
    /// the remote (an openable list); otherwise the rows are inert.
    Q_PROPERTY(bool rowsReact READ rowsReact NOTIFY selectionChanged)

public:
    enum Roles { TitleRole = Qt::UserRole + 1, CodeRole, IsVirtualRole, SelectedRole };

    explicit MemoryConfigurationRemotesListModel(QObject *parent = nullptr);

    /// Rows titled with the remote's code ("Remote code 1193046") instead of
    /// its name.
    void setTitleIsCode(bool titleIsCode) { m_titleIsCode = titleIsCode; }
    /// Outside selection mode a tap opens the row's remote (`opened`).
    void setOpenable(bool openable) { m_openable = openable; }
    [[nodiscard]] bool rowsReact() const { return m_selectionMode || m_openable; }

    /// The remotes to show, in the memory's order.
    void setRemotes(const QList<Remote> &remotes);
    /// The remotes in row order.
    [[nodiscard]] const QList<Remote> &rows() const { return m_rows; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The remote of `row`, or none.
    [[nodiscard]] std::optional<Remote> remoteAt(int row) const;

    [[nodiscard]] bool selectionMode() const { return m_selectionMode; }
    void setSelectionMode(bool on);
    /// The ticked remotes, in the order they were ticked.
    [[nodiscard]] const QList<Remote> &selected() const { return m_selected; }
    [[nodiscard]] int selectedCount() const { return int(m_selected.size()); }
    /// Ticks or unticks the remote of `row` (selection mode only).
    Q_INVOKABLE void toggle(int row);
    /// A tap on `row`: ticks it in selection mode, else opens it when the
    /// list is openable.
    Q_INVOKABLE void tap(int row);

    /// The row order of `remotes` (for tests and callers that need it).
    static QList<Remote> ordered(const QList<Remote> &remotes);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    /// The remote of `row` was tapped outside selection mode.
    void opened(int row);
    /// The selection mode or the ticked set changed.
    void selectionChanged();

private:
    void selectedRowsChanged();

    QList<Remote> m_rows;
    QList<Remote> m_selected;
    bool m_selectionMode = false;
    bool m_titleIsCode = false;
    bool m_openable = false;
};
