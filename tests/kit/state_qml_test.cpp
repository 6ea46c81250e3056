// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/state_machine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace {

// Checks that a state held as a plain C++ value can be read by QML bindings and that those
// bindings follow each emit. The state structs are gadgets whose members are exposed as
// properties, and each cubit publishes its struct through a state property notified by the
// inherited stateChanged signal. Each test hands a cubit to an inline QML object as its machine
// property, changes the cubit from C++ and reads the resulting text back.
struct LoginState {
    Q_GADGET
    Q_PROPERTY(int attempts MEMBER attempts)
    Q_PROPERTY(QString status MEMBER status)
public:
    int attempts = 0;
    QString status = QStringLiteral("initial");
    bool operator==(const LoginState &) const = default;
};

// Redeclares state as a property of the concrete type, since the meta-object needs a named type
// that QML can look into. The notify signal comes from the base class.
class LoginCubit : public Cubit<LoginState> {
    Q_OBJECT
    Q_PROPERTY(LoginState state READ state NOTIFY stateChanged)
public:
    LoginCubit()
        : Cubit(LoginState{})
    {
    }
    Q_INVOKABLE void attempt() { emitState(LoginState{state().attempts + 1, QStringLiteral("loading")}); }
};

// A screen binds to the state value and follows each change.
TEST(StateMachineQml, StateReachesQmlAsValue)
{
    QQmlEngine engine;
    LoginCubit cubit;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            property QtObject machine
            property string text: machine ? machine.state.status + ":" + machine.state.attempts : ""
        })",
                      QUrl());
    // The cubit is declared before root and so outlives it: the bindings are torn down while their
    // source still exists.
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"machine", QVariant::fromValue(&cubit)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("text").toString(), "initial:0");
    cubit.attempt();
    // No event loop runs in between: the emit notifies the binding, which re-evaluates at once,
    // going from 0 attempts to 1.
    EXPECT_EQ(root->property("text").toString(), "loading:1");
}

// Status, errorText and isWarning are not declared here; QML reads them through the ScreenState
// base, next to this struct's own email.
struct FormState : ScreenState {
    Q_GADGET
    Q_PROPERTY(QString email MEMBER email)
public:
    QString email;
    bool operator==(const FormState &) const = default;
};

class FormCubit : public Cubit<FormState> {
    Q_OBJECT
    Q_PROPERTY(FormState state READ state NOTIFY stateChanged)
public:
    FormCubit()
        : Cubit(FormState{})
    {
    }
    void fail(FailurePtr failure)
    {
        // Starts from a copy so the other members, such as email, survive the failure.
        FormState next = state();
        next.status = ScreenStatus::Failure;
        next.exception = std::move(failure);
        emitState(next);
    }
};

// The shared part of a screen state (status, translated failure text) and
// the screen's own members reach QML through one value.
TEST(StateMachineQml, ScreenStateReachesQmlWithStatusAndFailureText)
{
    QQmlEngine engine;
    // Lets the engine resolve the OrvApp import, from which the snippet takes the ScreenStatus
    // names.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    FormCubit cubit;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import OrvApp
        QtObject {
            property QtObject machine
            property int toasts: 0
            property string text: machine.state.status === ScreenStatus.Failure
                ? "failed:" + machine.state.errorText + ":" + machine.state.isWarning
                : (machine.state.status === ScreenStatus.Initial ? "initial:" + machine.state.email : "other")
            property Connections watcher: Connections {
                target: machine
                function onFailed() { toasts++ }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"machine", QVariant::fromValue(&cubit)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("text").toString(), "initial:");
    cubit.fail(std::make_shared<UnknownFailure>(QStringLiteral("socket closed")));
    // No translation installed for the key in this test: the key itself shows.
    EXPECT_EQ(root->property("text").toString(), "failed:failures.unknown:false");
    // The one emit both changed the state and raised failed, which the Connections object counted.
    EXPECT_EQ(root->property("toasts").toInt(), 1);
}

} // namespace

#include "state_qml_test.moc"
