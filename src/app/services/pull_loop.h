// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/logging.h"
#include "models/common/utc_date_time.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

class Tx;

/// The page fetching shared by every pull: pages 0, 1, 2, ... of 2000 items
/// changed since `since` ("ts"; none sends no "ts"), collected in page order
/// until the page marked last. A failure of any page fails the whole fetch,
/// so nothing of it is stored.
namespace PullLoop {

inline constexpr int kPageSize = 2000;

inline FindAllRequest pageRequest(qint64 page, const std::optional<QDateTime> &since)
{
    FilterMap filters;
    filters.emplace_back(QStringLiteral("ts"),
                         since ? FilterValue(UtcDateTime(since->toUTC())) : FilterValue(std::monostate{}));
    return FindAllRequest(page, kPageSize, std::move(filters));
}

template <typename Item>
QCoro::Task<std::vector<Item>> fetchAll(QCoro::Task<FindAllResponse<Item>> (*fetchPage)(FindAllRequest),
                                        std::optional<QDateTime> since, QString fetchText)
{
    std::vector<Item> items;
    for (qint64 page = 0;; ++page) {
        qCInfo(lcData).noquote() << fetchText + QString::number(page) + QStringLiteral(", limit: ")
                + QString::number(kPageSize) + QStringLiteral(", since: ")
                + (since ? since->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("null"));
        FindAllResponse<Item> response = co_await fetchPage(pageRequest(page, since));
        const bool empty = response.data.empty();
        for (Item &item : response.data)
            items.push_back(std::move(item));
        if (response.pagination.isLastPage)
            break;
        // A backend that never marks a last page must not keep the pull going
        // forever: an empty page ends it as well.
        if (empty) {
            qCWarning(lcData) << "Empty page not marked as the last one; the pull stops here";
            break;
        }
    }
    qCInfo(lcData).noquote() << QStringLiteral("Saving ") + QString::number(items.size()) + QStringLiteral(" entries locally");
    co_return items;
}

/// The backend's time of a pulled item (list items carry either form).
inline QDateTime serverTimeOf(const UtcDateTime &time) { return time.value; }
inline QDateTime serverTimeOf(const QDateTime &time) { return time; }

/// Keeps the newest backend updatedAt seen in a pull: the table's next mark.
class NewestMark {
public:
    template <typename Item>
    void note(const Item &item)
    {
        const QDateTime time = serverTimeOf(item.updatedAt());
        if (time.isValid() && (!m_newest || time > *m_newest))
            m_newest = time.toUTC();
    }
    /// A record that could not be stored keeps the mark where it was, so the
    /// next pull asks for it again instead of stepping over it.
    void failed() { m_failed = true; }
    [[nodiscard]] std::optional<QDateTime> value() const { return m_failed ? std::nullopt : m_newest; }

private:
    std::optional<QDateTime> m_newest;
    bool m_failed = false;
};

/// The text of a failure for the log.
QString describe(std::exception_ptr error);
/// Whether `error` ends the whole pull or upload instead of skipping one
/// item: a full disk, a folder that cannot be written, another program
/// holding the database or a failing disk fails every later item as well
/// (each after the wait for the lock), and the user must hear of it.
bool endsTheSync(std::exception_ptr error);

/// The ids for the log: "[1, 2, 3]".
QString idList(const std::vector<qint64> &ids);

/// How a step of a loop ended: its error, or none.
struct StepOutcome {
    std::exception_ptr failure;
};

/// Runs `work` (a callable returning a QCoro::Task<void>) to its outcome.
template <typename Work>
QCoro::Task<StepOutcome> outcomeOf(Work work)
{
    StepOutcome outcome;
    try {
        auto task = work();
        co_await std::move(task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

/// Runs `work` for one item to its outcome; an error that ends the whole sync
/// (endsTheSync) is passed on instead.
template <typename Work>
QCoro::Task<StepOutcome> itemOutcomeOf(Work work)
{
    auto ran = outcomeOf(std::move(work));
    const StepOutcome outcome = co_await std::move(ran);
    if (outcome.failure && endsTheSync(outcome.failure))
        std::rethrow_exception(outcome.failure);
    co_return outcome;
}

/// Uploads each local row with `upload`. A failing row is logged as "Failed
/// to upload <what> with id <id>: <error>" and the others go on, unless the
/// failure ends the whole sync (it is rethrown). Gives the ids of the rows
/// uploaded, in order.
template <typename Row>
QCoro::Task<std::vector<qint64>> uploadEach(const std::vector<Row> &rows,
                                            std::function<QCoro::Task<void>(const Row &)> upload, QString what)
{
    std::vector<qint64> uploaded;
    for (const Row &row : rows) {
        auto sent = itemOutcomeOf([&] { return upload(row); });
        const StepOutcome outcome = co_await std::move(sent);
        const std::exception_ptr failure = outcome.failure;
        if (!failure)
            uploaded.push_back(row.id());
        else
            qCCritical(lcData).noquote() << QStringLiteral("Failed to upload ") + what + QStringLiteral(" with id ")
                    + QString::number(row.id()) + QStringLiteral(": ") + describe(failure);
    }
    co_return uploaded;
}

/// Stores each pulled item with `store`. A failing item is logged as
/// "Failed to pull <what> <key>: <error>" and the others go on; the result is
/// the table's next mark (none when an item failed).
template <typename Item>
QCoro::Task<std::optional<QDateTime>> storeEach(const std::vector<Item> &items,
                                                std::function<QCoro::Task<void>(const Item &)> store,
                                                std::function<QString(const Item &)> keyOf, QString what)
{
    NewestMark newest;
    for (const Item &item : items) {
        newest.note(item);
        auto stored = itemOutcomeOf([&] { return store(item); });
        const StepOutcome outcome = co_await std::move(stored);
        const std::exception_ptr failure = outcome.failure;
        if (failure) {
            newest.failed();
            qCCritical(lcData).noquote() << QStringLiteral("Failed to pull ") + what + QLatin1Char(' ') + keyOf(item)
                    + QStringLiteral(": ") + describe(failure);
        }
    }
    co_return newest.value();
}

/// Stores the pulled items as one batch with `storeBatch` (one job of the
/// database worker instead of several per item). A failed batch stores
/// nothing; the items are then stored one by one with storeEach, so that the
/// good ones are kept and each failing one is logged. Gives the table's next
/// mark as storeEach does.
template <typename Item>
QCoro::Task<std::optional<QDateTime>> storeAll(const std::vector<Item> &items,
                                               std::function<QCoro::Task<void>(const std::vector<Item> &)> storeBatch,
                                               std::function<QCoro::Task<void>(const Item &)> storeOne,
                                               std::function<QString(const Item &)> keyOf, QString what)
{
    auto stored = outcomeOf([&] { return storeBatch(items); });
    const StepOutcome outcome = co_await std::move(stored);
    const std::exception_ptr failure = outcome.failure;
    if (!failure) {
        NewestMark newest;
        for (const Item &item : items)
            newest.note(item);
        co_return newest.value();
    }
    qCWarning(lcData).noquote() << QStringLiteral("Storing the pulled ") + what
            + QStringLiteral(" records together failed, storing them one by one: ") + describe(failure);
    auto each = storeEach<Item>(items, std::move(storeOne), std::move(keyOf), std::move(what));
    co_return co_await std::move(each);
}

/// Stores a pulled record in `offline`: updates its local row when `known`,
/// otherwise inserts it. Gives the row's id.
template <typename Offline, typename Record>
QCoro::Task<qint64> storeRecord(Offline &offline, bool known, Record record, Tx *tx)
{
    if (known)
        co_return co_await offline.updateFromServer(std::move(record), tx);
    co_return co_await offline.createFromServer(std::move(record), tx);
}

/// One table's pull: what it logs and how it stores a pulled item.
template <typename Item>
struct PullPlan {
    /// The log line before each page ("... with offset: " + the page).
    QString fetchText;
    /// The item in the failure lines ("Failed to pull <what> <key>: ...").
    QString what;
    /// The closing log line.
    const char *pulledText;
    std::function<QString(const Item &)> keyOf;
    std::function<QCoro::Task<void>(const Item &)> storeOne;
    /// When set, the items are first stored as one batch (see storeAll);
    /// otherwise each is stored with storeOne.
    std::function<QCoro::Task<void>(const std::vector<Item> &)> storeBatch = {};
};

/// The pull of one table: reads the table's mark, fetches every page changed
/// since, stores the items, moves the mark to the newest one stored and says
/// so. `Repository` gives the table's online() and offline() repositories.
template <typename Repository, typename Item>
QCoro::Task<void> pullTable(PullPlan<Item> plan)
{
    const std::optional<QDateTime> since = co_await Repository::offline().getLastSyncDate();
    const std::vector<Item> items = co_await fetchAll<Item>(
        [](FindAllRequest r) { return Repository::online().findAll(std::move(r)); }, since, plan.fetchText);
    std::optional<QDateTime> newest;
    if (plan.storeBatch) {
        auto storing = storeAll<Item>(items, std::move(plan.storeBatch), std::move(plan.storeOne),
                                      std::move(plan.keyOf), plan.what);
        newest = co_await std::move(storing);
    } else {
        auto storing = storeEach<Item>(items, std::move(plan.storeOne), std::move(plan.keyOf), plan.what);
        newest = co_await std::move(storing);
    }
    auto mark = Repository::offline().updateServerSyncDate(newest);
    co_await std::move(mark);
    qCInfo(lcData) << plan.pulledText;
}

/// What one table's pull writes in the log.
struct PullTexts {
    /// Before each page ("... with offset: " + the page).
    QString fetch;
    /// The item in the failure lines ("Failed to pull <what> <key>: ...").
    QString what;
    /// The closing line.
    const char *pulled;
};

/// The pull of a table whose list items are whole records: they are stored
/// as one batch, or (when that fails) one by one with the service's pullOne.
template <typename Repository, typename Item, typename Service>
QCoro::Task<void> pullRecords(Service &service, PullTexts texts)
{
    auto pulling = pullTable<Repository>(PullPlan<Item>{
        .fetchText = std::move(texts.fetch),
        .what = std::move(texts.what),
        .pulledText = texts.pulled,
        .keyOf = [](const Item &item) { return QString(item.documentId()); },
        .storeOne = [&service](const Item &item) -> QCoro::Task<void> {
            auto stored = service.pullOne(item);
            co_await std::move(stored);
        },
        .storeBatch = [](const std::vector<Item> &all) { return Repository::offline().storeAllFromServer(all); },
    });
    co_await std::move(pulling);
}

/// The pull of a table whose list items are summaries: each item's whole
/// record is fetched with `fetchRecord(key)` (its key from `keyOf`, also the
/// key of its failure line) and stored with the service's pullOne.
template <typename Repository, typename Item, typename Service, typename FetchRecord>
QCoro::Task<void> pullSummaries(Service &service, PullTexts texts, QString (*keyOf)(const Item &),
                                FetchRecord fetchRecord)
{
    auto pulling = pullTable<Repository>(PullPlan<Item>{
        .fetchText = std::move(texts.fetch),
        .what = std::move(texts.what),
        .pulledText = texts.pulled,
        .keyOf = keyOf,
        .storeOne = [&service, keyOf, fetchRecord](const Item &item) -> QCoro::Task<void> {
            auto find = fetchRecord(keyOf(item));
            const auto record = co_await std::move(find);
            auto stored = service.pullOne(record);
            co_await std::move(stored);
        },
    });
    co_await std::move(pulling);
}

/// pullSummaries keyed by the items' document ids, each record fetched with
/// the online repository's findOne.
template <typename Repository, typename Item, typename Service>
QCoro::Task<void> pullSummaries(Service &service, PullTexts texts)
{
    auto pulling = pullSummaries<Repository, Item>(
        service, std::move(texts), [](const Item &item) { return QString(item.documentId()); },
        [](QString documentId) { return Repository::online().findOne(std::move(documentId)); });
    co_await std::move(pulling);
}

} // namespace PullLoop
