// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/text_translator.h"

#include "core/di/service_container.h"
#include "core/localization/translator.h"

#include <QQmlEngine>

namespace {

// Unless another is registered, the kit speaks through the
// application's translations (a key without text reads as itself).
class ApplicationTranslations final : public TextTranslator {
public:
    QString tr(const QString &key, const QVariantMap &args) const override
    {
        return Translator::instance().tr(key, args);
    }
};

} // namespace

const TextTranslator &TextTranslator::current()
{
    static const ApplicationTranslations fallback;
    ServiceContainer &container = ServiceContainer::instance();
    if (container.isRegistered<TextTranslator>())
        return container.get<TextTranslator>();
    return fallback;
}

KitText &KitText::instance()
{
    static KitText *object = [] {
        auto *text = new KitText;
        // A language switch re-evaluates the kit's texts too.
        QObject::connect(&Translator::instance(), &Translator::revisionChanged, text, &KitText::bumpRevision);
        return text;
    }();
    return *object;
}

QString KitText::tr(const QString &key, const QVariantMap &namedArgs) const
{
    return TextTranslator::current().tr(key, namedArgs);
}

void KitText::bumpRevision()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}
