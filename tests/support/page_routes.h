#pragma once

#include "support/state_recorder.h"

#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

/// A page's controls that lead on: for each {control, route}, a fresh
/// `Machine` asked `control` names exactly `route`, without arguments,
/// through its navigate signal, and publishes no state.
template <typename Machine>
void expectEachControlNamesItsPage(const std::vector<std::pair<void (Machine::*)(), QString>> &cases)
{
    for (const auto &[control, route] : cases) {
        SCOPED_TRACE(route.toStdString());
        Machine machine;
        StateRecorder states(machine);
        QSignalSpy opened(&machine, &Machine::navigate);
        (machine.*control)();
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).toString(), route);
        EXPECT_TRUE(opened.at(0).at(1).toMap().isEmpty());
        EXPECT_TRUE(states.states().isEmpty()) << "a control that leads on changes no state";
    }
}
