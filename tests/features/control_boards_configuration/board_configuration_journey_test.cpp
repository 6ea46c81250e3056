// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// An installer's way through a gate board's configuration, over Bluetooth and
// through the cloud relay: from the home screen to the board (discovery, the
// board password, the summary), a parameter, an output and a DIP switch
// changed and written, the board connected again to read them back, a new
// board password (asked by the next connection), and the diagnostics.
#include "features/board_screen_test.h"
#include "support/board_editor_driver.h"

#include <QTest>

namespace {

using namespace BoardEditorDriver;

const QString kSummary = QStringLiteral("controlBoardsConfigurationSummary");
const QString kSent =
    QStringLiteral("T:features.control_boards_configuration.presentation.screens.summary.toasts.success.parameters_sent");

class BoardConfigurationJourney : public BoardScreenTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    [[nodiscard]] bool bluetooth() const { return GetParam() == ConnectionType::bluetooth; }
    /// The stack under the summary: the cloud's gateway list stays below it.
    [[nodiscard]] QStringList stackTo(const QStringList &routes) const
    {
        QStringList stack{QStringLiteral("HomeRoute")};
        if (!bluetooth())
            stack.append(QStringLiteral("ControlBoardsDiscoveryInternetRoute"));
        stack.append(QStringLiteral("ControlBoardsConfigurationSummaryRoute"));
        return stack + routes;
    }
    [[nodiscard]] bool shows(const QString &text) const { return app->visibleTexts().contains(text); }

    /// From the home screen to the gate board's summary, its configuration read.
    void connectToGateBoard(const QString &pin)
    {
        const QString row = bluetooth() ? "controlBoardsDiscoveryBluetooth.row." + SandboxWorld::kGateBoard
                                        : "controlBoardsDiscoveryInternet.row." + SandboxWorld::kGateGateway;
        ASSERT_TRUE(app->click(bluetooth() ? "home.bluetooth" : "home.internet"));
        ASSERT_TRUE(app->waitForItem(row));
        ASSERT_TRUE(app->click(row));
        ASSERT_TRUE(app->waitForItem("pinInput")) << "the gate board holds a board password";
        app->type("pinInput", pin); // the sheet closes on the sixth character
        ASSERT_TRUE(app->waitForStack(stackTo({})));
        ASSERT_TRUE(app->waitForItem(kSummary + ".row.engine.0")) << "the board's configuration was read";
        EXPECT_TRUE(shows("Duo 230V"));
    }
    /// Back from an editor (or the summary) to the page below it, by the
    /// back control's arrow: the keys these tests show instead of texts make
    /// its label long enough to run under a write button in the app bar.
    void back(const QStringList &expected)
    {
        app->dismissToasts(); // they cover the app bar
        QQuickItem *control = app->find("backControl");
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, control->mapToScene(QPointF(20, control->height() / 2)).toPoint());
        ASSERT_TRUE(app->waitForStack(expected)) << app->stackNames().join(", ").toStdString();
    }
    /// Back from the summary to the home screen.
    void leaveBoard()
    {
        ASSERT_NO_FATAL_FAILURE(
            back(bluetooth() ? QStringList{"HomeRoute"} : QStringList{"HomeRoute", "ControlBoardsDiscoveryInternetRoute"}));
        if (!bluetooth())
            back({"HomeRoute"});
    }
    /// Presses the summary's `control` (a menu row or a button) and waits for `route` on top.
    void openFromSummary(const QString &control, const QString &route)
    {
        ASSERT_TRUE(app->click(kSummary + "." + control));
        ASSERT_TRUE(app->waitForStack(stackTo({route})));
    }
};

TEST_P(BoardConfigurationJourney, ConnectEditWriteReadBackSetPasswordDiagnostics)
{
    signInToHome();
    const QByteArray image = world.gateBoard->parameters;
    const QByteArray secondImage = world.gateBoard->parametersM2;
    ASSERT_NO_FATAL_FAILURE(connectToGateBoard(QString::fromLatin1(SandboxWorld::kGateBoardPassword)));

    // The first engine's motor force, 75 % -> 80 %.
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.engine.0", "ControlBoardsConfigurationParamsListRoute"));
    EXPECT_TRUE(shows("75 %"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsList.row.0"));
    ASSERT_TRUE(app->waitForStack(stackTo({"ControlBoardsConfigurationParamsListRoute", "ControlBoardsConfigurationParamsEditRoute"})));
    ASSERT_TRUE(editParameter(*app, "80"));
    EXPECT_TRUE(app->waitForToast(kSent)) << "the summary under the editors reports the write";
    ASSERT_NO_FATAL_FAILURE(back(stackTo({"ControlBoardsConfigurationParamsListRoute"})));
    EXPECT_TRUE(shows("80 %"));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));

    // The first output's second function, blinking -> fixed.
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.output.0", "ControlBoardsConfigurationOutputsListRoute"));
    EXPECT_TRUE(shows("T:Blinking"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationOutputsList.row.1"));
    ASSERT_TRUE(app->waitForStack(stackTo({"ControlBoardsConfigurationOutputsListRoute", "ControlBoardsConfigurationOutputsEditRoute"})));
    ASSERT_TRUE(chooseOutputValue(*app, 1));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({"ControlBoardsConfigurationOutputsListRoute"})));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));

    // The first block's second switch on.
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.dipSwitch.0", "ControlBoardsConfigurationDipSwitchesRoute"));
    EXPECT_FALSE(app->find("controlBoardsConfigurationDipSwitches.switch.1")->property("value").toBool());
    ASSERT_TRUE(toggleDipSwitch(*app, 1));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));

    // The board holds exactly the three changes; the second engine's image is untouched.
    QByteArray expected = image;
    expected[4] = char(80);
    expected[60] = char(0x11);
    expected[40] = char(0x07);
    EXPECT_EQ(world.gateBoard->parameters.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(world.gateBoard->parametersM2.toHex(' '), secondImage.toHex(' '));

    // Connected again: the summary reads the board, the editors show what it holds.
    ASSERT_NO_FATAL_FAILURE(leaveBoard());
    const QString readImage = bluetooth() ? QStringLiteral("read cbParameters") : QStringLiteral("relay get_parameters");
    const int reads = world.gateBoard->count(readImage);
    ASSERT_NO_FATAL_FAILURE(connectToGateBoard(QString::fromLatin1(SandboxWorld::kGateBoardPassword)));
    EXPECT_GT(world.gateBoard->count(readImage), reads) << "read from the board again";
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.engine.0", "ControlBoardsConfigurationParamsListRoute"));
    EXPECT_TRUE(shows("80 %"));
    EXPECT_FALSE(shows("75 %"));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.output.0", "ControlBoardsConfigurationOutputsListRoute"));
    EXPECT_TRUE(shows("T:Fixed"));
    EXPECT_FALSE(shows("T:Blinking"));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));
    ASSERT_NO_FATAL_FAILURE(openFromSummary("row.dipSwitch.0", "ControlBoardsConfigurationDipSwitchesRoute"));
    EXPECT_TRUE(app->find("controlBoardsConfigurationDipSwitches.switch.1")->property("value").toBool());
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));

    // A new board password.
    ASSERT_NO_FATAL_FAILURE(openFromSummary("setPassword", "ControlBoardsConfigurationSetPasswordRoute"));
    ASSERT_TRUE(setBoardPassword(*app, "Zx81Qp"));
    EXPECT_EQ(world.gateBoard->boardPassword, "Zx81Qp");
    EXPECT_TRUE(app->waitForToast(kSent));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));

    // The diagnostics of the board's status block.
    ASSERT_NO_FATAL_FAILURE(openFromSummary("diagnostics", "ControlBoardsConfigurationDiagnosticsRoute"));
    ASSERT_TRUE(app->waitUntil([&] { return shows("Duo 230V Plus"); }));
    EXPECT_TRUE(shows("T:Photocell 1 (1)"));
    ASSERT_NO_FATAL_FAILURE(back(stackTo({})));
    ASSERT_NO_FATAL_FAILURE(leaveBoard());

    // The gate now asks for the new password.
    ASSERT_NO_FATAL_FAILURE(connectToGateBoard("Zx81Qp"));
    EXPECT_EQ(world.gateBoard->parameters.toHex(' '), expected.toHex(' ')) << "nothing else was written";
}

INSTANTIATE_TEST_SUITE_P(BothLinks, BoardConfigurationJourney,
                         ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         [](const ::testing::TestParamInfo<ConnectionType> &info) { return Enums::name(info.param).toStdString(); });

} // namespace
