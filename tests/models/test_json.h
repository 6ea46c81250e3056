// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/json_reader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ModelTest {

inline QJsonObject obj(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

inline QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(ORVAPP_TEST_DATA_DIR "/models/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// Runs `read` and returns the message of the exception of type E it throws
/// (a test failure when it throws nothing or something else).
template <typename E>
std::string errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const E &e) {
        return e.what();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected exception type: " << e.what();
        return {};
    }
    ADD_FAILURE() << "no exception";
    return {};
}

} // namespace ModelTest
