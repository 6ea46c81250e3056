// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

/// The QML files of the window and its first page (signed out, first start):
/// Main.qml, the welcome page, and every type of the module they make,
/// followed from file to file.
QStringList firstWindowFiles()
{
    QHash<QString, QString> fileOfType;
    QDirIterator it(QStringLiteral(ORVAPP_SOURCE_DIR "/src/app"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        fileOfType.insert(QFileInfo(path).completeBaseName(), path);
    }
    static const QRegularExpression madeType(QStringLiteral("\\b([A-Z]\\w*)\\s*\\{"));
    QStringList files;
    QSet<QString> seen;
    QStringList pending{QStringLiteral("Main"), QStringLiteral("WelcomeScreen")};
    while (!pending.isEmpty()) {
        const QString type = pending.takeLast();
        if (seen.contains(type) || !fileOfType.contains(type))
            continue;
        seen.insert(type);
        QFile file(fileOfType.value(type));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files << file.fileName();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : madeType.globalMatch(text))
            pending << match.captured(1);
    }
    return files;
}

// Qt 6.4 builds the table of every enumeration of the Qt namespace (about 5%
// of the start-up's instructions) the first time a binding names one through
// QML's `Qt` object. The first window takes what it needs of them from
// KitKeys; handlers (run on input, after the first frame) may name them.
TEST(FirstWindowQml, NoBindingOfTheFirstWindowNamesAQtNamespaceEnumeration)
{
    const QStringList files = firstWindowFiles();
    ASSERT_GE(files.size(), 4) << "the window, its stack and its first page were found";

    // "name: value" and "property type name: value", but not "onSignal: ...".
    static const QRegularExpression binding(
        QStringLiteral("^\\s*(?:(?:readonly\\s+)?property\\s+[\\w<>]+\\s+)?([A-Za-z_][\\w.]*)\\s*:\\s*(.*)$"));
    static const QRegularExpression handler(QStringLiteral("(^|\\.)on[A-Z]\\w*$"));
    static const QRegularExpression qtEnumeration(QStringLiteral("\\bQt\\.[A-Z]\\w*"));
    QStringList found;
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = binding.match(lines[i]);
            if (match.hasMatch() && !handler.match(match.captured(1)).hasMatch()
                && qtEnumeration.match(match.captured(2)).hasMatch())
                found << QStringLiteral("%1:%2 %3").arg(path).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
