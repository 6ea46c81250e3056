#pragma once

#include "core/presentation/detail_bloc.h"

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

/// A loaded record as DetailBloc holds it. Two loads are two values, even of
/// the same row: records compare by identity, so they need no equality.
template <typename T>
struct LoadedRecord {
    std::shared_ptr<const T> value;
    bool operator==(const LoadedRecord &) const = default;
};

/// The DetailBloc of a page that shows one stored record by its local id: it
/// remembers the id, so the retry panel and the return from an edit page load
/// the same record again. A screen's machine derives from it with its finder
/// (an entity service's findOne) and adds the QML face: `state` (the load's
/// status and failure, from screenState()) and the record's view.
template <typename T>
class RecordDetailBloc : public DetailBloc<LoadedRecord<T>> {
public:
    using Finder = std::function<QCoro::Task<T>(qint64 id)>;

    explicit RecordDetailBloc(Finder finder, QObject *parent = nullptr)
        : DetailBloc<LoadedRecord<T>>(parent)
        , m_finder(std::move(finder))
    {
    }

    /// Loads the record `id` (loading, then success with it or failure).
    void loadRecord(qint64 id)
    {
        m_id = id;
        this->request([finder = m_finder, id]() -> QCoro::Task<LoadedRecord<T>> {
            auto find = finder(id);
            T found = co_await std::move(find);
            co_return LoadedRecord<T>{std::make_shared<const T>(std::move(found))};
        });
    }
    /// Loads the last asked record again (nothing before the first load).
    void reload()
    {
        if (m_id)
            loadRecord(*m_id);
    }
    /// The edit page opened from here has gone with `popValue`: the record is
    /// loaded again only after a save there.
    void editClosed(const QVariant &popValue)
    {
        if (RecordRoutes::isRefresh(popValue))
            reload();
    }

    [[nodiscard]] ScreenState screenState() const { return this->state(); }
    /// The record is on screen: the last load succeeded.
    [[nodiscard]] bool isLoaded() const { return this->state().status == ScreenStatus::Success && record(); }
    /// The record of the last successful load (kept through a later load or
    /// failure), or null.
    [[nodiscard]] const T *record() const
    {
        const auto &data = this->state().data;
        return data ? data->value.get() : nullptr;
    }

private:
    Finder m_finder;
    std::optional<qint64> m_id;
};
