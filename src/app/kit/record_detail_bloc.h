// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/detail_bloc.h"
#include "kit/page_machine.h"

#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

/// What the detail and edit pages of a stored record hand each other through
/// the router: the edit page pops with {"refresh": true} after a save; any
/// other pop value (none, after back) changes nothing.
namespace RecordRoutes {

/// The pop value of an edit page after a successful save.
QVariantMap savedResult();
/// `popValue` says the record was saved: the detail page loads it again.
bool isRefresh(const QVariant &popValue);

} // namespace RecordRoutes

/// The QML face every machine that loads a stored record by its local id
/// shares: `state` (the load's status and failure), load(id), retry() and
/// editClosed(). It remembers the id, so the retry panel and the return from
/// an edit page load the same record again.
class RecordDetailMachine : public PageMachine {
    Q_OBJECT
    Q_PROPERTY(ScreenState state READ screenState NOTIFY stateChanged)

public:
    using PageMachine::PageMachine;

    [[nodiscard]] virtual ScreenState screenState() const = 0;

    /// Loads the record `id` (loading, then success with it or failure).
    void loadRecord(qint64 id)
    {
        m_id = id;
        requestRecord(id);
    }
    /// Loads the last asked record again (nothing before the first load).
    void reload()
    {
        if (m_id)
            requestRecord(*m_id);
    }

    Q_INVOKABLE void load(int id) { loadRecord(id); }
    Q_INVOKABLE void retry() { reload(); }
    /// The edit page opened from here has gone with `popValue`: the record is
    /// loaded again only after a save there.
    Q_INVOKABLE void editClosed(const QVariant &popValue)
    {
        if (RecordRoutes::isRefresh(popValue))
            reload();
    }
    /// The record's edit page, given {id} (navigateForResult).
    Q_INVOKABLE void openEdit()
    {
        if (m_id && !m_editRoute.isEmpty())
            Q_EMIT navigateForResult(m_editRoute, {{QStringLiteral("id"), *m_id}});
    }
    void returned(const QVariant &value) override { editClosed(value); }

protected:
    /// The route of the record's edit page.
    void setEditRoute(const QString &route) { m_editRoute = route; }
    virtual void requestRecord(qint64 id) = 0;

private:
    std::optional<qint64> m_id;
    QString m_editRoute;
};

/// A loaded record as DetailBloc holds it. Two loads are two values, even of
/// the same row: records compare by identity, so they need no equality.
template <typename T>
struct LoadedRecord {
    std::shared_ptr<const T> value;
    bool operator==(const LoadedRecord &) const = default;
};

/// The DetailBloc of a page that shows one stored record by its local id (a
/// RecordDetailMachine). A screen's machine derives from it with its finder
/// (an entity service's findOne) and adds the record's view.
template <typename T>
class RecordDetailBloc : public DetailBloc<LoadedRecord<T>, RecordDetailMachine> {
public:
    using Finder = std::function<QCoro::Task<T>(qint64 id)>;

    explicit RecordDetailBloc(Finder finder, QObject *parent = nullptr)
        : DetailBloc<LoadedRecord<T>, RecordDetailMachine>(parent)
        , m_finder(std::move(finder))
    {
    }

    [[nodiscard]] ScreenState screenState() const override { return this->state(); }
    /// The record is on screen: the last load succeeded.
    [[nodiscard]] bool isLoaded() const { return this->state().status == ScreenStatus::Success && record(); }
    /// The record of the last successful load (kept through a later load or
    /// failure), or null.
    [[nodiscard]] const T *record() const
    {
        const auto &data = this->state().data;
        return data ? data->value.get() : nullptr;
    }

protected:
    void requestRecord(qint64 id) override
    {
        this->request([finder = m_finder, id]() -> QCoro::Task<LoadedRecord<T>> {
            auto find = finder(id);
            T found = co_await std::move(find);
            co_return LoadedRecord<T>{std::make_shared<const T>(std::move(found))};
        });
    }

private:
    Finder m_finder;
};
