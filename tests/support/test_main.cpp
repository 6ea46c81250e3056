// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Runs the linked tests under one QGuiApplication, with the platform plugin and the temporary
// folders set in the environment first, because constructing the application picks the plugin.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestEnv::isolateStandardPaths();
    QGuiApplication application(argc, argv);
    qml_register_types_OrvApp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
