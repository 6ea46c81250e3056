// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The folders of the application include each other in the order written in
// docs/ARCHITECTURE.md ("Layers"): a folder includes only folders on lines
// below its own. A folder is a top-level folder of src/app (app, kit,
// models, platform, ...), except that core/<x> and features/<x> each count
// as a folder of their own, and the files at the top (main.{h,cpp}) by their
// name ("main").
// Every quoted include must name a file of the tree, from the including
// file's folder or from src/app: an include the check cannot follow would be
// an edge it cannot see.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString folderOf(const QString &file)
{
    const QStringList parts = file.split(QLatin1Char('/'));
    if (parts.size() == 1)
        return QFileInfo(file).completeBaseName(); // main.h and main.cpp: "main"
    if ((parts[0] == QLatin1String("core") || parts[0] == QLatin1String("features")) && parts.size() > 2)
        return parts[0] + QLatin1Char('/') + parts[1];
    return parts[0];
}

/// The written order: each folder's line, counted from the top. Read from the
/// first fenced block after the "## Layers" heading; on a line, what follows
/// `#` is a description.
std::map<QString, int> writtenOrder(const QString &markdown, QString *error)
{
    std::map<QString, int> rank;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    int n = lines.indexOf(QStringLiteral("## Layers"));
    if (n < 0) {
        *error = QStringLiteral("no \"## Layers\" heading");
        return rank;
    }
    while (++n < lines.size() && !lines[n].startsWith(QLatin1String("```"))) {
    }
    int line = 0;
    while (++n < lines.size() && !lines[n].startsWith(QLatin1String("```"))) {
        const QString names = lines[n].section(QLatin1Char('#'), 0, 0).trimmed();
        if (names.isEmpty())
            continue;
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (rank.count(name))
                *error += QStringLiteral("%1 is written twice\n").arg(name);
            rank[name] = line;
        }
        ++line;
    }
    if (rank.empty())
        *error += QStringLiteral("no folders in the block after \"## Layers\"");
    return rank;
}

/// Every fault of the tree against the order, one line each, naming the file
/// and line of each include at fault.
QStringList layerFaults(const QString &root, const std::map<QString, int> &rank)
{
    const QDir rootDir(root);
    std::set<QString> files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.mm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(rootDir.relativeFilePath(it.next()));

    QStringList out;
    std::set<QString> folders;
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    for (const QString &file : files) {
        const QString from = folderOf(file);
        folders.insert(from);
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            out << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            const QRegularExpressionMatch m = include.match(lines[n]);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            if (target.endsWith(QLatin1String(".moc")))
                continue; // written by the build (automoc)
            QString resolved;
            for (const QString &candidate : {QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + target),
                                             QDir::cleanPath(target)}) {
                if (files.count(candidate)) {
                    resolved = candidate;
                    break;
                }
            }
            const QString where = QStringLiteral("%1:%2").arg(file).arg(n + 1);
            if (resolved.isEmpty()) {
                out << QStringLiteral("%1: \"%2\" is no file of the tree (write the path from src/app)").arg(where, target);
                continue;
            }
            const QString to = folderOf(resolved);
            if (from == to || !rank.count(from) || !rank.count(to))
                continue;
            if (rank.at(from) >= rank.at(to))
                out << QStringLiteral("%1 -> %2: %3 may not include %4").arg(where, resolved, from, to);
        }
    }
    for (const QString &folder : folders) {
        if (!rank.count(folder))
            out << QStringLiteral("%1: not in the written order").arg(folder);
    }
    for (const auto &entry : rank) {
        if (!folders.count(entry.first))
            out << QStringLiteral("%1: written, but no such folder").arg(entry.first);
    }
    return out;
}

QString readDocument(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeSource(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(Layers, TheApplicationKeepsTheWrittenOrder)
{
    QString error;
    const auto rank = writtenOrder(readDocument(QStringLiteral(ORVAPP_SOURCE_DIR "/docs/ARCHITECTURE.md")), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GT(rank.size(), 10u);
    const QStringList found = layerFaults(QStringLiteral(ORVAPP_SOURCE_DIR "/src/app"), rank);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The check itself, on a small tree: includes written from the file's folder
// and from the root are followed, platform/x and platform/y are one folder;
// each fault is named by its include.
TEST(Layers, EachFaultIsNamedByItsInclude)
{
    const QString order = QStringLiteral("# Doc\n\n## Layers\n\n```\nmain   # entry\nservices\n"
                                         "platform\ncore/config  core/utils  # side by side\n```\n\n```\nnot read\n```\n");
    QString error;
    const auto rank = writtenOrder(order, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(rank, (std::map<QString, int>{{"main", 0}, {"services", 1}, {"platform", 2}, {"core/config", 3},
                                            {"core/utils", 3}}));

    struct Case {
        const char *name;
        const char *file; // written over the good tree
        const char *text;
        const char *fault; // empty: the tree passes
    };
    const Case cases[] = {
        {"good tree", "core/utils/a.cpp", "#include \"a.h\"\n#include \"test.moc\"\n", ""},
        {"upward from core", "core/utils/a.cpp", "#include \"a.h\"\n#include \"../../platform/y/q.h\"\n",
         "core/utils/a.cpp:2 -> platform/y/q.h: core/utils may not include platform"},
        {"same line", "core/config/c.h", "#pragma once\n#include \"core/utils/a.h\"\n",
         "core/config/c.h:2 -> core/utils/a.h: core/config may not include core/utils"},
        {"unresolved", "services/s.cpp", "#include \"q.h\"\n",
         "services/s.cpp:1: \"q.h\" is no file of the tree (write the path from src/app)"},
        {"unwritten folder", "models/m.h", "#pragma once\n", "models: not in the written order"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeSource(dir.filePath("main.cpp"), "#include \"services/s.cpp\"\n");
        writeSource(dir.filePath("core/utils/a.h"), "#pragma once\n#include <QString>\n");
        writeSource(dir.filePath("core/utils/a.cpp"), "#include \"a.h\"\n");
        writeSource(dir.filePath("core/config/c.h"), "#pragma once\n");
        writeSource(dir.filePath("platform/x/p.h"), "#pragma once\n#include \"core/config/c.h\"\n");
        writeSource(dir.filePath("platform/y/q.h"), "#pragma once\n#include \"../x/p.h\"\n#include \"core/utils/a.h\"\n");
        writeSource(dir.filePath("services/s.cpp"), "#include \"platform/y/q.h\"\n");
        writeSource(dir.filePath(c.file), c.text);
        const QStringList found = layerFaults(dir.path(), rank);
        if (*c.fault)
            EXPECT_EQ(found, QStringList{QString::fromUtf8(c.fault)}) << c.name;
        else
            EXPECT_TRUE(found.isEmpty()) << c.name << ": " << found.join(QLatin1Char('\n')).toStdString();
    }

    // A written folder the tree does not have is drift of the document.
    QTemporaryDir empty;
    writeSource(empty.filePath("main.cpp"), "");
    const QStringList drift = layerFaults(empty.path(), rank);
    EXPECT_TRUE(drift.contains(QStringLiteral("platform: written, but no such folder"))) << drift.join(QLatin1Char('\n')).toStdString();
}

} // namespace
