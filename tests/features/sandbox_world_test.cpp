// The sandbox world as the application meets it: the scan finds the four
// boards (the models of the three full boards known after the start-up
// synchronisation), and the relay reaches the boards behind the gateways.
#include "features/screen_test.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/mqtt_service/mqtt_service.h"

#include <map>

namespace {

using SandboxWorldTest = ScreenTest;

TEST_F(SandboxWorldTest, ScanFindsTheBoardsAndTheRelayReachesThem)
{
    signInToHome();
    BluetoothService &bluetooth = service<BluetoothService>();
    std::map<QString, CustomBluetoothDevice> found;
    QObject context;
    QObject::connect(&bluetooth.scanResultStream(), &BluetoothEvents::scanResult, &context,
                     [&found](const CustomBluetoothDevice &d) { found.insert_or_assign(d.remoteId(), d); });
    TestEnv::run(bluetooth.startScan());
    ASSERT_TRUE(app->waitUntil([&] { return found.size() == 4; })) << found.size();
    TestEnv::run(bluetooth.stopScan());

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

} // namespace
