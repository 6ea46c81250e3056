// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/detail_bloc.h"
#include "kit/state_machine.h"

#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

/// What the detail and edit pages of a stored record hand each other through
/// the router: the edit page pops with {"refresh": true} after a save; any
/// other pop value (none, after back) changes nothing.
namespace RecordRoutes {

/// The pop value of an edit page after a successful save.
QVariantMap savedResult();
/// `popValue` says the record was saved: the detail page loads it again.
bool isRefresh(const QVariant &popValue);

} // namespace RecordRoutes

/// A loaded record as the loader's DetailBloc holds it. Two loads are two
/// values, even of the same row: records compare by identity, so they need
/// no equality.
struct LoadedRecord {
    std::shared_ptr<const void> value;
    bool operator==(const LoadedRecord &) const = default;
};

/// Loads one stored record by its local id for a record page: `state` (the
/// load's status and failure), load(id), retry(), openEdit() and
/// editClosed(). It
/// remembers the id, so the retry panel and the return from an edit page load
/// the same record again. The page's machine owns one, made with the
/// record's finder (an entity service's findOne), and shows it as its
/// `record`; the load itself runs in a DetailBloc.
class RecordLoader : public StateMachineBase {
    Q_OBJECT
    // It opens pages for the page machine that owns it.
    Q_CLASSINFO("PagePart", "true")
    QML_ELEMENT
    QML_UNCREATABLE("A record page's machine makes its loader")
    Q_PROPERTY(ScreenState state READ state NOTIFY stateChanged)

public:
    template <typename T>
    using Finder = std::function<QCoro::Task<T>(qint64 id)>;

    template <typename T>
    RecordLoader(Finder<T> finder, QObject *parent)
        : RecordLoader(typeid(T), [finder = std::move(finder)](qint64 id) { return findShared<T>(finder, id); }, parent)
    {
    }

    [[nodiscard]] ScreenState state() const { return m_detail->state(); }
    /// The record is on screen: the last load succeeded.
    [[nodiscard]] bool isLoaded() const;
    /// The record of the last successful load (kept through a later load or
    /// failure), or null; T is the finder's record type.
    template <typename T>
    [[nodiscard]] const T *record() const
    {
        const auto &data = m_detail->state().data;
        return data && m_type == typeid(T) ? static_cast<const T *>(data->value.get()) : nullptr;
    }

    /// Loads the record `id` (loading, then success with it or failure).
    void loadRecord(qint64 id);
    /// Loads the last asked record again (nothing before the first load).
    void reload();

    Q_INVOKABLE void load(int id) { loadRecord(id); }
    Q_INVOKABLE void retry() { reload(); }
    /// The edit page opened from here has gone with `popValue`: the record is
    /// loaded again only after a save there.
    Q_INVOKABLE void editClosed(const QVariant &popValue);
    /// The record's edit page, given {id}; editClosed() once it is gone.
    Q_INVOKABLE void openEdit();
    void returned(const QVariant &value) override { editClosed(value); }
    /// The route of the record's edit page.
    void setEditRoute(const QString &route) { m_editRoute = route; }

private:
    RecordLoader(const std::type_info &type, Finder<LoadedRecord> find, QObject *parent);

    template <typename T>
    static QCoro::Task<LoadedRecord> findShared(Finder<T> finder, qint64 id)
    {
        auto find = finder(id);
        T found = co_await std::move(find);
        co_return LoadedRecord{std::make_shared<const T>(std::move(found))};
    }

    const std::type_info &m_type;
    Finder<LoadedRecord> m_find;
    DetailBloc<LoadedRecord> *m_detail;
    std::optional<qint64> m_id;
    QString m_editRoute;
};
