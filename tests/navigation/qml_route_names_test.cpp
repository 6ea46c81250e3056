// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/route_table.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Routes are the machines' decision: no page, frame or kit component names
// one (the router connects a machine's navigation; pages forward the user's
// intent to their machine).
TEST(QmlRouteNames, NoQmlFileNamesARoute)
{
    QStringList names;
    for (const RouteDefinition &definition : RouteTable::application().definitions())
        names << QRegularExpression::escape(definition.name);
    ASSERT_FALSE(names.isEmpty());
    const QRegularExpression anyRoute(QStringLiteral("\\b(%1)\\b").arg(names.join(QLatin1Char('|'))));

    QStringList found;
    int files = 0;
    QDirIterator it(QStringLiteral(ORVAPP_SOURCE_DIR "/src/app"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = anyRoute.match(lines[i]);
            if (match.hasMatch())
                found << QStringLiteral("%1:%2 %3").arg(file.fileName()).arg(i + 1).arg(match.captured(1));
        }
    }
    EXPECT_GT(files, 40) << "the pages were found";
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
