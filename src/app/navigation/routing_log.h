// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRouter)
