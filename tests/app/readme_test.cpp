// The README and the sandbox's own help tell the same story as the program:
// the texts it quotes are the ones shown, and what it documents exists.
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

// What the README documents of the sandbox is what the sandbox takes, and the
// sandbox's banner and header count its four boards.
TEST(Readme, DocumentsTheSandboxsOptionsAndCommands)
{
    const QString readme = flowed(readText(QStringLiteral("README.md")));
    const QString sandbox = readText(QStringLiteral("tests/tools/sandbox/main.cpp"));
    struct Case {
        const char *documented; // in the README
        const char *inTool;     // in the sandbox's source
    };
    const Case cases[] = {
        {"`--size WxH`", "QStringLiteral(\"size\")"},
        {"`press BOARD CODE [BUTTON]`", "\"press\")"},
        {"`memory BOARD`", "\"memory\")"},
        {"`drop BOARD`", "\"drop\")"},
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

} // namespace
