// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Journeys of the board workflows in the sandbox world, through the real
// screens from the home screen: to the gate board's summary over Bluetooth
// and over the cloud, and a configuration saved from one board and loaded
// onto another of the same model.
#include "features/board_screen_test.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "services/sync_service/sync_service.h"
#include "support/gate.h"

namespace {

const QString kScan = QStringLiteral("controlBoardsDiscoveryBluetooth");
const QString kGateways = QStringLiteral("controlBoardsDiscoveryInternet");
const QString kSummary = QStringLiteral("controlBoardsConfigurationSummary");
const QString kSave = QStringLiteral("controlBoardsConfigurationSave");
const QString kLoad = QStringLiteral("controlBoardsConfigurationLoad");

QStringList hexOf(const QByteArray &bytes)
{
    return HexUtils::toHexBytes(HexUtils::fromByteArray(bytes));
}

class BoardJourney : public BoardScreenTest {
protected:
    /// Home → Bluetooth scan → the board's row (the scan page stays under the
    /// board's pages until the summary replaces the gate).
    void pickOverBluetooth(const QString &deviceId)
    {
        ASSERT_TRUE(app->click("home.bluetooth"));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
        ASSERT_TRUE(app->waitUntil([&] { return visible(kScan + ".row." + deviceId); }));
        ASSERT_TRUE(app->click(kScan + ".row." + deviceId));
    }
    /// Home → cloud gateways → the gateway's row.
    void pickOverCloud(const QString &gatewayId)
    {
        ASSERT_TRUE(app->click("home.internet"));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
        ASSERT_TRUE(app->waitUntil([&] { return visible(kGateways + ".row." + gatewayId); }));
        ASSERT_TRUE(app->click(kGateways + ".row." + gatewayId));
    }
    /// The board password in the PIN sheet, then the summary with the board read.
    void passTheGate(const QString &password)
    {
        ASSERT_TRUE(app->waitForItem("pinInput"));
        app->type("pinInput", password);
        waitForSummary();
    }
    void waitForSummary()
    {
        ASSERT_TRUE(app->waitUntil([&] { return app->currentRoute() == "ControlBoardsConfigurationSummaryRoute"; }));
        ASSERT_TRUE(app->waitUntil([&] { return visible(kSummary + ".info"); }));
    }
    /// Back until the home screen shows.
    void backHome()
    {
        while (app->router().depth() > 1) {
            const int depth = app->router().depth();
            app->router().back();
            ASSERT_TRUE(app->waitUntil([&] { return app->router().depth() < depth; }));
        }
        ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    }
    /// The load page's card of the entry named `name`; empty when not shown.
    [[nodiscard]] QString cardNamed(const QString &name) const
    {
        return app->rowWhere(kLoad + ".row.", "name", name);
    }
};

class BoardJourneyOverEachLink : public BoardJourney, public ::testing::WithParamInterface<ConnectionType> {};

TEST_P(BoardJourneyOverEachLink, FromHomeThroughDiscoveryAndThePinSheetToTheSummary)
{
    const bool bluetooth = GetParam() == ConnectionType::bluetooth;
    signInToHome();
    if (bluetooth)
        pickOverBluetooth(SandboxWorld::kGateBoard);
    else
        pickOverCloud(SandboxWorld::kGateGateway);
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConnectionRoute"));
    passTheGate(QString::fromLatin1(SandboxWorld::kGateBoardPassword));

    const QStringList texts = app->visibleTexts();
    for (const QString &shown : {QStringLiteral("Duo 230V"), QStringLiteral("1.5"), QStringLiteral("Duo 230V Plus")})
        EXPECT_TRUE(texts.contains(shown)) << shown.toStdString();
    EXPECT_TRUE(visible(kSummary + ".row.engine.1"));
    EXPECT_EQ(codec().parameterTexts(), hexOf(world.gateBoard->parameters)) << "the board's configuration was read";
    EXPECT_EQ(codec().parametersM2Texts(), std::optional<QStringList>(hexOf(world.gateBoard->parametersM2)));
    if (bluetooth) {
        EXPECT_TRUE(world.gateBoard->log.contains("read cbParameters"));
        EXPECT_TRUE(world.relay.delivered.isEmpty());
    } else {
        EXPECT_TRUE(world.relay.delivered.contains("get_parameters " + SandboxWorld::kGateGateway));
        EXPECT_TRUE(world.relay.delivered.contains("get_parametersM2 " + SandboxWorld::kGateGateway));
        EXPECT_FALSE(world.gateBoard->log.contains("read cbParameters")) << "nothing over Bluetooth";
    }
    backHome();
}

// A technician who goes on from the start-up synchronisation reaches a board
// while it still runs, held at the models or after them, at the saved
// entries: a board the scan meets before its model is stored waits for the
// models' pull instead of being skipped as of an unknown model, and nothing
// on the way waits for the rest of the synchronisation.
struct HeldSynchronisation {
    const char *name;
    const char *heldPath;
    bool modelsStored; // before the held request
};

class BoardJourneyBeforeTheSynchronisationEnds : public BoardJourney,
                                                 public ::testing::WithParamInterface<HeldSynchronisation> {};

TEST_P(BoardJourneyBeforeTheSynchronisationEnds, TheSummaryShowsWhileItStillRuns)
{
    Gate held;
    world.backend.setFault("GET", QString::fromLatin1(GetParam().heldPath), {.holdUntil = held.future()});
    ASSERT_TRUE(app->signIn());
    ASSERT_TRUE(app->waitUntil([&] { return visible("sync.continue"); }));
    ASSERT_TRUE(app->click("sync.continue"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    ASSERT_TRUE(service<SyncService>().isRunning());

    ASSERT_TRUE(app->click("home.bluetooth"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsDiscoveryBluetoothRoute"}));
    if (!GetParam().modelsStored) {
        // The scan has read the board's id while its model is still on its
        // way: its row waits for the model.
        ASSERT_TRUE(app->waitUntil([&] { return world.gateBoard->log.contains("read cbDiagnostics"); }));
        EXPECT_FALSE(visible(kScan + ".row." + SandboxWorld::kGateBoard));
        held.open();
    }
    ASSERT_TRUE(app->waitUntil([&] { return visible(kScan + ".row." + SandboxWorld::kGateBoard); }));
    ASSERT_TRUE(app->click(kScan + ".row." + SandboxWorld::kGateBoard));
    passTheGate(QString::fromLatin1(SandboxWorld::kGateBoardPassword));
    EXPECT_TRUE(app->visibleTexts().contains(QStringLiteral("Duo 230V")));
    if (GetParam().modelsStored) {
        EXPECT_TRUE(service<SyncService>().isRunning()) << "the summary came before the synchronisation ended";
    }

    held.open();
    ASSERT_TRUE(app->waitUntil([] { return !service<SyncService>().isRunning(); }));
    EXPECT_EQ(requests("GET", "/control-board-entries"), 1);
    EXPECT_TRUE(app->toasts().isEmpty()) << app->toasts().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Held, BoardJourneyBeforeTheSynchronisationEnds,
                         ::testing::Values(HeldSynchronisation{"AtTheModels", "/control-board-models", false},
                                           HeldSynchronisation{"AtTheEntries", "/control-board-entries", true}),
                         [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(BothLinks, BoardJourneyOverEachLink,
                         ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         [](const auto &info) { return info.param == ConnectionType::bluetooth ? "Bluetooth" : "Cloud"; });

TEST_F(BoardJourney, AConfigurationSavedFromOneBoardIsLoadedOntoAnotherOfTheSameModel)
{
    const QByteArray main = world.gateBoard->parameters;
    const QByteArray second = world.gateBoard->parametersM2;
    ASSERT_NE(world.secondGateBoard->parameters, main);
    ASSERT_EQ(world.secondGateBoard->parameters.size(), main.size());

    signInToHome();
    pickOverBluetooth(SandboxWorld::kGateBoard);
    passTheGate(QString::fromLatin1(SandboxWorld::kGateBoardPassword));
    ASSERT_TRUE(app->click(kSummary + ".save"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSaveRoute"));
    ASSERT_TRUE(app->type(kSave + ".name", "Villa Rossi, copy for the side gate"));
    ASSERT_TRUE(app->type(kSave + ".address", "Via Roma 12, Verona"));
    ASSERT_TRUE(app->click(kSave + ".submit"));
    ASSERT_TRUE(app->waitForToast(t("features.control_boards_configuration.presentation.screens.save.toasts.success.configuration_saved")));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSummaryRoute"));
    app->dismissToasts();
    backHome();

    // The second board has no board password: the gate lets the user through.
    pickOverBluetooth(SandboxWorld::kSecondGateBoard);
    waitForSummary();
    EXPECT_EQ(codec().parameterTexts(), hexOf(world.secondGateBoard->parameters));
    ASSERT_TRUE(app->click(kSummary + ".load"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationLoadRoute"));
    ASSERT_TRUE(app->type(kLoad + ".search", "side gate"));
    pass(500ms);
    QString card;
    ASSERT_TRUE(app->waitUntil([&] { return !(card = cardNamed("Villa Rossi, copy for the side gate")).isEmpty(); }));
    ASSERT_TRUE(app->click(card));
    ASSERT_TRUE(app->waitForItem("confirmButton"));
    ASSERT_TRUE(app->click("confirmButton"));
    ASSERT_TRUE(app->waitForToast(t("features.control_boards_configuration.presentation.screens.summary.toasts.success.parameters_sent")));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationSummaryRoute"));
    EXPECT_EQ(world.secondGateBoard->parameters, main);
    EXPECT_EQ(world.secondGateBoard->parametersM2, second);
    app->dismissToasts();
    backHome();

    // Read back: the board's summary shows what it now holds.
    pickOverBluetooth(SandboxWorld::kSecondGateBoard);
    waitForSummary();
    EXPECT_EQ(codec().parameterTexts(), hexOf(main));
    EXPECT_EQ(codec().parametersM2Texts(), std::optional<QStringList>(hexOf(second)));
    EXPECT_EQ(world.gateBoard->parameters, main) << "the first board keeps its own";
}

} // namespace
