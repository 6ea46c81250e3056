// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/crash_reporter.h"

#include <QList>
#include <QStringList>

/// Keeps every call in memory so tests can check what would have been sent.
class RecordingCrashReporter : public CrashReporter {
public:
    void initialize() override { ++initializeCount; }
    void recordError(const Report &report) override { reports.append(report); }
    void log(const QString &breadcrumb) override { breadcrumbs.append(breadcrumb); }
    void setUserIdentifier(const QString &id) override { userIds.append(id); }

    int initializeCount = 0;
    QList<Report> reports;
    QStringList breadcrumbs;
    QStringList userIds;
};
