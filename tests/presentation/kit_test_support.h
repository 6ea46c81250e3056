#pragma once

#include "core/presentation/text_translator.h"
#include "support/gate.h"

#include <QStringList>

/// Installs a translator that shows key and named arguments, "key{field=E-mail}",
/// so tests see which key and arguments reached the text; removed on scope exit.
class ScopedMarkingTranslator {
public:
    class Marking final : public TextTranslator {
    public:
        QString tr(const QString &key, const QVariantMap &args) const override
        {
            if (args.isEmpty())
                return QStringLiteral("T:") + key;
            QStringList parts;
            for (auto it = args.cbegin(); it != args.cend(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value().toString();
            return QStringLiteral("T:") + key + QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
        }
    };
    ScopedMarkingTranslator() { TextTranslator::install(std::make_shared<Marking>()); }
    ~ScopedMarkingTranslator() { TextTranslator::install(nullptr); }
};
