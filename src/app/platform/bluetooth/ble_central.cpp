// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/ble_central.h"

// Keeps a client error's parts and renders them once into m_what, which is declared last because
// text() reads the other members; what() can then return a pointer into the object itself.
BleClientError::BleClientError(QString function, QString platform, int code, QString description)
    : m_function(std::move(function))
    , m_platform(std::move(platform))
    , m_code(code)
    , m_description(std::move(description))
    , m_what(text().toStdString())
{
}

QString BleClientError::text() const
{
    return kind() + QStringLiteral(" | ") + m_function + QStringLiteral(" | ") + m_platform +
           QStringLiteral("-code: ") + QString::number(m_code) + QStringLiteral(" | ") + m_description;
}
