// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders a QML page offscreen to a PNG, so the kit's components can be
// looked at without a display:
//   render_qml <page.qml> <out.png> [--size WxH] [--wait MS] [--open confirm|pin|toast] [--language en|it]
// --open asks for a sample confirmation dialog, PIN sheet or toast, for a page
// holding an AppOverlay (gallery/Overlays.qml).
// The page's root may be an Item (shown in a window of the given size) or a
// Window. The page may `import OrvApp` to use the kit. The kit's own texts
// come from the packaged translations of the given language (English unless
// told otherwise).
#include "main.h"
#include "core/localization/translations_loader.h"
#include "core/localization/translator.h"
#include "kit/custom_toast.h"
#include "kit/overlay_requests.h"
#include "core/theme/theme_fonts.h"
#include "core/utils/async.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

// A look-only tool: Qt's own caches still held at exit are not worth reporting.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    qml_register_types_OrvApp();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a QML page offscreen to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("page"), QStringLiteral("QML file to render"));
    parser.addPositionalArgument(QStringLiteral("png"), QStringLiteral("PNG file to write"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size (default 420x820)."),
                                  QStringLiteral("WxH"), QStringLiteral("420x820"));
    QCommandLineOption waitOption(QStringLiteral("wait"), QStringLiteral("Milliseconds to let the page settle."),
                                  QStringLiteral("ms"), QStringLiteral("300"));
    QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Open a sample overlay: confirm, pin or toast."),
                                  QStringLiteral("what"));
    QCommandLineOption languageOption(QStringLiteral("language"),
                                      QStringLiteral("Packaged translations to show the texts in (default en)."),
                                      QStringLiteral("code"), QStringLiteral("en"));
    parser.addOption(openOption);
    parser.addOption(languageOption);
    parser.addOption(sizeOption);
    parser.addOption(waitOption);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        parser.showHelp(2);

    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "render_qml: bad --size\n");
        return 2;
    }

    // Also keeps the application library (and its QML types) linked in.
    ThemeFonts::load();
    try {
        Translator::instance().setTranslations(
            TranslationsLoader::loadPackaged(TranslationsLoader::kPackagedFolder, parser.value(languageOption)));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "render_qml: %s\n", e.what());
        return 2;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl::fromLocalFile(args.at(0)));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "render_qml: %s\n", qPrintable(component.errorString()));
        return 1;
    }

    std::unique_ptr<QQuickWindow> ownWindow;
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            std::fprintf(stderr, "render_qml: the page's root is neither an Item nor a Window\n");
            return 1;
        }
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->setColor(Qt::white);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
    }
    window->resize(width, height);
    window->show();

    const QString open = parser.value(openOption);
    if (open == QLatin1String("confirm")) {
        fireAndForget(ConfirmDialog::show(QStringLiteral("Send a password reset e-mail to your address?"),
                                          QStringLiteral("Are you sure?"),
                                          {.cancelText = QStringLiteral("Cancel"), .confirmText = QStringLiteral("Confirm"),
                                           .hideCancelButton = false}));
    } else if (open == QLatin1String("pin")) {
        PasswordBottomSheet::show(QStringLiteral("Wrong password"), {}, QStringLiteral("000000"),
                                  QStringLiteral("Type the six characters of the board password."),
                                  QStringLiteral("Board password"));
    } else if (open == QLatin1String("toast")) {
        CustomToast::instance().show(CustomToast::Success, QStringLiteral("Success"), QStringLiteral("Configuration saved"));
        CustomToast::instance().show(CustomToast::Warning, QStringLiteral("Warning"), QStringLiteral("Memory is empty"));
    } else if (!open.isEmpty()) {
        std::fprintf(stderr, "render_qml: --open takes confirm, pin or toast\n");
        return 2;
    }

    int code = 0;
    QTimer::singleShot(parser.value(waitOption).toInt(), &app, [&] {
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(args.at(1))) {
            std::fprintf(stderr, "render_qml: could not write %s\n", qPrintable(args.at(1)));
            code = 1;
        }
        app.quit();
    });
    app.exec();
    return code;
}
