// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The device workflows from the home screen through the real screens, once
// with the in-process central and once with the application's own Qt
// central against the emulated BlueZ: both leave the same bytes on the board.
#include "features/board_screen_test.h"
#include "features/memory_configuration/memory_screen_fixture.h"
#include "support/bluez_emulation.h"
#include "support/board_editor_driver.h"
#include "support/sandbox_commands.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "platform/keep_awake/recording_keep_awake.h"

#include <QTest>

namespace {

using namespace BoardEditorDriver;

constexpr auto kRadio = std::chrono::seconds(60); // a cap for a hung radio step only

/// The emulated BlueZ with the sandbox's boards for the runs over it; the
/// application hosted with Qt's central then.
class BluezStack {
public:
    // Ends in one of four states: not asked for, so everything stays empty and options() gives the
    // defaults; no system bus, so skip says why; emulator not running, so failure holds its error;
    // or running, with both texts empty. The emulator object exists in the failed case too, so
    // failure must be looked at before it is used.
    void start(bool overBluez)
    {
        if (!overBluez)
            return;
        if (!BluezEmulation::systemBus()) {
            skip = BluezEmulation::skipReason();
            return;
        }
        bluez = std::make_unique<BluezEmulation>(QStringList{QStringLiteral("--sandbox")});
        failure = bluez->isRunning() ? QString() : bluez->error();
    }
    [[nodiscard]] AppDriver::Options options() const
    {
        AppDriver::Options o;
        if (bluez)
            o.bleCentral = AppDriver::realBleCentral();
        return o;
    }
    std::unique_ptr<BluezEmulation> bluez;
    QString skip;
    QString failure;
};

/// A screen fixture run once over each central (the parameter: true for the
/// Qt central over the emulated BlueZ). beforeApp() and afterApp() run around
/// the application's own set-up and tear-down.
template <typename Base>
class OverBothCentrals : public Base, public ::testing::WithParamInterface<bool> {
protected:
    // The stack comes up first because appOptions() reads it for hosting the application. A skip
    // here returns before Base::SetUp(), yet GoogleTest still calls TearDown(), so whatever runs
    // there has to cope with a base that was not set up.
    void SetUp() override
    {
        stack.start(this->GetParam());
        if (!stack.skip.isEmpty())
            GTEST_SKIP() << stack.skip.toStdString();
        ASSERT_TRUE(stack.failure.isEmpty()) << stack.failure.toStdString();
        // A borrowed pointer: stack keeps the ownership. The this-> is required, as Base is a
        // template parameter and its members are not found by their plain name.
        this->world.bluez = stack.bluez.get(); // the world's commands reach the boards the application talks to
        beforeApp();
        Base::SetUp();
    }
    // The reverse of SetUp(): the application goes down while the emulated BlueZ is still there
    // for it to talk to, and only then is the emulator destroyed.
    void TearDown() override
    {
        Base::TearDown();
        afterApp();
        stack.bluez.reset();
    }
    AppDriver::Options appOptions() override { return stack.options(); }
    virtual void beforeApp() {}
    virtual void afterApp() {}

    BluezStack stack;
};

// Gives the suffix of each test's name, as in
// BothCentrals/MemoryOverBlueZ.ANewMemoryFromPressedRemotesIsWritten/InProcessCentral for false.
// GoogleTest wants letters, digits and underscores here, and the names must differ.
QString linkName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? QStringLiteral("QtCentralOverBlueZ") : QStringLiteral("InProcessCentral");
}

// ---------------------------------------------------------------------------------------------
// Board configuration

const QString kSummary = QStringLiteral("controlBoardsConfigurationSummary");
const QString kSent =
    QStringLiteral("T:features.control_boards_configuration.presentation.screens.summary.toasts.success.parameters_sent");

// Looks at the board directly, past the application, so that a test can compare the bytes written
// with what the screens claim. A fatal assertion in its steps ends only the helper; callers wrap
// them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class BoardConfigurationOverBlueZ : public OverBothCentrals<BoardScreenTest> {
protected:

    /// The gate board's parameter images as the board holds them.
    [[nodiscard]] QByteArray parameters(const char *field) const
    {
        // Over BlueZ the field is the key of the emulator's reply, and an unknown one gives an
        // empty array. In process, "parameters" picks the first image and any other name the
        // second.
        if (stack.bluez)
            return stack.bluez->board(SandboxWorld::kGateBoard).value(QString::fromLatin1(field)).toByteArray();
        return QByteArray(field) == "parameters" ? world.gateBoard->parameters : world.gateBoard->parametersM2;
    }
    [[nodiscard]] bool shows(const QString &text) const { return app->visibleTexts().contains(text); }

    // Starts from the home screen and expects the password prompt on each call, so it also serves
    // for connecting again later in the test.
    void connectToGateBoard()
    {
        const QString row = "controlBoardsDiscoveryBluetooth.row." + SandboxWorld::kGateBoard;
        ASSERT_TRUE(app->click("home.bluetooth"));
        ASSERT_TRUE(app->waitForItem(row, kRadio));
        ASSERT_TRUE(app->click(row));
        ASSERT_TRUE(app->waitForItem("pinInput", kRadio)) << "the gate board holds a board password";
        app->type("pinInput", QString::fromLatin1(SandboxWorld::kGateBoardPassword));
        ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}, kRadio));
        ASSERT_TRUE(app->waitForItem(kSummary + ".row.engine.0", kRadio)) << "the board's configuration was read";
    }
    void back(const QStringList &expected)
    {
        app->dismissToasts();
        QQuickItem *control = app->find("backControl");
        ASSERT_NE(control, nullptr);
        // Clicks 20 px in from the control's left edge at half its height. The point is mapped to
        // the scene because the event goes to the window and not to the item.
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, control->mapToScene(QPointF(20, control->height() / 2)).toPoint());
        // The whole stack is compared and not just the top route, so that going back two pages at
        // once would be noticed.
        ASSERT_TRUE(app->waitForStack(expected, kRadio)) << app->stackNames().join(", ").toStdString();
    }
};

TEST_P(BoardConfigurationOverBlueZ, ReadEditWriteAndReadBack)
{
    signInToHome();
    const QByteArray image = parameters("parameters");
    const QByteArray secondImage = parameters("parametersM2");
    ASSERT_EQ(image.size(), SandboxWorld::kParametersSize);
    ASSERT_NO_FATAL_FAILURE(connectToGateBoard());

    // The first engine's motor force, 75 % -> 80 %.
    ASSERT_TRUE(app->click(kSummary + ".row.engine.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsListRoute"));
    EXPECT_TRUE(shows("75 %"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsList.row.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsEditRoute"));
    ASSERT_TRUE(editParameter(*app, "80"));
    EXPECT_TRUE(app->waitForToast(kSent, kRadio));
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute", "ControlBoardsConfigurationSummaryRoute", "ControlBoardsConfigurationParamsListRoute"}));
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));

    // The first block's second DIP switch on.
    ASSERT_TRUE(app->click(kSummary + ".row.dipSwitch.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationDipSwitchesRoute"));
    ASSERT_TRUE(toggleDipSwitch(*app, 1));
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));

    // The board holds the two changes, and nothing else changed: the same
    // bytes whichever central wrote them.
    QByteArray expected = image;
    // Byte 4 holds the first engine's motor force as a plain percentage, 80 or 0x50; byte 40 holds
    // the first DIP block, 0x07 once its second switch is on. Building on the old image makes the
    // comparison catch a stray change in any other byte.
    expected[4] = char(80);
    expected[40] = char(0x07);
    EXPECT_EQ(parameters("parameters").toHex(' '), expected.toHex(' '));
    EXPECT_EQ(parameters("parametersM2").toHex(' '), secondImage.toHex(' '));

    // Connected again, the board is read back and shows what it holds.
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute"}));
    // Connecting from the home screen again means a new read, so the 80 % below comes from the
    // board and not from the page that was edited.
    ASSERT_NO_FATAL_FAILURE(connectToGateBoard());
    ASSERT_TRUE(app->click(kSummary + ".row.engine.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsListRoute"));
    EXPECT_TRUE(shows("80 %"));
    EXPECT_FALSE(shows("75 %"));
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute", "ControlBoardsConfigurationSummaryRoute"}));
    ASSERT_NO_FATAL_FAILURE(back({"HomeRoute"}));
    EXPECT_EQ(parameters("parameters").toHex(' '), expected.toHex(' ')) << "a read writes nothing";
}

// Bool() runs the test with false, then true: the in-process central first, then Qt's.
INSTANTIATE_TEST_SUITE_P(BothCentrals, BoardConfigurationOverBlueZ, ::testing::Bool(),
                         [](const auto &info) { return linkName(info).toStdString(); });

// ---------------------------------------------------------------------------------------------
// Memory

class MemoryOverBlueZ : public OverBothCentrals<MemoryScreensTest> {
protected:

    // Both paths give a map with the keys used below, so the helpers need not know which central
    // is in use. It is a snapshot, so a wait has to call it afresh at each poll. The in-process
    // map reports just the rcTransmission subscription.
    [[nodiscard]] QVariantMap boardState() const
    {
        if (stack.bluez)
            return stack.bluez->board(SandboxWorld::kMemoryOnlyBoard);
        const SimulatedBoard &b = *world.memoryOnlyBoard;
        return {{"records", QVariant::fromValue(b.memoryRecords())},
                {"idle", b.isIdle()},
                {"notifying", b.notificationsOn("rcTransmission") ? QStringList{"rcTransmission"} : QStringList{}}};
    }
    [[nodiscard]] QByteArrayList records() const { return boardState().value("records").value<QByteArrayList>(); }
    // Decodes the filled slots in slot order and skips the empty ones, in the form that
    // workingRemotes() can be compared with.
    [[nodiscard]] QStringList boardRemotes() const
    {
        QList<Remote> remotes;
        for (const QByteArray &record : records()) {
            const DeviceBytes bytes = HexUtils::fromByteArray(record);
            if (!RemoteCodec::isEmptyData(bytes))
                remotes << TestEnv::run(service<RemoteCodec>().parseRemoteData(bytes, true, true));
        }
        return describe(remotes);
    }
    void startListening()
    {
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.add"));
        // Waits for the board's side of the subscription as well as the indicator, since a press
        // before the board notifies would reach nobody.
        ASSERT_TRUE(AppDriver::waitUntil([&] { return boardState().value("notifying").toStringList().contains("rcTransmission"); }, kRadio));
        ASSERT_TRUE(app->waitForItem("memoryConfigurationRemotesAdd.searchIndicator", kRadio));
    }
    // The add button is a toggle: the same click that began listening ends it. Both the board and
    // the screen must show the end, so that no subscription is left open when the test goes on.
    void stopListening()
    {
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.add"));
        ASSERT_TRUE(AppDriver::waitUntil(
            [&] { return boardState().value("idle").toBool() && !app->find("memoryConfigurationRemotesAdd.searchIndicator"); }, kRadio));
    }
    /// As a person presses a remote in the sandbox: its terminal command.
    void press(quint32 code, int button = 1)
    {
        ASSERT_TRUE(SandboxCommands::press(world, {SandboxWorld::kMemoryOnlyBoard, QString::number(code), QString::number(button)}));
        // The row is named after the decimal code. Waiting for it keeps the presses in order,
        // which the slot checks at the end of the test rely on.
        ASSERT_TRUE(app->waitForItem(QStringLiteral("memoryConfigurationRemotesAdd.row.%1").arg(code), kRadio));
    }
};

TEST_P(MemoryOverBlueZ, ANewMemoryFromPressedRemotesIsWritten)
{
    signInToHome();
    ASSERT_TRUE(app->click("home.bluetooth"));
    const QString row = QStringLiteral("controlBoardsDiscoveryBluetooth.row.") + SandboxWorld::kMemoryOnlyBoard;
    ASSERT_TRUE(app->waitForItem(row, kRadio));
    ASSERT_TRUE(app->click(row));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("ControlBoardsConfigurationSummaryRoute"), kRadio));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("controlBoardsConfigurationSummary.row.remotes"), kRadio));
    ASSERT_TRUE(app->click(QStringLiteral("controlBoardsConfigurationSummary.row.remotes")));
    ASSERT_TRUE(app->waitForRoute(kChoice));

    createMemory("Garage", "Via Roma 1");
    ASSERT_NO_FATAL_FAILURE(startListening());
    // 1193046 is 0x123456 and 4660 is 0x1234; the stored bytes are checked against these further
    // down.
    ASSERT_NO_FATAL_FAILURE(press(1193046));
    ASSERT_NO_FATAL_FAILURE(press(4660, 2));
    ASSERT_NO_FATAL_FAILURE(stopListening());
    ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
    ASSERT_TRUE(app->waitForRoute(kRemotes));
    const QStringList inReceiver = workingRemotes(true);

    ASSERT_TRUE(app->click("memoryConfigurationRemotesSummary.next"));
    ASSERT_TRUE(app->waitForRoute(kSetup));
    ASSERT_TRUE(app->click("memoryConfigurationSetup.next"));
    ASSERT_TRUE(app->waitForRoute(kSummary));
    ASSERT_TRUE(app->waitForItem("memoryConfigurationSummary.write"));
    ASSERT_TRUE(app->click("memoryConfigurationSummary.write"));
    confirm(true);
    typePin(QStringLiteral("123456"));
    ASSERT_TRUE(app->waitForToast("T:features.memory_configuration.presentation.screens.summary.toasts.success.memory_saved", kRadio));

    // The receiver holds the pressed remotes, in the order pressed, and
    // nothing else: slot by slot the same records on either path.
    const QByteArrayList held = records();
    ASSERT_EQ(held.size(), 30);
    EXPECT_EQ(boardRemotes(), inReceiver);
    QByteArrayList expected;
    // An unused record is built from its slot number and zeros, so the expected list is made slot
    // by slot. mid(2) then compares slots 2 to 29, which is 28 records.
    for (int slot = 0; slot < 30; ++slot)
        expected << SimulatedBoard::memoryRecord(slot, 0, 0, 0, 0);
    EXPECT_EQ(held.mid(2), expected.mid(2)) << "only the first two slots are used";
    // Bytes 2 to 4 of a record hold the code with its lowest byte first: 0x123456 is stored as 56
    // 34 12, and 0x001234 as 34 12 00.
    EXPECT_EQ(held[0].mid(2, 3), QByteArray::fromHex("563412"));
    EXPECT_EQ(held[1].mid(2, 3), QByteArray::fromHex("341200"));
    EXPECT_TRUE(AppDriver::waitUntil([&] { return boardState().value("idle").toBool(); }, kRadio));
}

INSTANTIATE_TEST_SUITE_P(BothCentrals, MemoryOverBlueZ, ::testing::Bool(),
                         [](const auto &info) { return linkName(info).toStdString(); });

// ---------------------------------------------------------------------------------------------
// Firmware

class FirmwareOverBlueZ : public OverBothCentrals<ScreenTest> {
protected:
    // Serves twice: as the end of the file's row name, firmwareSubList.row.duo/DUO_V1_6.hex, and
    // as the key of its text in firmwareFiles.
    static inline const QString kNewer = QStringLiteral("duo/DUO_V1_6.hex");

    void registerStandIns(ServiceContainer &container) override
    {
        container.registerSingleton<KeepAwake>(std::make_unique<RecordingKeepAwake>());
    }

    [[nodiscard]] QVariantMap gateBoard() const
    {
        if (stack.bluez)
            return stack.bluez->board(SandboxWorld::kGateBoard);
        const SimulatedBoard &b = *world.gateBoard;
        return {{"firmwareLines", b.firmwareLines}, {"firmwareStarted", b.firmwareStarted},
                {"firmwareName", b.firmwareName}, {"idle", b.isIdle()}};
    }
};

TEST_P(FirmwareOverBlueZ, ARealFileIsUploadedAndStarted)
{
    signInToHome();
    app->go(QStringLiteral("FirmwareListRoute"),
            {{QStringLiteral("connectionType"), Enums::name(ConnectionType::bluetooth)},
             {QStringLiteral("deviceId"), SandboxWorld::kGateBoard}});
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "FirmwareListRoute"}));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("firmwareList.row.duo"), kRadio));
    // The board starts on DUO_V1_5, which makes the V1_6 file an update of the same model, as the
    // title of the dialog confirms below.
    ASSERT_TRUE(app->waitUntil([&] { return app->visibleTexts().contains(QStringLiteral("DUO_V1_5")); }, kRadio))
        << "the board's firmware name, read over the link";
    ASSERT_TRUE(app->click(QStringLiteral("firmwareList.row.duo")));
    const QString row = QStringLiteral("firmwareSubList.row.") + kNewer;
    ASSERT_TRUE(app->waitForItem(row, kRadio));
    // Not downloaded yet: download, the upload once confirmed, then the detail page.
    ASSERT_TRUE(app->click(row));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareUploadRoute"), kRadio));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("confirmButton"), kRadio));
    EXPECT_EQ(app->find(QStringLiteral("dialogTitle"))->property("text").toString(),
              t("features.firmware.presentation.screens.upload.confirm.same_model.title"));
    app->click(QStringLiteral("confirmButton"));
    ASSERT_TRUE(app->waitForRoute(QStringLiteral("FirmwareDetailRoute"), kRadio));
    const QStringList records = FirmwareCodec::parseFirmwareText(world.data.firmwareFiles.value(kNewer));
    // Without this floor, a text that parsed to nothing would match a board that received nothing.
    ASSERT_GE(records.size(), 30);
    EXPECT_EQ(gateBoard().value("firmwareLines").toStringList(), records) << "every record, in order, once";

    // The records are already on the board; the update button is what has them started, and the
    // dialog that follows reports success.
    ASSERT_TRUE(app->click(QStringLiteral("firmwareDetail.update")));
    ASSERT_TRUE(app->waitForItem(QStringLiteral("confirmButton"), kRadio));
    EXPECT_EQ(app->find(QStringLiteral("dialogTitle"))->property("text").toString(), t("miscellaneous.toasts.success.title"));
    app->click(QStringLiteral("confirmButton"));
    const QVariantMap board = gateBoard();
    EXPECT_TRUE(board.value("firmwareStarted").toBool());
    EXPECT_EQ(FirmwareCodec::decodeFirmwareName(HexUtils::fromByteArray(board.value("firmwareName").toByteArray())),
              QStringLiteral("DUO_V1_6"));
    // Calls gateBoard() again at each poll, because the map taken above is a copy that can no
    // longer change.
    EXPECT_TRUE(AppDriver::waitUntil([&] { return gateBoard().value("idle").toBool(); }, kRadio));
}

INSTANTIATE_TEST_SUITE_P(BothCentrals, FirmwareOverBlueZ, ::testing::Bool(),
                         [](const auto &info) { return linkName(info).toStdString(); });

// ---------------------------------------------------------------------------------------------
// The sandbox's commands

// "drop" loses the link of the board the application talks to (the emulated
// BlueZ's board under --bluez) at its next radio step, or at its next STEPS
// steps. ("press" is the memory journey's way of pressing remotes, above.)
class SandboxCommandsOverBlueZ : public OverBothCentrals<ScreenTest> {
protected:
    // Counts over the board's whole log, so the test reckons with running totals and not with the
    // losses since the last drop.
    [[nodiscard]] qsizetype linksLost(const QString &id) const
    {
        const QStringList log = stack.bluez ? stack.bluez->board(id).value("log").toStringList() : world.board(id)->log;
        return log.count(QStringLiteral("link lost"));
    }
    // A single read without a kept connection, made only to give drop a radio step to hit. Its
    // result and its failure are both ignored; the test looks at the log.
    void readStatus(const QString &id)
    {
        try {
            (void)TestEnv::run(service<BluetoothService>().readCharacteristic(id, BluetoothCharacteristicType::cbDiagnostics));
        } catch (const std::exception &) {
            // Lost on its way; whether a retry saves it is the application's affair.
        }
    }
};

TEST_P(SandboxCommandsOverBlueZ, DropLosesTheLinkTheApplicationUses)
{
    signInToHome();
    // The step count must be a number above 0: "0" and "x" are refused.
    EXPECT_FALSE(SandboxCommands::drop(world, {"gate", "0"}));
    EXPECT_FALSE(SandboxCommands::drop(world, {"gate", "x"}));
    for (const QString &id : {SandboxWorld::kGateBoard, SandboxWorld::kSecondGateBoard}) {
        SCOPED_TRACE(id.toStdString());
        // With no count given, one loss is armed: the first read meets it, and the second meets
        // none, which leaves the total at 1.
        ASSERT_TRUE(SandboxCommands::drop(world, {id}));
        readStatus(id);
        EXPECT_EQ(linksLost(id), 1);
        readStatus(id);
        EXPECT_EQ(linksLost(id), 1) << "once only";
    }
    // Three steps in a row: the reads (and their retries) meet three lost links, then none.
    ASSERT_TRUE(SandboxCommands::drop(world, {"gate", "3"}));
    // The gate board already stands at 1, so three more make 4. Retries inside one read may use up
    // several losses, so the loop stops as soon as the total is reached and allows three reads at
    // most.
    for (int read = 0; read < 3 && linksLost(SandboxWorld::kGateBoard) < 4; ++read)
        readStatus(SandboxWorld::kGateBoard);
    EXPECT_EQ(linksLost(SandboxWorld::kGateBoard), 4);
    readStatus(SandboxWorld::kGateBoard);
    EXPECT_EQ(linksLost(SandboxWorld::kGateBoard), 4);
}

INSTANTIATE_TEST_SUITE_P(BothCentrals, SandboxCommandsOverBlueZ, ::testing::Bool(),
                         [](const auto &info) { return linkName(info).toStdString(); });

} // namespace
