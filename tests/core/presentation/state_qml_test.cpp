/*
 * Checks that QML can read the fields of a Cubit's state and that a binding on them follows each
 * emitted state. The cubit goes in as the initial property `machine`; `attempt` emits a new
 * LoginState, the notify signal fires, and `text` is worked out again.
 */
#include "core/presentation/state_machine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace {

struct LoginState {
    Q_GADGET
    Q_PROPERTY(int attempts MEMBER attempts)
    Q_PROPERTY(QString status MEMBER status)
public:
    int attempts = 0;
    QString status = QStringLiteral("initial");
    bool operator==(const LoginState &) const = default;
};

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
    // Declared after the engine and the cubit, the root object is destroyed before both, so its
    // binding never outlives `machine`.
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"machine", QVariant::fromValue(&cubit)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("text").toString(), "initial:0");
    cubit.attempt();
    EXPECT_EQ(root->property("text").toString(), "loading:1");
}

} // namespace

#include "state_qml_test.moc"
