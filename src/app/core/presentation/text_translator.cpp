/*
 * Keeps one process-wide translator in a function-local slot, read afresh at each lookup from C++
 * or QML. An empty slot falls back to echoing the key.
 */
#include "core/presentation/text_translator.h"

#include <QQmlEngine>

namespace {

class KeyEchoTranslator final : public TextTranslator {
public:
    QString tr(const QString &key, const QVariantMap &) const override { return key; }
};

std::shared_ptr<const TextTranslator> &slot()
{
    static std::shared_ptr<const TextTranslator> installed;
    return installed;
}

} // namespace

const TextTranslator &TextTranslator::current()
{
    static const KeyEchoTranslator fallback;
    const auto &installed = slot();
    return installed ? *installed : fallback;
}

void TextTranslator::install(std::shared_ptr<const TextTranslator> translator)
{
    slot() = std::move(translator);
    // Comes after the swap, because bindings re-evaluated by the signal must already find the new
    // translator.
    KitText::instance().bumpRevision();
}

KitText &KitText::instance()
{
    static KitText *object = new KitText;
    return *object;
}

KitText *KitText::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the singleton and delete it while C++ still uses it.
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
