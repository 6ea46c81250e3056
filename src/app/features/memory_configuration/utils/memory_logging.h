// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

/// The memory workflows' developer log ("orvapp.memory"; debug is silent in
/// release builds like every "orvapp." category). Never given a password.
Q_DECLARE_LOGGING_CATEGORY(lcMemory)
