// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The README, the sandbox's page (docs/SANDBOX.md) and the sandbox's own help
// tell the same story as the program: the texts they quote are the ones
// shown, and what they document exists.
#include "support/sandbox_world.h"
#include "support/simulated_board.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString readText(const QString &relative)
{
    QFile file(QStringLiteral(ORVAPP_SOURCE_DIR "/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

/// Runs of white space (line breaks of the text) read as one space.
QString flowed(const QString &text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QString englishText(const QString &key)
{
    QJsonValue value = QJsonDocument::fromJson(readText(QStringLiteral("src/app/assets/translations/en.json")).toUtf8()).object();
    for (const QString &part : key.split(QLatin1Char('.')))
        value = value.toObject().value(part);
    return value.toString();
}

TEST(Readme, QuotesTheTextsShownWithoutABluetoothAdapter)
{
    const QString readme = flowed(readText(QStringLiteral("README.md")));
    for (const char *key : {"features.home.presentation.screens.home.toasts.warning.bluetooth_not_available",
                            "failures.bluetooth_not_available"}) {
        const QString shown = englishText(QString::fromLatin1(key));
        ASSERT_FALSE(shown.isEmpty()) << key;
        EXPECT_TRUE(readme.contains(QLatin1Char('"') + shown + QLatin1Char('"'))) << shown.toStdString();
    }
}

// What the sandbox's page documents is what the sandbox takes, and the
// sandbox's banner and header count its four boards.
TEST(Readme, DocumentsTheSandboxsOptionsAndCommands)
{
    const QString readme = flowed(readText(QStringLiteral("docs/SANDBOX.md")));
    const QString sandbox = readText(QStringLiteral("tests/tools/sandbox/main.cpp"));
    struct Case {
        const char *documented; // in docs/SANDBOX.md
        const char *inTool;     // in the sandbox's source
    };
    const Case cases[] = {
        {"`--size WxH`", "QStringLiteral(\"size\")"},
        {"`press BOARD CODE [BUTTON]`", "\"press\")"},
        {"`memory BOARD`", "\"memory\")"},
        {"`drop BOARD [STEPS]`", "\"drop\")"},
        {"drop:BOARD", "drop:BOARD"},
        {"press:BOARD=CODE", "press:BOARD=CODE"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(readme.contains(QString::fromLatin1(c.documented))) << c.documented;
        EXPECT_TRUE(sandbox.contains(QString::fromLatin1(c.inTool))) << c.inTool;
    }
    EXPECT_TRUE(readme.contains(QStringLiteral("finds four simulated boards")));
    EXPECT_TRUE(sandbox.contains(QStringLiteral("four simulated\n// boards"))) << "the header comment";
    EXPECT_FALSE(sandbox.contains(QStringLiteral("three simulated")));
    EXPECT_TRUE(sandbox.contains(QStringLiteral(".arg(SandboxWorld::kSecondGateBoard)"))) << "the banner lists the fourth board";
}

// The sandbox's page gives every secret a person needs to go through it, as
// the sandbox world holds it.
TEST(Readme, SandboxPageGivesTheWorldsSecrets)
{
    const QString page = readText(QStringLiteral("docs/SANDBOX.md"));
    const QString readme = readText(QStringLiteral("README.md"));
    for (const QString &secret : {SandboxWorld::kEmail, SandboxWorld::kPassword,
                                  QString::fromLatin1(SandboxWorld::kGateBoardPassword), SandboxWorld::kAdvancedModeCode,
                                  SandboxWorld::kGateGateway, SandboxWorld::kDoorGateway}) {
        EXPECT_TRUE(page.contains(QLatin1Char('`') + secret + QLatin1Char('`')) ||
                    page.contains(QStringLiteral("**") + secret + QStringLiteral("**")))
            << secret.toStdString();
    }
    // Every simulated board's receiver memory has the same password.
    const QByteArray memoryPassword = SimulatedBoard(nullptr, {}, {}, {}).memoryPassword;
    EXPECT_TRUE(page.contains(QLatin1Char('`') + QString::fromLatin1(memoryPassword) + QLatin1Char('`')));
    // The README sends a newcomer there with the sign-in.
    EXPECT_TRUE(readme.contains(QStringLiteral("docs/SANDBOX.md")));
    EXPECT_TRUE(readme.contains(SandboxWorld::kEmail));
}

} // namespace
