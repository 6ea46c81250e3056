// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/theme/theme_fonts.h"

#include "core/utils/logging.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QResource>

#ifdef ORVAPP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <future>
#endif

namespace {
bool g_loaded = false;
bool g_poppins = false;
#ifdef ORVAPP_HAVE_FONTCONFIG
// The set-up started by prepare(); waited for by load() (and, at the latest,
// when the program ends: a future of std::async waits in its destructor).
std::future<void> g_fontconfigReady;
#endif
} // namespace

void ThemeFonts::prepare()
{
#ifdef ORVAPP_HAVE_FONTCONFIG
    if (g_loaded || g_fontconfigReady.valid())
        return;
    // FcInit is safe on any thread; a later call (Qt's) finds the
    // configuration made and returns at once.
    g_fontconfigReady = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void ThemeFonts::load()
{
    if (g_loaded)
        return;
    g_loaded = true;
#ifdef ORVAPP_HAVE_FONTCONFIG
    if (g_fontconfigReady.valid())
        g_fontconfigReady.get();
#endif
    const QDir dir(QStringLiteral(":/orvapp/fonts"));
    // Matched by hand: a name filter would compile a regular expression
    // while the program starts.
    for (const QString &file : dir.entryList(QDir::Files)) {
        if (!file.startsWith(QLatin1String("Poppins-")) || !file.endsWith(QLatin1String(".ttf")))
            continue;
        // The files are embedded uncompressed: the font database and
        // FreeType read them where the library keeps them, with no copy on
        // the heap (a file path would be read whole, and again for each face).
        const QResource resource(dir.filePath(file));
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
            : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id < 0)
            qCWarning(lcUi) << "Font file could not be loaded:" << file;
        else if (QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Poppins")))
            g_poppins = true;
    }
    if (!g_poppins)
        qCInfo(lcUi) << "Poppins not embedded: using the system sans font";
    useBodyFontAsDefault();
}

QFont ThemeFonts::bodyFont()
{
    // The theme's subheader text (16 px, regular): the greeting's and the
    // home cards' text.
    QFont font(g_poppins ? QStringLiteral("Poppins") : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    return font;
}

void ThemeFonts::useBodyFontAsDefault()
{
    // Every Qt Quick text item looks its default font up once (to tell when
    // its own font changes what it shows), and a text that sets no font is
    // drawn in it. With the toolkit's default that is one more font (a
    // system font match and its own set-up) before the first window shows,
    // in a face the application never draws; with the theme's own body text
    // it is a font the first pages use anyway.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(bodyFont());
}

ThemeFonts &ThemeFonts::instance()
{
    static ThemeFonts *object = new ThemeFonts;
    return *object;
}

ThemeFonts *ThemeFonts::create(QQmlEngine *, QJSEngine *)
{
    load();
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool ThemeFonts::poppinsLoaded() const
{
    load();
    return g_poppins;
}

QString ThemeFonts::family() const
{
    load();
    return g_poppins ? QStringLiteral("Poppins") : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
