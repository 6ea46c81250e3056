// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/logging.h"

// Defines the logging categories that the header declares, so that each can be filtered at run
// time by its dotted name, for example "orvapp.db.debug=false".
Q_LOGGING_CATEGORY(lcCore, "orvapp.core")
Q_LOGGING_CATEGORY(lcDb, "orvapp.db")
Q_LOGGING_CATEGORY(lcHttp, "orvapp.http")
Q_LOGGING_CATEGORY(lcAuth, "orvapp.auth")
Q_LOGGING_CATEGORY(lcData, "orvapp.data")
Q_LOGGING_CATEGORY(lcSync, "orvapp.sync")
Q_LOGGING_CATEGORY(lcBle, "orvapp.ble")
Q_LOGGING_CATEGORY(lcMqtt, "orvapp.mqtt")
Q_LOGGING_CATEGORY(lcUi, "orvapp.ui")
