// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// Where crash reports go. The application writes JSON lines to a local file;
/// tests record what would be sent. The one in use is the one registered in
/// the service container (the application registers its file at start-up, a
/// test its recorder).
class CrashReporter {
public:
    struct Report {
        QString error;      // the error's text form
        QString stackTrace; // may be empty
        QString reason;     // may be empty
        bool fatal = false;
    };

    virtual ~CrashReporter() = default;
    virtual void initialize() = 0;
    virtual void recordError(const Report &report) = 0;
    virtual void log(const QString &breadcrumb) = 0;
    virtual void setUserIdentifier(const QString &id) = 0;
};
