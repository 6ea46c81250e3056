// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"

#include <QCoro/QCoroTask>

/// Fills the process-wide container once, in the application's fixed order.
QCoro::Task<void> configureDependencies();

/// Performs every registration, in order, on `container`.
QCoro::Task<void> registerServices(ServiceContainer &container);
