// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/crash_reporter.h"

#include <QStringList>

/// Appends each report, with the breadcrumbs gathered since the last one and
/// the user identifier, as one JSON line to a file under the application data
/// folder ("crash-reports.jsonl").
class FileCrashReporter : public CrashReporter {
public:
    explicit FileCrashReporter(QString filePath = {});

    void initialize() override;
    void recordError(const Report &report) override;
    void log(const QString &breadcrumb) override;
    void setUserIdentifier(const QString &id) override;

    [[nodiscard]] const QString &filePath() const { return m_filePath; }
    static QString defaultFilePath();

private:
    QString m_filePath;
    QStringList m_breadcrumbs;
    QString m_userId;
};
