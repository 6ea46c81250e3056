// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/paged_list_model.h"
#include "support/model_checks.h"
#include "kit_test_support.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

/// Pages of numbered rows; a key without a page answers the empty page.
/// Failures are queued per key; with `deferred` each answer waits until
/// release(n), n counting the requests from 0.
struct PageServer {
    std::map<int, QVariantList> pages;
    std::map<int, int> failures;
    bool deferred = false;
    QList<int> offsets; // offsets asked for, in order
    int answered = 0;   // requests answered (or failed) so far
    std::vector<std::unique_ptr<Gate>> gates;

    static QVariantList rows(int from, int count)
    {
        QVariantList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("row %1").arg(from + i);
        return out;
    }

    PagedListModel::Fetcher fetcher()
    {
        return [this](PageRequest request) { return fetch(request); };
    }

    QCoro::Task<QVariantList> fetch(PageRequest request)
    {
        offsets << request.offset();
        if (deferred) {
            gates.push_back(std::make_unique<Gate>());
            co_await gates.back()->future();
        }
        ++answered;
        if (failures[request.pageKey] > 0) {
            --failures[request.pageKey];
            throw std::runtime_error("backend unreachable");
        }
        co_return pages.count(request.pageKey) ? pages[request.pageKey] : QVariantList{};
    }

    void release(std::size_t n) { gates.at(n)->open(); }
};

struct PagedListModelTest : ::testing::Test {
    PageServer server;
    PagedListModel model;
    std::unique_ptr<QAbstractItemModelTester> checked = checkModel(&model);
    void SetUp() override { model.setFetcher(server.fetcher()); }
    bool settlesAt(PagedListModel::Status s)
    {
        return TestEnv::waitUntil([&] { return model.status() == s; });
    }
};

TEST_F(PagedListModelTest, LoadsPageByPageFromKeyOneWithOffsetKeyMinusOne)
{
    server.pages[1] = PageServer::rows(0, 10);
    server.pages[2] = PageServer::rows(10, 10);
    server.pages[3] = PageServer::rows(20, 4);

    model.start();
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(server.offsets, (QList<int>{0}));

    // Rows up to the fourth from the end ask for nothing; the third from the end asks.
    model.itemBuilt(6);
    EXPECT_EQ(server.offsets.size(), 1);
    model.itemBuilt(7);
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(server.offsets, (QList<int>{0, 1}));
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_EQ(model.data(model.index(19), PagedListModel::ItemRole).toString(), QStringLiteral("row 19"));

    model.itemBuilt(19);
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(model.rowCount(), 24);

    // The empty page ends the list; further builds ask for nothing.
    model.itemBuilt(23);
    ASSERT_TRUE(settlesAt(PagedListModel::Completed));
    EXPECT_EQ(server.offsets, (QList<int>{0, 1, 2, 3}));
    model.itemBuilt(23);
    EXPECT_EQ(server.offsets.size(), 4);
    EXPECT_EQ(model.rowCount(), 24);
}

TEST_F(PagedListModelTest, EmptyFirstPageMeansEmptyList)
{
    model.start();
    ASSERT_TRUE(settlesAt(PagedListModel::Empty));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PagedListModelTest, FirstPageErrorThenRetry)
{
    server.pages[1] = PageServer::rows(0, 3);
    server.failures[1] = 1;
    model.start();
    ASSERT_TRUE(settlesAt(PagedListModel::FirstPageError));
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->toString(), QStringLiteral("failures.unknown"));
    EXPECT_EQ(model.error()->message(), QStringLiteral("backend unreachable"));

    model.retryLastFailedRequest();
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.error());
    EXPECT_EQ(server.offsets, (QList<int>{0, 0}));
}

TEST_F(PagedListModelTest, NextPageErrorKeepsRowsAndRetriesTheSameKey)
{
    server.pages[1] = PageServer::rows(0, 10);
    server.pages[2] = PageServer::rows(10, 2);
    server.failures[2] = 1;
    model.start();
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    model.itemBuilt(9);
    ASSERT_TRUE(settlesAt(PagedListModel::NextPageError));
    EXPECT_EQ(model.rowCount(), 10);
    model.itemBuilt(9); // no new request while the error stands
    EXPECT_EQ(server.offsets, (QList<int>{0, 1}));

    model.retryLastFailedRequest();
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(server.offsets, (QList<int>{0, 1, 1}));
    EXPECT_EQ(model.rowCount(), 12);
}

TEST_F(PagedListModelTest, RefreshStartsAgainAndIgnoresAnswersOfTheOldList)
{
    server.deferred = true;
    server.pages[1] = PageServer::rows(0, 10);
    model.start();
    EXPECT_EQ(model.status(), PagedListModel::FirstPageLoading);

    // A search changes the list while the first request is still out.
    model.refresh();
    EXPECT_EQ(server.offsets, (QList<int>{0, 0}));
    server.pages[1] = PageServer::rows(100, 4);
    server.release(1);
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0), PagedListModel::ItemRole).toString(), QStringLiteral("row 100"));

    // The first request's answer arriving now changes nothing.
    server.pages[1] = PageServer::rows(500, 7);
    server.release(0);
    // The model handles an answer as soon as it arrives.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.answered == 2; }));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0), PagedListModel::ItemRole).toString(), QStringLiteral("row 100"));

    // Refresh after rows were shown empties the list and loads key 1 again.
    server.deferred = false;
    server.pages[1] = PageServer::rows(0, 2);
    model.refresh();
    ASSERT_TRUE(settlesAt(PagedListModel::Ongoing));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.nextPageKey(), 2);
}

TEST_F(PagedListModelTest, NoFetcherIsAnErrorNotACrash)
{
    PagedListModel bare;
    bare.start();
    EXPECT_EQ(bare.status(), PagedListModel::FirstPageError);
}

} // namespace
