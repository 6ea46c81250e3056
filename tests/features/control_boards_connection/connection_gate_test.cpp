// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/board_workflow_fixture.h"
#include "features/control_boards_connection/presentation/bloc/connection_orchestrator_bloc.h"

#include "kit/overlay_requests.h"

namespace {

using State = ConnectionOrchestratorState;

/// The connection gate in front of the simulated board on each link.
class ConnectionGateTest : public BoardLinkTest {
protected:
    // Each stateChanged appends a copy of the bloc's state to `states`, so a test can check the
    // path taken and not just the end. The bloc is the connection's context too, so recording ends
    // when the bloc is destroyed and the captured pointer is not used after that.
    std::unique_ptr<ConnectionOrchestratorBloc> make(bool isBoardConnected = true)
    {
        auto bloc = std::make_unique<ConnectionOrchestratorBloc>(link(), deviceId(), isBoardConnected);
        QObject::connect(bloc.get(), &StateMachineBase::stateChanged, bloc.get(),
                         [this, b = bloc.get()] { states.push_back(b->state()); });
        return bloc;
    }
    // ASSERT_TRUE needs a function that returns void, and a timeout here leaves just this helper:
    // the calling test carries on and its own checks then fail as well.
    static void settle(ConnectionOrchestratorBloc &bloc)
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc.runningHandlers() == 0; }));
    }
    /// Asks for the connection and waits for the gate's answer.
    std::unique_ptr<ConnectionOrchestratorBloc> connectTo(bool isBoardConnected = true)
    {
        auto bloc = make(isBoardConnected);
        bloc->requestConnection();
        settle(*bloc);
        return bloc;
    }

    // Oldest first. The state the bloc starts with is missing, because entries come from change
    // signals; a test that runs several blocs clears the list between them.
    std::vector<State> states;
};

TEST_P(ConnectionGateTest, WithoutABoardTheUserPassesAtOnce)
{
    board->boardPassword = "Ab12cd";
    // Not even a current user: nobody is looked up.
    TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("nobody@x.io")));
    auto bloc = connectTo(false);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0].isConnecting());
    EXPECT_TRUE(states[1].isConnected());
    // A six-character password is set on the board, yet without a connected board no command goes
    // out to read it.
    EXPECT_TRUE(commands().isEmpty());
}

TEST_P(ConnectionGateTest, TheBoardPasswordIsAskedForOnlyWhenItHasSixCharacters)
{
    // `asked` says whether the bloc ends up waiting for a code, `read` whether the board was sent
    // get_password at all.
    struct Case {
        QByteArray password;
        QString role;
        bool asked;
        bool read;
    };
    // Five and seven characters are read but lead to no question; six is the one length that does.
    // The administrator passes although the password has six characters, and the board is not even
    // asked for it.
    const Case cases[] = {
        {"Ab12cd", "technician", true, true},
        {"", "technician", false, true}, // no password set
        {"Ab12c", "technician", false, true},
        {"Ab12cde", "technician", false, true},
        {"Ab12cd", "administrator", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " " + c.role.toStdString());
        board->boardPassword = c.password;
        signIn(c.role);
        // Both records are emptied whichever link is under test, because the expected list holds
        // the commands of one case alone.
        relay.delivered.clear();
        board->log.clear();
        states.clear();
        auto bloc = connectTo();
        EXPECT_TRUE(states.front().isConnecting());
        EXPECT_EQ(bloc->state().passwordRequested, c.asked);
        EXPECT_EQ(bloc->state().isConnected(), !c.asked);
        // While a code is awaited the status stays Loading although isConnecting() is already
        // false, so the status alone does not tell connecting from asking.
        EXPECT_EQ(bloc->state().status, c.asked ? ScreenStatus::Loading : ScreenStatus::Success);
        EXPECT_FALSE(bloc->state().isConnecting());
        EXPECT_EQ(commands(), c.read ? QStringList{"get_password"} : QStringList{});
    }
}

TEST_P(ConnectionGateTest, TheRightPasswordLetsTheUserThroughAndIsNotKept)
{
    board->boardPassword = "Ab12cd";
    auto bloc = connectTo();
    ASSERT_TRUE(bloc->state().passwordRequested);

    // The entries differ from Ab12cd in case, by one character less, by one more, and by being
    // null: the comparison is exact.
    for (const QString &wrong : {QStringLiteral("ab12cd"), QStringLiteral("Ab12c"), QStringLiteral("Ab12cde"), QString()})
        EXPECT_FALSE(bloc->verifyPassword(wrong)) << wrong.toStdString();
    EXPECT_TRUE(bloc->state().passwordRequested) << "a wrong entry keeps the sheet open";

    EXPECT_TRUE(bloc->verifyPassword(QStringLiteral("Ab12cd")));
    settle(*bloc);
    EXPECT_TRUE(bloc->state().isConnected());
    EXPECT_FALSE(bloc->state().password.has_value());
    EXPECT_FALSE(bloc->verifyPassword(QStringLiteral("Ab12cd"))) << "nothing is asked any more";
}

TEST_P(ConnectionGateTest, AClosedPinSheetFailsAndARetryReadsThePasswordAgain)
{
    board->boardPassword = "Ab12cd";
    auto bloc = connectTo();
    int failuresShown = 0;
    QObject::connect(bloc.get(), &StateMachineBase::failed, bloc.get(), [&] { ++failuresShown; });
    bloc->passwordDismissed();
    settle(*bloc);
    EXPECT_EQ(bloc->state().status, ScreenStatus::Failure);
    EXPECT_EQ(bloc->state().exception->toString(), "failures.password_verification");
    EXPECT_EQ(bloc->state().exception->message(), "Wrong password inserted");
    EXPECT_FALSE(bloc->state().password.has_value());
    EXPECT_EQ(failuresShown, 1);

    bloc->requestConnection();
    settle(*bloc);
    EXPECT_TRUE(bloc->state().passwordRequested);
    // One read belongs to connectTo() and one to the retry. The dismissal dropped the password
    // from the state, so the retry has nothing to reuse.
    EXPECT_EQ(commands(), (QStringList{"get_password", "get_password"}));
}

TEST_P(ConnectionGateTest, ThePinSheetComparesInCpp)
{
    board->boardPassword = "Zz9yY8";
    auto bloc = connectTo();
    QPointer<PinSheetRequest> sheet;
    // OverlayRequests is a single instance that outlives the test, while the slot captures `sheet`
    // by reference; destroying `context` ends the connection in time.
    QObject context;
    QObject::connect(&OverlayRequests::instance(), &OverlayRequests::pinSheetRequested, &context,
                     [&](PinSheetRequest *r) { sheet = r; });
    bloc->askPassword();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->codeLength(), 6);
    EXPECT_FALSE(sheet->verify(QStringLiteral("000000")));
    EXPECT_TRUE(sheet->verify(QStringLiteral("Zz9yY8")));
    sheet->finish();
    settle(*bloc);
    EXPECT_TRUE(bloc->state().isConnected());

    // A sheet closed without the code.
    bloc->requestConnection();
    settle(*bloc);
    bloc->askPassword();
    ASSERT_TRUE(sheet);
    // finish() without an accepted code counts as a dismissal, whereas the earlier finish()
    // followed a successful verify() and connected.
    sheet->finish();
    settle(*bloc);
    EXPECT_EQ(bloc->state().status, ScreenStatus::Failure);
}

TEST_P(ConnectionGateTest, AFailedReadShowsTheFailure)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // The literal with \x01 is split in two because a hex escape would otherwise swallow the
    // digits and letters 2cd. It has six bytes, so its length is not what makes it fail.
    const Case cases[] = {
        {"refused", [&] { failNext("get_password"); }},
        {"not printable", [&] { board->boardPassword = QByteArray("Ab\x01" "2cd", 6); }},
        {"no current user", [&] { TestEnv::run(service<AppService>().setCurrentUserEmail(QStringLiteral("x@x.io"))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        board->boardPassword = "Ab12cd";
        signIn(QStringLiteral("technician"));
        // Runs after the password and the sign-in have been put right again, so each case breaks
        // one thing only.
        c.arrange();
        auto bloc = connectTo();
        EXPECT_EQ(bloc->state().status, ScreenStatus::Failure);
        EXPECT_TRUE(bloc->state().exception);
        EXPECT_FALSE(bloc->state().passwordRequested);
        EXPECT_FALSE(bloc->state().password.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, ConnectionGateTest,
                         ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet), linkParamName);

} // namespace
