// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The sandbox world as the application meets it: the scan finds the four
// boards (the models of the three full boards known after the start-up
// synchronisation), and the relay reaches the boards behind the gateways.
#include "features/screen_test.h"
#include "core/utils/hex_utils.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "services/mqtt_service/mqtt_service.h"
#include "support/sandbox_commands.h"
#include "support/simulated_board.h"

#include <map>

namespace {

class SandboxWorldTest : public ScreenTest {
protected:
    /// A Bluetooth scan until it has found the four boards.
    void scan(std::map<QString, CustomBluetoothDevice> &found)
    {
        BluetoothService &bluetooth = service<BluetoothService>();
        QObject context;
        QObject::connect(&bluetooth.scanResultStream(), &BluetoothEvents::scanResult, &context,
                         [&found](const CustomBluetoothDevice &d) { found.insert_or_assign(d.remoteId(), d); });
        TestEnv::run(bluetooth.startScan());
        ASSERT_TRUE(app->waitUntil([&] { return found.size() == 4; })) << found.size();
        TestEnv::run(bluetooth.stopScan());
    }
};

TEST_F(SandboxWorldTest, ScanFindsTheBoardsAndTheRelayReachesThem)
{
    signInToHome();
    std::map<QString, CustomBluetoothDevice> found;
    ASSERT_NO_FATAL_FAILURE(scan(found));

    const CustomBluetoothDevice &gate = found.at(SandboxWorld::kGateBoard);
    ASSERT_TRUE(gate.boardInfo());
    ASSERT_TRUE(gate.model());
    EXPECT_EQ(gate.model()->name(), "Duo 230V");
    EXPECT_TRUE(gate.eeprom().isBoardConnected());
    EXPECT_TRUE(found.at(SandboxWorld::kDoorBoard).model());
    EXPECT_TRUE(found.at(SandboxWorld::kMemoryOnlyBoard).eeprom().isSMConnected());
    // Two boards of one model, to carry a saved configuration from one to the other.
    ASSERT_TRUE(found.at(SandboxWorld::kSecondGateBoard).model());
    EXPECT_EQ(found.at(SandboxWorld::kSecondGateBoard).model()->externalCode(), gate.model()->externalCode());

    const GetDiagnosticsMqttResponse answer = TestEnv::run(service<MqttService>().getDiagnostics(SandboxWorld::kGateGateway));
    EXPECT_FALSE(answer.dati.isEmpty());
    EXPECT_EQ(world.relay.delivered, QStringList{"get_diagnostics " + SandboxWorld::kGateGateway});
}

// What a board's summary says of its firmware (the version in its status
// block, as the scan decodes it) and what its firmware page says (the name
// read from the board) tell of the same firmware, on every sandbox board.
TEST_F(SandboxWorldTest, EachBoardsVersionAndFirmwareNameAgree)
{
    signInToHome();
    BluetoothService &bluetooth = service<BluetoothService>();
    std::map<QString, CustomBluetoothDevice> found;
    ASSERT_NO_FATAL_FAILURE(scan(found));

    const std::pair<QString, QString> boards[] = {{SandboxWorld::kGateBoard, "DUO_V1_5"},
                                                  {SandboxWorld::kDoorBoard, "UNO_V2_0"},
                                                  {SandboxWorld::kSecondGateBoard, "DUO_V1_6"}};
    for (const auto &[id, name] : boards) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(found.at(id).boardInfo());
        const QString shownName = FirmwareCodec::decodeFirmwareName(
            TestEnv::run(bluetooth.readCharacteristic(id, BluetoothCharacteristicType::fwName)));
        EXPECT_EQ(shownName, name);
        const QString version = found.at(id).boardInfo()->firmwareVersion;
        EXPECT_TRUE(shownName.endsWith(QStringLiteral("_V") + QString(version).replace(QLatin1Char('.'), QLatin1Char('_'))))
            << "version " << version.toStdString() << ", firmware " << shownName.toStdString();
    }
}

// Every saved configuration of the demo account loads onto every board of
// its model that the scan finds: its images have the lengths of the boards'.
TEST_F(SandboxWorldTest, EachSavedConfigurationFitsTheBoardsOfItsModel)
{
    const auto hexOf = [](const QByteArray &bytes) { return HexUtils::toHexBytes(HexUtils::fromByteArray(bytes)); };
    const std::map<QString, QList<SimulatedBoard *>> boardsOf{
        {QStringLiteral("12.2"), {world.gateBoard, world.secondGateBoard}}, {QStringLiteral("14.1"), {world.doorBoard}}};
    int checked = 0;
    for (const QJsonObject &entry : std::as_const(world.data.entries)) {
        const QString name = entry.value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        const QString model = entry.value(QStringLiteral("controlBoardModel")).toObject().value(QStringLiteral("externalCode")).toString();
        ASSERT_TRUE(boardsOf.count(model)) << model.toStdString();
        for (SimulatedBoard *board : boardsOf.at(model)) {
            HexConfigurationCodec codec;
            codec.initialize(hexOf(board->parameters),
                             board->parametersM2.isEmpty() ? std::nullopt : std::optional<QStringList>(hexOf(board->parametersM2)));
            EXPECT_NO_THROW(SavedConfiguration::checkFits(
                SavedConfiguration::read(entry.value(QStringLiteral("configuration")).toString()), codec))
                << board->deviceId.toStdString();
            ++checked;
        }
    }
    EXPECT_GE(checked, 13) << "Villa Rossi, the warehouse door and the ten more, onto each board of their model";
}

// The sandbox's "drop" command (and --step drop:BOARD) loses a board's
// Bluetooth link at its next radio step, once; the steps after it work again.
TEST_F(SandboxWorldTest, TheDropCommandLosesABoardsLinkAtItsNextStep)
{
    signInToHome();
    EXPECT_FALSE(SandboxCommands::drop(world, {"no-such-board"}));
    EXPECT_FALSE(SandboxCommands::drop(world, {}));
    const int doorDisconnects = world.doorBoard->disconnects;
    ASSERT_FALSE(world.gateBoard->isConnected());
    ASSERT_TRUE(SandboxCommands::drop(world, {"gate"}));
    EXPECT_FALSE(world.gateBoard->log.contains(QStringLiteral("link lost"))) << "not connected: nothing is lost yet";

    BluetoothService &bluetooth = service<BluetoothService>();
    try {
        TestEnv::run(bluetooth.readCharacteristic(SandboxWorld::kGateBoard, BluetoothCharacteristicType::cbDiagnostics));
    } catch (const std::exception &) {
        // Lost on its way; whether a retry saves it is the application's affair.
    }
    EXPECT_TRUE(world.gateBoard->log.contains(QStringLiteral("link lost"))) << world.gateBoard->log.join(", ").toStdString();
    const qsizetype lost = world.gateBoard->log.count(QStringLiteral("link lost"));
    (void)TestEnv::run(bluetooth.readCharacteristic(SandboxWorld::kGateBoard, BluetoothCharacteristicType::cbDiagnostics));
    EXPECT_EQ(world.gateBoard->log.count(QStringLiteral("link lost")), lost) << "once only";
    EXPECT_EQ(world.doorBoard->disconnects, doorDisconnects);
}

} // namespace
