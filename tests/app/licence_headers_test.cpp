// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Every source file names its copyright and licence in an SPDX header (REUSE
// style) within its first lines, and every licence named has its text in
// LICENSES/. Files that cannot carry a header are described by REUSE.toml.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// The folders that hold sources, from the repository's top; a top-level
/// CMakeLists.txt is read as well.
const QStringList kSourceFolders = {QStringLiteral("src"),     QStringLiteral("tests"), QStringLiteral("bench"),
                                    QStringLiteral("fuzz"),    QStringLiteral("cmake"), QStringLiteral("scripts"),
                                    QStringLiteral(".ci")};

bool isSource(const QString &relative)
{
    if (relative.startsWith(QLatin1String("fuzz/corpus")))
        return false;
    const QString name = QFileInfo(relative).fileName();
    static const QRegularExpression kinds(QStringLiteral(R"(\.(cpp|h|mm|qml|js|cmake|sh|py)$)"));
    if (name == QLatin1String("CMakeLists.txt") || kinds.match(name).hasMatch())
        return true;
    // The scripts without a suffix (scripts/run, .ci/run).
    return (relative.startsWith(QLatin1String("scripts/")) || relative.startsWith(QLatin1String(".ci/")))
        && !name.contains(QLatin1Char('.'));
}

/// One line per fault: a source file without both SPDX lines in its first
/// five lines, or naming a licence whose text is not in LICENSES/.
QStringList headerFaults(const QString &top)
{
    const QDir topDir(top);
    QStringList files;
    if (topDir.exists(QStringLiteral("CMakeLists.txt")))
        files << QStringLiteral("CMakeLists.txt");
    for (const QString &folder : kSourceFolders) {
        QDirIterator it(topDir.filePath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = topDir.relativeFilePath(it.next());
            if (isSource(relative))
                files << relative;
        }
    }
    files.sort();

    // The tags below are text the check looks for, not this file's licence:
    // REUSE-IgnoreStart
    static const QRegularExpression licence(QStringLiteral(R"(SPDX-License-Identifier:\s*(\S+))"));
    QStringList out;
    for (const QString &file : files) {
        QFile f(topDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            out << file + QStringLiteral(": cannot be read");
            continue;
        }
        QString head;
        for (int n = 0; n < 5 && !f.atEnd(); ++n)
            head += QString::fromUtf8(f.readLine());
        const QRegularExpressionMatch m = licence.match(head);
        if (!m.hasMatch() || !head.contains(QLatin1String("SPDX-FileCopyrightText:"))) {
            out << file + QStringLiteral(": no SPDX header (the two lines of docs/TESTING.md)");
            continue;
        }
        // REUSE-IgnoreEnd
        if (!topDir.exists(QStringLiteral("LICENSES/%1.txt").arg(m.captured(1))))
            out << file + QStringLiteral(": names %1, which has no text in LICENSES/").arg(m.captured(1));
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(LicenceHeaders, EverySourceFileCarriesOne)
{
    const QStringList found = headerFaults(QStringLiteral(ORVAPP_SOURCE_DIR));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The check itself on a small tree: a header after a script's first line
// counts, a missing header, a licence without its text, and a header below
// the first lines are named; fixtures and the fuzz corpus are not sources.
TEST(LicenceHeaders, FaultsAreNamedByFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The small tree's headers are its files' licences, not this file's:
    // REUSE-IgnoreStart
    const QByteArray header = "// SPDX-FileCopyrightText: 2026 Someone\n// SPDX-License-Identifier: LicenseRef-x\n";
    writeFile(dir.filePath("LICENSES/LicenseRef-x.txt"), "terms\n");
    writeFile(dir.filePath("CMakeLists.txt"), "# SPDX-FileCopyrightText: 2026 Someone\n# SPDX-License-Identifier: LicenseRef-x\n");
    writeFile(dir.filePath("src/a.cpp"), header + "\nint a;\n");
    writeFile(dir.filePath("src/B.qml"), "import QtQuick\nItem {}\n");
    writeFile(dir.filePath("src/c.h"), "// SPDX-FileCopyrightText: 2026 Someone\n// SPDX-License-Identifier: MIT\n");
    writeFile(dir.filePath("src/d.h"), "#pragma once\n\n\n\n\n" + header);
    writeFile(dir.filePath("scripts/run"), "#!/bin/sh\n# SPDX-FileCopyrightText: 2026 Someone\n# SPDX-License-Identifier: LicenseRef-x\n");
    writeFile(dir.filePath("scripts/notes.txt"), "plain\n");
    writeFile(dir.filePath("tests/data/reply.json"), "{}\n");
    writeFile(dir.filePath("fuzz/corpus/target/0a1b"), "bytes\n");
    // REUSE-IgnoreEnd

    EXPECT_EQ(headerFaults(dir.path()), (QStringList{
                                      "src/B.qml: no SPDX header (the two lines of docs/TESTING.md)",
                                      "src/c.h: names MIT, which has no text in LICENSES/",
                                      "src/d.h: no SPDX header (the two lines of docs/TESTING.md)",
                                  }));
}

/// The licence REUSE.toml gives the files of a path, or an empty string: the
/// last annotation naming exactly that path wins, as for the REUSE tool.
QString reuseTomlLicence(const QString &top, const QString &path)
{
    QFile f(QDir(top).filePath(QStringLiteral("REUSE.toml")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // REUSE-IgnoreStart
    static const QRegularExpression annotation(QStringLiteral(R"(\[\[annotations\]\]([^\[]*))"));
    static const QRegularExpression pathLine(QStringLiteral(R"re(^path\s*=\s*"([^"]*)")re"), QRegularExpression::MultilineOption);
    static const QRegularExpression licenceLine(QStringLiteral(R"re(^SPDX-License-Identifier\s*=\s*"([^"]*)")re"),
                                                QRegularExpression::MultilineOption);
    // REUSE-IgnoreEnd
    QString licence;
    for (const QRegularExpressionMatch &m : annotation.globalMatch(QString::fromUtf8(f.readAll()))) {
        if (pathLine.match(m.captured(1)).captured(1) == path)
            licence = licenceLine.match(m.captured(1)).captured(1);
    }
    return licence;
}

// The AppStream description is under the metadata licence it states, and
// REUSE.toml says so; every licence REUSE.toml names has its text.
TEST(LicenceHeaders, ReuseTomlGivesTheMetainfoItsOwnLicence)
{
    const QString top = QStringLiteral(ORVAPP_SOURCE_DIR);
    const QString metainfo = QStringLiteral("src/host/app.orvapp.OrvApp.metainfo.xml.in");
    QFile f(QDir(top).filePath(metainfo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString stated = QRegularExpression(QStringLiteral("<metadata_license>([^<]+)</metadata_license>"))
                               .match(QString::fromUtf8(f.readAll()))
                               .captured(1);
    ASSERT_FALSE(stated.isEmpty());
    EXPECT_EQ(reuseTomlLicence(top, metainfo).toStdString(), stated.toStdString());
    EXPECT_TRUE(QDir(top).exists(QStringLiteral("LICENSES/%1.txt").arg(stated))) << stated.toStdString();
}

} // namespace
