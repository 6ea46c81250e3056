#include "core/presentation/text_translator.h"

#include "core/localization/translator.h"

#include <QQmlEngine>

namespace {

// Until something else is installed, the kit speaks through the
// application's translations (a key without text reads as itself).
class ApplicationTranslations final : public TextTranslator {
public:
    QString tr(const QString &key, const QVariantMap &args) const override
    {
        return Translator::instance().tr(key, args);
    }
};

std::shared_ptr<const TextTranslator> &slot()
{
    static std::shared_ptr<const TextTranslator> installed;
    return installed;
}

} // namespace

const TextTranslator &TextTranslator::current()
{
    static const ApplicationTranslations fallback;
    const auto &installed = slot();
    return installed ? *installed : fallback;
}

void TextTranslator::install(std::shared_ptr<const TextTranslator> translator)
{
    slot() = std::move(translator);
    KitText::instance().bumpRevision();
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

KitText *KitText::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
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
