// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The machines stand on few bases, in short chains, and every page's machine
// is one of them. Read from the sources: a machine is a class whose bases
// lead to StateMachineBase; a base template whose own base is one of its
// parameters (Cubit<State, Kind>) leads where the argument given for it does;
// aliases (Bloc, PageMachine) are the class they name. A chain counts the
// classes from a machine down to StateMachineBase, both included. A page's
// machine is every C++ type a *Screen.qml declares as an object of its own,
// but for the visual items and the busy marker; one given as a property's
// value (`rows: ParamsListModel { ... }`) is a part of the object that takes it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace machine_bases {

constexpr int kMostBases = 6;
constexpr int kLongestChain = 4;

const QString kRoot = QStringLiteral("StateMachineBase");

struct Base {
    QString name;
    QStringList args;
};

struct ClassInfo {
    QStringList params;   // template parameter names
    QStringList defaults; // their defaults ("" when none)
    std::vector<Base> bases;
};

/// Splits `text` at the commas outside <...> and (...).
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('<') || c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char('>') || c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

/// `Name<args>` (namespaces dropped) of a base or alias target.
Base baseOf(QString text)
{
    text = text.trimmed();
    for (const char *word : {"public ", "protected ", "private ", "virtual ", "typename "})
        if (text.startsWith(QLatin1String(word)))
            text = text.mid(int(qstrlen(word))).trimmed();
    Base base;
    const int open = text.indexOf(QLatin1Char('<'));
    base.name = (open < 0 ? text : text.left(open)).trimmed().section(QStringLiteral("::"), -1);
    if (open >= 0)
        base.args = splitTopLevel(text.mid(open + 1, text.lastIndexOf(QLatin1Char('>')) - open - 1));
    return base;
}

QString withoutComments(QString text)
{
    text.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral(R"(//[^\n]*)")));
    return text;
}

struct Sources {
    std::map<QString, ClassInfo> classes;
    std::map<QString, Base> aliases; // alias -> what it names (template parameters by name)
    std::map<QString, QStringList> aliasParams;
    std::map<QString, QStringList> aliasDefaults;
};

Sources readSources(const QString &dir)
{
    Sources s;
    static const QRegularExpression head(QStringLiteral(
        R"((?:template\s*<((?:[^<>]|<[^<>]*>)*)>\s*)?(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*([^{;]+)\{)"));
    static const QRegularExpression alias(
        QStringLiteral(R"((?:template\s*<((?:[^<>]|<[^<>]*>)*)>\s*)?using\s+(\w+)\s*=\s*([\w:]+(?:\s*<[^;]*>)?)\s*;)"));
    QDirIterator it(dir, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = withoutComments(QString::fromUtf8(file.readAll()));
        const auto params = [](const QString &list, QStringList *names, QStringList *defaults) {
            for (const QString &p : splitTopLevel(list)) {
                const QString decl = p.section(QLatin1Char('='), 0, 0).trimmed();
                *names << decl.section(QRegularExpression(QStringLiteral(R"(\s+)")), -1);
                if (defaults)
                    *defaults << (p.contains(QLatin1Char('=')) ? p.section(QLatin1Char('='), 1).trimmed() : QString());
            }
        };
        for (auto m = head.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            ClassInfo info;
            params(match.captured(1), &info.params, &info.defaults);
            for (const QString &b : splitTopLevel(match.captured(3)))
                info.bases.push_back(baseOf(b));
            s.classes[match.captured(2)] = info;
        }
        for (auto m = alias.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const Base target = baseOf(match.captured(3));
            const QString name = match.captured(2);
            // A template alias wins over a member alias of the same name.
            if (target.name == name || (match.captured(1).isEmpty() && s.aliasParams.count(name)))
                continue;
            s.aliases[name] = target;
            s.aliasParams[name].clear();
            s.aliasDefaults[name].clear();
            params(match.captured(1), &s.aliasParams[name], &s.aliasDefaults[name]);
        }
    }
    return s;
}

/// `use` with aliases replaced by what they name.
Base resolved(const Sources &s, Base use)
{
    for (int guard = 0; guard < 8 && s.aliases.count(use.name); ++guard) {
        const Base &target = s.aliases.at(use.name);
        const QStringList &names = s.aliasParams.at(use.name);
        const QStringList &defaults = s.aliasDefaults.at(use.name);
        Base next{target.name, {}};
        for (const QString &arg : target.args) {
            const int i = names.indexOf(arg);
            next.args << (i < 0 ? arg : i < use.args.size() ? use.args[i] : defaults.value(i));
        }
        use = next;
    }
    return use;
}

/// The classes of the longest chain from `use` down to StateMachineBase
/// (empty: it does not reach it). `seen` collects every class passed.
QStringList chainOf(const Sources &s, Base use, std::set<QString> *seen)
{
    use = resolved(s, use);
    if (use.name == kRoot) {
        seen->insert(kRoot);
        return {kRoot};
    }
    const auto it = s.classes.find(use.name);
    if (it == s.classes.end())
        return {};
    const ClassInfo &info = it->second;
    QStringList longest;
    for (Base base : info.bases) {
        const int p = info.params.indexOf(base.name);
        if (p >= 0)
            base = baseOf(p < use.args.size() ? use.args[p] : info.defaults.value(p));
        else
            for (QString &arg : base.args) {
                const int q = info.params.indexOf(arg);
                if (q >= 0)
                    arg = q < use.args.size() ? use.args[q] : info.defaults.value(q);
            }
        const QStringList below = chainOf(s, base, seen);
        if (below.size() > longest.size())
            longest = below;
    }
    if (longest.isEmpty())
        return {};
    seen->insert(use.name);
    return QStringList{use.name} + longest;
}

TEST(MachineBases, FewBasesShortChainsAndEveryPageOnThem)
{
    const QString app = QStringLiteral(ORVAPP_SOURCE_DIR "/src/app");
    const Sources s = readSources(app);
    ASSERT_TRUE(s.classes.count(QStringLiteral("Cubit"))) << "the sources were not read";

    std::set<QString> bases;
    std::map<QString, QStringList> machines; // concrete machine -> its longest chain
    for (const auto &[name, info] : s.classes) {
        if (!info.params.isEmpty())
            continue;
        std::set<QString> seen;
        const QStringList chain = chainOf(s, {name, {}}, &seen);
        if (chain.isEmpty())
            continue;
        machines[name] = chain;
        seen.erase(name);
        bases.insert(seen.begin(), seen.end());
    }
    // A concrete machine another one derives from is a base too.
    ASSERT_GT(machines.size(), 20u);

    QStringList baseNames;
    for (const QString &b : bases)
        baseNames << b;
    EXPECT_LE(int(bases.size()), kMostBases) << "machine bases: " << baseNames.join(QStringLiteral(", ")).toStdString();
    for (const auto &[name, chain] : machines)
        EXPECT_LE(chain.size(), kLongestChain) << chain.join(QStringLiteral(" -> ")).toStdString();

    // Every page's machine.
    static const QRegularExpression declared(QStringLiteral(R"((:\s*)?\b([A-Z]\w*)\s*\{)"));
    const std::set<QString> notMachines = {QStringLiteral("ScreenBusy")};
    std::set<QString> pageMachines;
    QDirIterator it(app, {QStringLiteral("*Screen.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = withoutComments(QString::fromUtf8(file.readAll()));
        for (auto m = declared.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString type = match.captured(2);
            if (!match.captured(1).isEmpty() || !s.classes.count(type) || notMachines.count(type))
                continue;
            std::set<QString> seen;
            const bool item = chainOf(s, {type, {}}, &seen).isEmpty() && [&] {
                const auto &b = s.classes.at(type).bases;
                return std::any_of(b.begin(), b.end(), [](const Base &x) { return x.name.startsWith(QLatin1String("QQuick")); });
            }();
            if (item)
                continue;
            pageMachines.insert(type);
            EXPECT_TRUE(machines.count(type)) << type.toStdString() << " is declared by a page and is no machine";
        }
    }
    EXPECT_GT(pageMachines.size(), 20u);
}

} // namespace machine_bases
