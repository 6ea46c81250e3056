// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// What the local create of a saved board configuration writes.
struct CreateControlBoardEntryDbRequest {
    QString name;
    QString address;
    /// External code of the entry's board model.
    QString boardId;
    QString configuration;
    QString firmwareVersion;
};

/// An entry's update changes only its name and address.
struct UpdateControlBoardEntryDbRequest {
    qint64 id = 0;
    QString name;
    QString address;
};
