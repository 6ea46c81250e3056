// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/search_paged_list.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

/// One saved memory in the list (the rows' named roles). The memory type
/// reads as `typeText`: its size, " • " and the translation of
/// `memoryTypeKey`; the card shows it labelled, as `typeLine`.
struct MemoriesRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The memory's local id ("id" cannot name a delegate's property).
    Q_PROPERTY(int recordId MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    /// Empty when the memory has none (the card shows no location then).
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(int memoryTypeSize MEMBER memoryTypeSize)
    Q_PROPERTY(QString memoryTypeKey MEMBER memoryTypeKey)
    Q_PROPERTY(QString typeText READ typeText)
    /// "Memory type 30 • Standard": the card's subtitle.
    Q_PROPERTY(QString typeLine READ typeLine)

public:
    int id = 0;
    QString name;
    QString address;
    int memoryTypeSize = 0;
    QString memoryTypeKey;
    [[nodiscard]] QString typeText() const;
    [[nodiscard]] QString typeLine() const;
    bool operator==(const MemoriesRow &) const = default;
};

/// The machine of the saved memories' list: the signed-in user's saved
/// memories, ten a page, newest first, whose name contains the search text.
/// The user is looked up at the first page and kept while the list lives; a
/// lookup that fails fails that page, and the next page asked for tries
/// again.
class MemoriesListCubit : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchPagedList *list READ list CONSTANT)

public:
    explicit MemoriesListCubit(QObject *parent = nullptr);
    explicit MemoriesListCubit(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] SearchPagedList *list() const { return m_list; }

    /// The translation key of a memory type code.
    static QString memoryTypeKey(const QString &code);

private:
    SearchPagedList *m_list;
};
