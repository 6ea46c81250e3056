// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program takes from outside, each with its licence: the libraries
// the shipped program needs at load time and those it opens later, the Qt
// plugins and QML modules it loads, the packages the build finds (the test
// and benchmark libraries among them) and the fonts it embeds. The program is
// distributed under GPL-3.0-or-later: every licence here must allow that.
//
// What is taken is read from the artefacts themselves: the built program and
// the libraries it loads (ldd), the QML sources' imports and the qmldir files
// of the modules they import, the find_package calls of the build, the fonts
// in the program's resources. Only what is opened at run time by name is kept
// by hand, below, each with the reason it is opened; what each of those
// needs to load is read from it in turn (a plugin's libraries, the OpenGL
// driver's), as for the program.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <link.h>

namespace third_party_licences {
namespace {

/// A work the program takes from outside: the names under which it is
/// taken (library file names, Qt plugins as plugins/<folder>/<file>, QML
/// module URIs, CMake packages and their components, font files; `*`
/// stands for any run of characters but `/`) and its SPDX licence expression.
///
/// The licences are those of the library's own code as the Debian copyright
/// file (/usr/share/doc/<package>/copyright) gives them, checked against the
/// upstream notices where Debian simplifies; Qt's are its headers' SPDX lines.
struct Work {
    const char *name;
    QStringList takenAs;
    const char *licence;
};

const char *const kQtLgpl = "LicenseRef-Qt-Commercial OR LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only";
const char *const kQtGpl = "LicenseRef-Qt-Commercial OR GPL-3.0-only";

const QList<Work> kWorks = {
    // Qt (qt6-base, qt6-declarative, qt6-svg, qt6-connectivity, qt6-lottie, qt6-httpserver).
    {"Qt Base",
     {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Network.so.6", "libQt6DBus.so.6", "libQt6Concurrent.so.6",
      "libQt6OpenGL.so.6", "libQt6XcbQpa.so.6", "libQt6Test.so.6", "Qt6::Core", "Qt6::Gui", "Qt6::Network",
      "Qt6::DBus", "Qt6::Concurrent", "Qt6::Test", "plugins/platforms/libqxcb.so",
      "plugins/xcbglintegrations/libqxcb-egl-integration.so", "plugins/xcbglintegrations/libqxcb-glx-integration.so",
      "plugins/platforminputcontexts/libcomposeplatforminputcontextplugin.so",
      "plugins/platforminputcontexts/libibusplatforminputcontextplugin.so", "plugins/imageformats/libqgif.so",
      "plugins/imageformats/libqico.so", "plugins/imageformats/libqjpeg.so", "plugins/tls/libqopensslbackend.so",
      "plugins/tls/libqcertonlybackend.so", "plugins/networkinformation/libqnetworkmanager.so",
      "plugins/networkinformation/libqglib.so"},
     kQtLgpl},
    {"Qt Declarative (QML, Qt Quick and its Controls)",
     {"libQt6Qml.so.6", "libQt6QmlModels.so.6", "libQt6Quick.so.6",
      "libQt6QuickControls2.so.6", "libQt6QuickControls2Impl.so.6", "libQt6QuickTemplates2.so.6",
      "libQt6QuickLayouts.so.6", "libQt6QuickShapes.so.6", "libQt6QuickTest.so.6", "Qt6::Qml", "Qt6::Quick",
      "Qt6::QuickControls2", "Qt6::QuickTest", "QtQml", "QtQuick", "QtQuick.Templates", "QtQuick.Controls", "QtQuick.Controls.impl", "QtQuick.Controls.Basic",
      "QtQuick.Layouts", "QtQuick.Shapes", "libQt6QmlWorkerScript.so.6", "QtQml.WorkerScript", "QtQml.Models"},
     kQtLgpl},
    {"Qt SVG", {"libQt6Svg.so.6", "Qt6::Svg", "plugins/imageformats/libqsvg.so", "plugins/iconengines/libqsvgicon.so"},
     kQtLgpl},
    {"Qt Bluetooth", {"libQt6Bluetooth.so.6", "Qt6::Bluetooth"}, kQtLgpl},
    {"Qt Lottie", {"libQt6Bodymovin.so.6", "Qt.labs.lottieqt"}, kQtGpl},
    {"Qt HTTP Server (the tests' backend)", {"libQt6HttpServer.so.6", "Qt6::HttpServer"}, kQtGpl},

    // The libraries the application names.
    {"QCoro", {"libQCoro6*.so.0", "QCoro6::*"}, "MIT"},
    {"QtKeychain", {"libqt6keychain.so.1", "Qt6Keychain"}, "BSD-2-Clause"},
    {"SQLite", {"libsqlite3.so.0", "SQLite3"}, "blessing"},
    {"Fontconfig", {"libfontconfig.so.1", "Fontconfig"}, "HPND-sell-variant"},
    {"libsecret", {"libsecret-1.so.0"}, "LGPL-2.1-or-later"},
    {"OpenSSL", {"libssl.so.3", "libcrypto.so.3"}, "Apache-2.0"},
    {"zlib", {"libz.so.1", "ZLIB"}, "Zlib"},
    {"GoogleTest (the tests)", {"GTest", "libgtest.so.*", "libgmock.so.*"}, "BSD-3-Clause"},
    {"Google Benchmark (the benchmarks)", {"benchmark", "libbenchmark.so.*"}, "Apache-2.0"},
    {"Poppins", {"Poppins-*.ttf"}, "OFL-1.1"},

    // The system's runtimes.
    {"GNU C Library",
     {"libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1", "libresolv.so.2",
      "ld-linux-*.so.*"},
     "LGPL-2.1-or-later"},
    {"GCC's runtime libraries", {"libstdc++.so.6", "libgcc_s.so.1", "libgomp.so.1", "libasan.so.*", "libubsan.so.*"},
     "GPL-3.0-or-later WITH GCC-exception-3.1"},

    // What Qt and the libraries above need in turn.
    {"ICU", {"libicuuc.so.*", "libicui18n.so.*", "libicudata.so.*"}, "Unicode-DFS-2016 AND ICU"},
    {"PCRE2", {"libpcre2-8.so.0", "libpcre2-16.so.0"}, "BSD-3-Clause WITH PCRE2-exception"},
    {"double-conversion", {"libdouble-conversion.so.3"}, "BSD-3-Clause"},
    {"BLAKE2 (libb2)", {"libb2.so.1"}, "CC0-1.0"},
    {"Zstandard", {"libzstd.so.1"}, "BSD-3-Clause OR GPL-2.0-only"},
    {"Brotli", {"libbrotlicommon.so.1", "libbrotlidec.so.1"}, "MIT"},
    {"LZ4", {"liblz4.so.1"}, "BSD-2-Clause"},
    {"XZ Utils (liblzma)", {"liblzma.so.5"}, "LicenseRef-public-domain"},
    {"GLib", {"libglib-2.0.so.0", "libgobject-2.0.so.0", "libgio-2.0.so.0", "libgmodule-2.0.so.0"},
     "LGPL-2.1-or-later"},
    {"libffi", {"libffi.so.8"}, "MIT"},
    {"D-Bus", {"libdbus-1.so.3"}, "AFL-2.1 OR GPL-2.0-or-later"},
    {"systemd (libsystemd, libudev)", {"libsystemd.so.0", "libudev.so.1"}, "LGPL-2.1-or-later"},
    {"libcap", {"libcap.so.2"}, "BSD-3-Clause OR GPL-2.0-only"},
    {"Libgcrypt and libgpg-error", {"libgcrypt.so.20", "libgpg-error.so.0"}, "LGPL-2.1-or-later"},
    {"util-linux (libblkid, libmount)", {"libblkid.so.1", "libmount.so.1"}, "LGPL-2.1-or-later"},
    {"util-linux (libuuid)", {"libuuid.so.1"}, "BSD-3-Clause"},
    {"SELinux (libselinux)", {"libselinux.so.1"}, "LicenseRef-public-domain"},
    {"MIT Kerberos (Qt Network's Negotiate authentication)",
     {"libgssapi_krb5.so.2", "libkrb5.so.3", "libk5crypto.so.3", "libkrb5support.so.0"}, "BSD-2-Clause"},
    // Debian's copyright file lists e2fsprogs as GPL-2 "for simplification";
    // libcom_err (lib/et) carries the M.I.T. S.I.P.B. permission notice, and
    // the upstream NOTICE names it MIT-style.
    {"com_err (e2fsprogs)", {"libcom_err.so.2"}, "HPND"},
    {"keyutils", {"libkeyutils.so.1"}, "LGPL-2.0-or-later"},
    {"libproxy", {"libproxy.so.1"}, "LGPL-2.1-or-later"},
    {"FreeType", {"libfreetype.so.6"}, "FTL OR GPL-2.0-or-later"},
    {"HarfBuzz", {"libharfbuzz.so.0"}, "MIT-Modern-Variant"},
    {"Graphite", {"libgraphite2.so.3"}, "LGPL-2.1-or-later OR MPL-1.1 OR GPL-2.0-or-later"},
    {"libpng", {"libpng16.so.16"}, "libpng-2.0"},
    {"libjpeg-turbo", {"libjpeg.so.62"}, "IJG AND BSD-3-Clause AND Zlib"},
    {"MD4C", {"libmd4c.so.0"}, "MIT"},
    {"Expat", {"libexpat.so.1"}, "MIT"},
    {"libbsd", {"libbsd.so.0"}, "BSD-3-Clause AND BSD-2-Clause AND ISC AND MIT AND LicenseRef-public-domain"},
    {"libmd", {"libmd.so.0"}, "BSD-3-Clause AND BSD-2-Clause AND ISC AND LicenseRef-public-domain"},
    {"GLVND (libGL dispatch)", {"libGLdispatch.so.0", "libGLX.so.0", "libOpenGL.so.0", "libEGL.so.1"}, "MIT"},
    {"X.Org client libraries", {"libX11.so.6", "libX11-xcb.so.1"}, "MIT AND X11"},
    {"X.Org ICE, SM, Xau and Xdmcp", {"libICE.so.6", "libSM.so.6", "libXau.so.6", "libXdmcp.so.6"},
     "MIT-open-group"},
    {"XCB and its utilities", {"libxcb.so.1", "libxcb-*.so.*"}, "X11"},
    {"xkbcommon", {"libxkbcommon.so.0", "libxkbcommon-x11.so.0"}, "MIT"},
    // Xext (The Open Group's notice and others'), Xfixes, Xrender, Xcursor
    // and xshmfence (Keith Packard's), Xxf86vm (X11).
    {"X.Org extension libraries",
     {"libXext.so.6", "libXfixes.so.3", "libXrender.so.1", "libXcursor.so.1", "libXxf86vm.so.1", "libxshmfence.so.1"},
     "MIT-open-group AND HPND-sell-variant AND X11 AND MIT"},

    // The OpenGL driver under X11 (GLVND opens Mesa's, and Mesa its DRI
    // driver) and what it needs. Mesa's own code is MIT; its C11 threads are
    // BSL-1.0, its GLX protocol code SGI-B-2.0, getopt BSD-2-Clause; the
    // gallium drivers' MLAA is BSD-2-Clause with an attribution statement,
    // which Mesa gives by naming the technique in its options.
    {"Mesa", {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1", "dri/*_dri.so"},
     "MIT AND BSL-1.0 AND SGI-B-2.0 AND BSD-2-Clause"},
    // Its regex code is Henry Spencer's (BSD-3-Clause), its MD5 public domain.
    {"LLVM (Mesa's shader compiler)", {"libLLVM-*.so.*"},
     "Apache-2.0 WITH LLVM-exception AND BSD-3-Clause AND LicenseRef-public-domain"},
    {"libdrm", {"libdrm.so.2", "libdrm_*.so.*"}, "MIT"},
    {"libpciaccess", {"libpciaccess.so.0"}, "MIT"},
    {"Wayland (Mesa's EGL and GBM)", {"libwayland-client.so.0", "libwayland-server.so.0"}, "MIT"},
    // elfutils' libraries (lib*, backends) and libelf's hash (LGPL-2.1+).
    {"elfutils (libelf)", {"libelf.so.1"}, "(LGPL-3.0-or-later OR GPL-2.0-or-later) AND LGPL-2.1-or-later AND BSD-2-Clause"},
    {"lm-sensors (libsensors)", {"libsensors.so.5"}, "LGPL-2.1-or-later"},
    {"Z3", {"libz3.so.4"}, "MIT"},
    {"libxml2", {"libxml2.so.2"}, "MIT AND ISC"},
    {"libedit", {"libedit.so.2"}, "BSD-3-Clause"},
    {"ncurses (libtinfo)", {"libtinfo.so.6"}, "X11 AND BSD-3-Clause"},
};

/// What the program opens at run time by name, which no file of it records.
struct OpenedLater {
    const char *name; // plugins/<folder>/<file pattern>, or a library's file name
    const char *why;
};

/// (A name with a folder but not under plugins/, such as dri/, is a file
/// pattern in the system's library folder, where the loader finds libc.)
const QList<OpenedLater> kOpenedLater = {
    {"plugins/platforms/libqxcb.so", "the window system of an X11 session"},
    {"plugins/xcbglintegrations/*.so", "OpenGL under X11, for the scene graph"},
    {"libXcursor.so.1", "the xcb platform plugin opens Xcursor for the desktop's pointer theme"},
    {"libGLX_mesa.so.0", "GLVND's libGLX opens the OpenGL driver the X server names: Mesa's"},
    {"libEGL_mesa.so.0", "GLVND's libEGL opens the EGL drivers its vendor files name: Mesa's"},
    {"dri/*_dri.so", "Mesa opens the DRI driver of the graphics card, or its software one"},
    {"plugins/platforminputcontexts/*.so", "typing through the desktop's input method (compose keys, IBus)"},
    {"plugins/imageformats/*.so", "reading pictures: Qt asks each image format plugin what it reads"},
    {"plugins/iconengines/*.so", "SVG icons"},
    {"plugins/tls/*.so", "TLS to the backend: Qt chooses among its TLS backends"},
    {"plugins/networkinformation/*.so", "the kind of network connection (QNetworkInformation)"},
    {"libssl.so.3", "Qt's OpenSSL backend opens OpenSSL for the first TLS connection"},
    {"libcrypto.so.3", "Qt's OpenSSL backend opens OpenSSL for the first TLS connection"},
    {"libsecret-1.so.0", "QtKeychain opens libsecret to reach the desktop's Secret Service"},
};

// The licence check.

/// The licences under which a work may be taken into a program distributed
/// under GPL-3.0-or-later (the FSF's list of licences compatible with GPL 3),
/// as far as the works above need them. LicenseRef-public-domain is code
/// whose authors gave up their copyright (liblzma, libselinux): nothing is
/// asked of the program that takes it.
const QSet<QString> kAcceptableLicences = {
    "GPL-3.0-only", "GPL-3.0-or-later", "GPL-2.0-or-later", "LGPL-2.0-or-later", "LGPL-2.1-or-later",
    "LGPL-3.0-only", "LGPL-3.0-or-later", "Apache-2.0", "MIT", "MIT-Modern-Variant", "MIT-open-group", "X11",
    "HPND", "HPND-sell-variant", "BSD-2-Clause", "BSD-3-Clause", "ISC", "Zlib", "libpng-2.0", "IJG", "FTL",
    "CC0-1.0", "blessing", "Unicode-DFS-2016", "ICU", "OFL-1.1", "BSL-1.0", "SGI-B-2.0", "LicenseRef-public-domain"};

/// Exceptions that only add permissions to the licence they follow.
const QSet<QString> kPermissiveExceptions = {"GCC-exception-3.1", "PCRE2-exception", "LLVM-exception"};

/// Reads an SPDX licence expression (OR, AND, WITH and parentheses; WITH binds
/// tightest, then AND, then OR) and says whether the program may take a work
/// under it: one alternative of an OR is enough, every part of an AND is
/// needed. What it cannot read or does not know, it refuses.
class LicenceExpression
{
public:
    static bool acceptable(const QString &expression)
    {
        LicenceExpression reader(expression);
        const bool acceptable = reader.anyOf();
        return acceptable && reader.m_wellFormed && reader.m_next == reader.m_tokens.size();
    }

private:
    explicit LicenceExpression(QString text)
    {
        text.replace(QLatin1Char('('), QLatin1String(" ( ")).replace(QLatin1Char(')'), QLatin1String(" ) "));
        m_tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    bool take(const char *token)
    {
        if (m_next < m_tokens.size() && m_tokens[m_next] == QLatin1String(token)) {
            ++m_next;
            return true;
        }
        return false;
    }

    QString identifier()
    {
        static const QStringList reserved = {"(", ")", "AND", "OR", "WITH"};
        if (m_next == m_tokens.size() || reserved.contains(m_tokens[m_next])) {
            m_wellFormed = false;
            return {};
        }
        return m_tokens[m_next++];
    }

    bool anyOf()
    {
        bool acceptable = allOf();
        while (take("OR")) {
            const bool alternative = allOf();
            acceptable = acceptable || alternative;
        }
        return acceptable;
    }

    bool allOf()
    {
        bool acceptable = one();
        while (take("AND")) {
            const bool part = one();
            acceptable = acceptable && part;
        }
        return acceptable;
    }

    bool one()
    {
        if (take("(")) {
            const bool acceptable = anyOf();
            if (!take(")"))
                m_wellFormed = false;
            return acceptable;
        }
        const QString licence = identifier();
        if (take("WITH"))
            return kPermissiveExceptions.contains(identifier()) && kAcceptableLicences.contains(licence);
        return kAcceptableLicences.contains(licence);
    }

    QStringList m_tokens;
    qsizetype m_next = 0;
    bool m_wellFormed = true;
};

TEST(LicenceExpression, TakesWhatGpl3OrLaterMayTakeAndRefusesTheRest)
{
    const struct {
        const char *expression;
        bool acceptable;
    } cases[] = {
        {"MIT", true},
        {"GPL-3.0-only", true},
        {"GPL-2.0-only", false},
        {"LicenseRef-proprietary", false},
        {"GPL-2.0-only OR GPL-3.0-only", true},
        {kQtLgpl, true},
        {"MIT AND BSD-3-Clause", true},
        {"MIT AND GPL-2.0-only", false},
        {"MIT AND (Zlib OR GPL-2.0-only)", true},
        {"(GPL-2.0-only OR LicenseRef-proprietary) AND MIT", false},
        {"BSD-3-Clause OR GPL-2.0-only AND MIT", true},
        {"GPL-2.0-only OR GPL-2.0-only AND MIT", false},
        {"GPL-3.0-or-later WITH GCC-exception-3.1", true},
        {"GPL-2.0-only WITH Classpath-exception-2.0", false},
        {"MIT WITH Some-unknown-exception", false},
        {"AFL-2.1", false},
        // Not an expression.
        {"", false},
        {"MIT OR", false},
        {"(MIT", false},
        {"MIT)", false},
        {"MIT Apache-2.0", false},
        {"WITH GCC-exception-3.1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LicenceExpression::acceptable(QString::fromLatin1(c.expression)), c.acceptable) << c.expression;
}

// What the program takes.

/// Each name taken, and where it was found.
using Taken = QMap<QString, QString>;

void take(Taken &taken, const QString &name, const QString &from)
{
    if (!taken.contains(name))
        taken.insert(name, from);
}

/// The files whose load-time needs are taken, each with what it is to the
/// program, in the order they were found.
using Loaded = QList<std::pair<QString, QString>>;

void load(Loaded &files, const QString &path, const QString &what)
{
    if (std::none_of(files.cbegin(), files.cend(), [&](const auto &file) { return file.first == path; }))
        files.append({path, what});
}

/// The file names of the libraries each file needs to load, all the way
/// down (one ldd for all: it names each file before its needs).
void takeLoadTimeNeeds(Taken &taken, const Loaded &files)
{
    QStringList paths;
    QHash<QString, QString> what;
    for (const auto &[path, name] : files) {
        paths << path;
        what.insert(path, name);
    }
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), paths);
    if (!ldd.waitForFinished(120000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0) {
        ADD_FAILURE() << "ldd failed: " << ldd.readAllStandardError().toStdString();
        return;
    }
    QString neededBy = what.value(paths.first());
    for (const QString &line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('\t')) && line.endsWith(QLatin1Char(':'))) {
            neededBy = what.value(line.chopped(1));
            continue;
        }
        const QString name = QFileInfo(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed()).fileName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("linux-vdso")))
            take(taken, name, QStringLiteral("needed by ") + neededBy);
    }
}

/// Where the loader finds a library by its file name, as a program that
/// opens it would.
QString loaderPath(const QString &library)
{
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {};
    link_map *map = nullptr;
    QString path;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map)
        path = QString::fromLocal8Bit(map->l_name);
    dlclose(handle);
    return path;
}

/// The modules a QML module's qmldir imports, for the modules whose qmldir a
/// system may leave out: Qt builds QtQml into libQt6Qml, and Debian ships its
/// qmldir apart (qml6-module-qtqml), which the program does not need; the
/// modules it names are imported all the same.
const QMap<QString, QStringList> kImportsWithoutQmldir = {
    {QStringLiteral("QtQml"), {QStringLiteral("QtQml.Models"), QStringLiteral("QtQml.WorkerScript")}},
};

/// Follows a QML module through its qmldir: the modules it imports (not
/// the optional ones, the styles the program does not choose) and its plugin.
void takeQmlModule(Taken &taken, Loaded &files, const QString &uri, const QString &from)
{
    if (taken.contains(uri))
        return;
    take(taken, uri, from);
    const QString folder = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/')
        + QString(uri).replace(QLatin1Char('.'), QLatin1Char('/'));
    const QString by = QStringLiteral("imported by the QML module ") + uri;
    QFile qmldir(folder + QLatin1String("/qmldir"));
    if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &imported : kImportsWithoutQmldir.value(uri))
            takeQmlModule(taken, files, imported, by);
        return;
    }
    while (!qmldir.atEnd()) {
        QStringList words = QString::fromUtf8(qmldir.readLine()).simplified().split(QLatin1Char(' '));
        if (words.size() >= 2 && words[0] == QLatin1String("default"))
            words.removeFirst();
        if (words.size() >= 3 && words[0] == QLatin1String("optional") && words[1] == QLatin1String("plugin"))
            words.removeFirst();
        if (words.size() < 2)
            continue;
        if (words[0] == QLatin1String("import") || words[0] == QLatin1String("depends"))
            takeQmlModule(taken, files, words[1], by);
        else if (words[0] == QLatin1String("plugin") && QFile::exists(folder + QStringLiteral("/lib%1.so").arg(words[1])))
            load(files, folder + QStringLiteral("/lib%1.so").arg(words[1]), QStringLiteral("the QML module ") + uri);
    }
}

/// The packages the build finds: Qt6::Quick, QCoro6::Core, SQLite3, GTest...
void takeBuildPackages(Taken &taken, const QString &top)
{
    QStringList files = {QStringLiteral("CMakeLists.txt")};
    for (const char *folder : {"src", "tests", "bench", "fuzz", "cmake"}) {
        QDirIterator it(top + QLatin1Char('/') + QLatin1String(folder), {"CMakeLists.txt", "*.cmake"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(top).relativeFilePath(it.next());
    }
    static const QRegularExpression call(QStringLiteral(R"(find_package\(\s*(\w+)([^)]*)\))"));
    static const QStringList keywords = {"REQUIRED", "QUIET", "CONFIG", "MODULE", "NO_MODULE", "EXACT", "GLOBAL"};
    for (const QString &file : files) {
        QFile f(top + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QRegularExpressionMatch &m : call.globalMatch(QString::fromUtf8(f.readAll()))) {
            QStringList components;
            bool inComponents = false;
            for (const QString &word : m.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word == QLatin1String("COMPONENTS") || word == QLatin1String("OPTIONAL_COMPONENTS"))
                    inComponents = true;
                else if (keywords.contains(word))
                    inComponents = false;
                else if (inComponents)
                    components << word;
            }
            const QString package = m.captured(1);
            if (components.isEmpty())
                take(taken, package, QStringLiteral("found by ") + file);
            for (const QString &component : std::as_const(components))
                take(taken, package + QLatin1String("::") + component, QStringLiteral("found by ") + file);
        }
    }
}

Taken whatTheProgramTakes()
{
    Taken taken;
    const QString top = QStringLiteral(ORVAPP_SOURCE_DIR);
    const QString build = QStringLiteral(ORVAPP_BINARY_DIR);
    // The files whose load-time needs are taken, and why each is loaded.
    Loaded files = {{build + QLatin1String("/orvapp"), QStringLiteral("orvapp")}};

    // The program's own plugins, beside it.
    const QDir ownPlugins(build + QLatin1String("/plugins"));
    for (const QString &plugin : ownPlugins.entryList({QStringLiteral("*.so")}, QDir::Files))
        load(files, ownPlugins.filePath(plugin), QStringLiteral("the program's plugin ") + plugin);

    const QString qtPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const QString systemLibraries = QFileInfo(loaderPath(QStringLiteral("libc.so.6"))).path();
    for (const OpenedLater &later : kOpenedLater) {
        const QString name = QString::fromLatin1(later.name);
        const QString why = QStringLiteral("opened at run time: ") + QLatin1String(later.why);
        if (!name.contains(QLatin1Char('/'))) {
            take(taken, name, why);
            const QString path = loaderPath(name);
            if (!path.isEmpty())
                load(files, path, name);
            continue;
        }
        const bool qtPlugin = name.startsWith(QLatin1String("plugins/"));
        const QFileInfo pattern(qtPlugin ? name.mid(int(qstrlen("plugins/"))) : name);
        const QDir folder((qtPlugin ? qtPlugins : systemLibraries) + QLatin1Char('/') + pattern.path());
        for (const QString &file : folder.entryList({pattern.fileName()}, QDir::Files)) {
            const QString taking = (qtPlugin ? QStringLiteral("plugins/%1/%2") : QStringLiteral("%1/%2"))
                                       .arg(pattern.path(), file);
            take(taken, taking, why);
            load(files, folder.filePath(file), taking);
        }
    }

    // The QML modules the sources import, but the program's own (those the
    // build makes) and folders imported by path.
    static const QRegularExpression import(QStringLiteral(R"(^\s*import\s+([A-Za-z_][\w.]*))"),
                                           QRegularExpression::MultilineOption);
    QDirIterator qml(top + QLatin1String("/src/app"), {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (qml.hasNext()) {
        const QString source = qml.next();
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QRegularExpressionMatch &m : import.globalMatch(QString::fromUtf8(f.readAll()))) {
            const QString uri = m.captured(1);
            if (!QFile::exists(build + QLatin1String("/qml/") + QString(uri).replace(QLatin1Char('.'), QLatin1Char('/'))
                               + QLatin1String("/qmldir")))
                takeQmlModule(taken, files, uri, QStringLiteral("imported by ") + QDir(top).relativeFilePath(source));
        }
    }

    takeLoadTimeNeeds(taken, files);

    takeBuildPackages(taken, top);

    for (const QString &font : QDir(QStringLiteral(":/orvapp/fonts")).entryList(QDir::Files))
        take(taken, font, QStringLiteral("embedded in the program"));
    return taken;
}

/// The work of the table that a name is taken as, or none.
const Work *workTakenAs(const QString &name)
{
    for (const Work &work : kWorks) {
        for (const QString &pattern : work.takenAs) {
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return &work;
        }
    }
    return nullptr;
}

TEST(ThirdPartyLicences, EveryWorkInTheTableMayBeTaken)
{
    for (const Work &work : kWorks) {
        EXPECT_TRUE(LicenceExpression::acceptable(QString::fromLatin1(work.licence)))
            << work.name << ": " << work.licence << " does not allow a program under GPL-3.0-or-later to take it";
    }
}

TEST(ThirdPartyLicences, EverythingTheProgramTakesIsInTheTable)
{
    const Taken taken = whatTheProgramTakes();
    // What is read from the artefacts is there at all.
    for (const char *known : {"libQt6Core.so.6", "libc.so.6", "QtQuick", "Qt6::Quick", "libsecret-1.so.0",
                              "libQt6QmlWorkerScript.so.6", "libXcursor.so.1"})
        EXPECT_TRUE(taken.contains(QLatin1String(known))) << known << " was not found among what the program takes";

    QStringList missing;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        if (!workTakenAs(it.key()))
            missing << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    }
    EXPECT_TRUE(missing.isEmpty()) << "Taken by the program but not in the table of tests/app/third_party_licences_test.cpp"
                                   << " (add each with its licence):\n  "
                                   << missing.join(QLatin1String("\n  ")).toStdString();
}

} // namespace
} // namespace third_party_licences
