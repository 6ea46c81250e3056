// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "kit/text_translator.h"
#include "support/gate.h"

#include <QStringList>

#include <memory>

/// Puts a translator that shows key and named arguments, "key{field=E-mail}",
/// in the current service container's place (an overlay over it), so tests
/// see which key and arguments reached the text; gone on scope exit.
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
    ScopedMarkingTranslator()
        : m_overlay(std::make_unique<ScopedServiceContainer>(ScopedServiceContainer::OverCurrent{}))
    {
        (*m_overlay)->registerSingleton<TextTranslator>(std::make_unique<Marking>());
        KitText::instance().bumpRevision();
    }
    ~ScopedMarkingTranslator()
    {
        m_overlay.reset();
        KitText::instance().bumpRevision();
    }
    ScopedMarkingTranslator(const ScopedMarkingTranslator &) = delete;
    ScopedMarkingTranslator &operator=(const ScopedMarkingTranslator &) = delete;

private:
    std::unique_ptr<ScopedServiceContainer> m_overlay;
};
