// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services_fixture.h"

#include "repositories/gateway_repository/gateway_repository.h"

// Fetches pages of gateways from a fake backend and checks what the service returns and what ends
// up in the `gateways` table of the SQLite database. A page is stored gateway by gateway in the
// order received, so the tests look both at a page that repeats a gateway and at one whose storing
// is refused in the middle.
class GatewayServiceTest : public DataServicesTest {
protected:
    GatewayService &gateways() { return service<GatewayService>(); }
};

TEST_F(GatewayServiceTest, APageIsListedAndStoredWithTheGatewaysOwnIds)
{
    // The board model has to be stored before the gateways that refer to it, as the check below
    // expects each row's control_board_model to be filled.
    run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
    data.gateways = {DataBackend::gateway(QStringLiteral("g-1"), QStringLiteral("GW-1"), duo, 901),
                     DataBackend::gateway(QStringLiteral("g-2"), QStringLiteral("GW-2"), duo, 902),
                     DataBackend::gateway(QStringLiteral("g-1"), QStringLiteral("GW-1"), duo, 901)};
    const auto listed = run(gateways().findAll(FindAllRequest(0, std::nullopt, FilterMap{{QStringLiteral("search"), QStringLiteral("GW")}})));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id(), QStringLiteral("GW-1"));
    EXPECT_EQ(listed[1].controlBoardModel().externalCode(), QStringLiteral("12.2"));
    EXPECT_EQ(rows(QStringLiteral("gateways")), 2) << "listed twice, stored once";
    EXPECT_EQ(rows(QStringLiteral("gateways"), QStringLiteral("control_board_model IS NOT NULL")), 2);
    const auto request = harness.backend.requests("GET", QStringLiteral("/gateways")).first();
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("offset")), QStringLiteral("0"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("search")), QStringLiteral("GW"));
    // No limit was given, so the parameter is left out rather than sent empty.
    EXPECT_FALSE(request.query.hasQueryItem(QStringLiteral("limit")));

    // The repository hands back the page with local ids and the pagination as received.
    const auto page = run(GatewayRepository::online().findAll(FindAllRequest(0)));
    // The total is the backend's own count of 3, repeated gateway included, although only two rows
    // are stored.
    EXPECT_EQ(page.pagination.total, 3);
    EXPECT_NE(page.data[1].id(), 902);
}

TEST_F(GatewayServiceTest, AGatewayThatCannotBeStoredEndsTheListing)
{
    data.gateways = {DataBackend::gateway(QStringLiteral("g-1"), QStringLiteral("GW-1"), duo, 901),
                     DataBackend::gateway(QStringLiteral("g-2"), QStringLiteral("GW-2"), duo, 902),
                     DataBackend::gateway(QStringLiteral("g-3"), QStringLiteral("GW-3"), duo, 903)};
    // Refusing the middle one of three shows both sides: GW-1, stored before it, stays, and GW-3
    // is not reached.
    RawSql(dbPath).exec(QStringLiteral("CREATE TRIGGER no_gw2 BEFORE INSERT ON gateways WHEN NEW.gateway_id = 'GW-2' "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const std::string message = errorOf<std::runtime_error>([&] { run(gateways().findAll(FindAllRequest(0))); });
    // The message names the backend's id, 902; only its beginning is compared because the
    // database's own error text follows.
    EXPECT_EQ(message.rfind("Failed to pull gateway with id 902: ", 0), 0u) << message;
    EXPECT_EQ(rows(QStringLiteral("gateways"), QStringLiteral("gateway_id = 'GW-1'")), 1);
    EXPECT_EQ(rows(QStringLiteral("gateways"), QStringLiteral("gateway_id = 'GW-3'")), 0);

    harness.backend.setFault("GET", QStringLiteral("/gateways"), {503, 0, false, false, -1});
    EXPECT_THROW(run(gateways().findAll(FindAllRequest(0))), HttpClientError);
}
