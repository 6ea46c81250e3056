// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/database/dto/row_grouping.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Stand-ins for the joined row records: equal when every column is.
struct R {
    qint64 id;
    QString code;
    bool operator==(const R &) const = default;
};
struct B {
    qint64 id;
    int order;
    bool operator==(const B &) const = default;
};
struct Row {
    std::optional<R> remote;
    std::optional<B> button;
};

const R *remoteOf(const Row &row)
{
    return row.remote ? &*row.remote : nullptr;
}
const B *buttonOf(const Row &row)
{
    return row.button ? &*row.button : nullptr;
}
qint64 idOf(const R &r)
{
    return r.id;
}

auto group(const std::vector<Row> &rows)
{
    return RowGrouping::groupMemoryRemotes<R, B>(rows, remoteOf, buttonOf, idOf);
}

TEST(RowGrouping, MemoryRemotesGroupInOrderOfFirstAppearance)
{
    const R r1{1, "111"}, r2{2, "222"};
    const B b1{10, 1}, b2{11, 2};
    // (R1,B1), (R1,B2), (R2,none): R1 with two buttons, then R2 with none.
    const auto groups = group({{r1, b1}, {r1, b2}, {r2, std::nullopt}});
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ((*groups)[0].remote, r1);
    EXPECT_EQ((*groups)[0].buttons, (std::vector<B>{b1, b2}));
    EXPECT_EQ((*groups)[1].remote, r2);
    EXPECT_FALSE((*groups)[1].buttons.has_value());

    // Interleaved rows still group by remote id; a duplicate button part counts once.
    const auto mixed = group({{r2, b2}, {r1, b1}, {r2, b2}, {r1, std::nullopt}, {r2, b1}});
    ASSERT_EQ(mixed->size(), 2u);
    EXPECT_EQ((*mixed)[0].remote, r2);
    EXPECT_EQ((*mixed)[0].buttons, (std::vector<B>{b2, b1}));
    EXPECT_EQ((*mixed)[1].buttons, (std::vector<B>{b1}));

    // The first row's remote record is kept for the group.
    const auto renamed = group({{R{1, "first"}, std::nullopt}, {R{1, "second"}, b1}});
    EXPECT_EQ((*renamed)[0].remote.code, "first");
}

TEST(RowGrouping, MemoryWithoutRemotesHasNone)
{
    EXPECT_FALSE(group({{std::nullopt, std::nullopt}}).has_value());
    EXPECT_FALSE(group({}).has_value());
}

TEST(RowGrouping, RemoteKeepsDuplicateButtonsAndEmptyList)
{
    const R r1{1, "111"}, r9{9, "111"};
    const B b1{10, 1};
    const auto joined = RowGrouping::assembleRemote<R, B>(std::vector<Row>{{r1, b1}, {r9, b1}}, remoteOf, buttonOf);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->remote, r1);
    EXPECT_EQ(joined->buttons, (std::vector<B>{b1, b1}));

    const auto bare = RowGrouping::assembleRemote<R, B>(std::vector<Row>{{r1, std::nullopt}}, remoteOf, buttonOf);
    ASSERT_TRUE(bare->buttons.has_value());
    EXPECT_TRUE(bare->buttons->empty());
    EXPECT_FALSE((RowGrouping::assembleRemote<R, B>(std::vector<Row>{}, remoteOf, buttonOf)).has_value());
}

} // namespace
