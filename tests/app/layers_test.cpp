// The folders of the application include each other in one direction only:
// a folder is a top-level folder of src/app (app, models, platform,
// repositories, services, ...), except that core/<x> and features/<x> each
// count as a folder of their own. Any cycle between folders fails, naming the
// includes that close it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

/// One `#include "..."` that crosses from one folder into another.
struct Include {
    QString from; // the including file, relative to the source root
    int line = 0;
    QString to; // the included file, relative to the source root
};

struct FolderGraph {
    std::map<QString, std::map<QString, std::vector<Include>>> edges; // from folder -> to folder -> includes
};

QString folderOf(const QString &file)
{
    const QStringList parts = file.split(QLatin1Char('/'));
    if (parts.size() == 1)
        return QStringLiteral(".");
    if ((parts[0] == QLatin1String("core") || parts[0] == QLatin1String("features")) && parts.size() > 2)
        return parts[0] + QLatin1Char('/') + parts[1];
    return parts[0];
}

/// Reads every header and source below `root` and resolves each quoted
/// include against the including file's folder, then against `root`.
FolderGraph readGraph(const QString &root)
{
    const QDir rootDir(root);
    std::set<QString> files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.mm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(rootDir.relativeFilePath(it.next()));

    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    FolderGraph graph;
    for (const QString &file : files) {
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const QString ownFolder = QFileInfo(file).path();
        for (int n = 0; n < lines.size(); ++n) {
            const QRegularExpressionMatch m = include.match(lines[n]);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            QString resolved;
            for (const QString &candidate : {QDir::cleanPath(ownFolder + QLatin1Char('/') + target), QDir::cleanPath(target)}) {
                if (files.count(candidate)) {
                    resolved = candidate;
                    break;
                }
            }
            if (resolved.isEmpty())
                continue; // a generated or outside header
            const QString a = folderOf(file);
            const QString b = folderOf(resolved);
            if (a != b)
                graph.edges[a][b].push_back({file, n + 1, resolved});
        }
    }
    return graph;
}

/// The strongly connected components of more than one folder (Tarjan),
/// each sorted, in a stable order.
std::vector<std::vector<QString>> cycles(const FolderGraph &graph)
{
    std::set<QString> nodes;
    for (const auto &[from, tos] : graph.edges) {
        nodes.insert(from);
        for (const auto &entry : tos)
            nodes.insert(entry.first);
    }
    std::map<QString, int> index;
    std::map<QString, int> low;
    std::vector<QString> stack;
    std::set<QString> onStack;
    std::vector<std::vector<QString>> out;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (const auto found = graph.edges.find(v); found != graph.edges.end()) {
            for (const auto &entry : found->second) {
                const QString &w = entry.first;
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        }
        if (low[v] == index[v]) {
            std::vector<QString> component;
            QString w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                component.push_back(w);
            } while (w != v);
            if (component.size() > 1) {
                std::sort(component.begin(), component.end());
                out.push_back(std::move(component));
            }
        }
    };
    for (const QString &v : nodes) {
        if (!index.count(v))
            visit(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// Every include between two folders of the same cycle: those are the
/// includes that close it.
std::string describe(const FolderGraph &graph, const std::vector<std::vector<QString>> &found)
{
    QString text;
    for (const auto &component : found) {
        const std::set<QString> members(component.begin(), component.end());
        text += QStringLiteral("cycle of %1 folders: %2\n").arg(component.size()).arg(QStringList(component.begin(), component.end()).join(QStringLiteral(", ")));
        for (const QString &a : component) {
            const auto tos = graph.edges.find(a);
            if (tos == graph.edges.end())
                continue;
            for (const auto &[b, includes] : tos->second) {
                if (!members.count(b))
                    continue;
                text += QStringLiteral("  %1 -> %2\n").arg(a, b);
                for (const Include &inc : includes)
                    text += QStringLiteral("    %1:%2 -> %3\n").arg(inc.from).arg(inc.line).arg(inc.to);
            }
        }
    }
    return text.toStdString();
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(Layers, FoldersOfTheApplicationFormNoCycle)
{
    const QString root = QStringLiteral(ORVAPP_SOURCE_DIR "/src/app");
    FolderGraph graph = readGraph(root);
    ASSERT_GT(graph.edges.size(), 10u) << "no sources read below " << root.toStdString();
    const auto found = cycles(graph);
    EXPECT_TRUE(found.empty()) << describe(graph, found);
}

// The check itself: a cycle through includes written relative to the file
// and to the root, platform counted as one folder and core/<x> apart, is
// found and named by its includes; a one-way tree passes.
TEST(Layers, CycleIsFoundAndNamedByItsIncludes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir.filePath("core/utils/a.h"), "#pragma once\n#include <QString>\n");
    write(dir.filePath("core/utils/a.cpp"), "#include \"a.h\"\n");
    write(dir.filePath("core/config/c.h"), "#pragma once\n#include \"platform/x/p.h\"\n");
    write(dir.filePath("platform/x/p.h"), "#pragma once\n#include \"generated.h\"\n");
    write(dir.filePath("platform/y/q.h"), "#pragma once\n#include \"core/utils/a.h\"\n");
    write(dir.filePath("services/s.cpp"), "#include \"core/utils/a.h\"\n#include \"platform/y/q.h\"\n");

    FolderGraph acyclic = readGraph(dir.path());
    EXPECT_TRUE(cycles(acyclic).empty()) << describe(acyclic, cycles(acyclic));

    // platform/x and platform/y are one folder: utils -> config -> platform -> utils.
    write(dir.filePath("core/utils/a.cpp"), "#include \"a.h\"\n#include \"../config/c.h\"\n");
    FolderGraph graph = readGraph(dir.path());
    const auto found = cycles(graph);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::vector<QString>{"core/config", "core/utils", "platform"}));
    const std::string text = describe(graph, found);
    EXPECT_NE(text.find("core/utils/a.cpp:2 -> core/config/c.h"), std::string::npos) << text;
    EXPECT_NE(text.find("core/config/c.h:2 -> platform/x/p.h"), std::string::npos) << text;
    EXPECT_NE(text.find("platform/y/q.h:2 -> core/utils/a.h"), std::string::npos) << text;
    EXPECT_EQ(text.find("services"), std::string::npos) << text;
}

} // namespace
