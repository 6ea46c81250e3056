// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractItemModelTester>

#include <memory>

/// Holds a list model to Qt's model rules for as long as the checker lives:
/// every reset, insertion and removal it announces, and every row and role it
/// answers, is checked the way a view relies on it. A breach ends the test
/// program with the rule that was broken.
[[nodiscard]] inline std::unique_ptr<QAbstractItemModelTester> checkModel(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}
