// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/memory_type_text.h"

#include "kit/text_translator.h"

namespace MemoryTypeText {

// Builds the label of a memory type: of() turns the type code into a translation key and hands it
// to ofKey(), which looks the translation up on each call.
QString key(const QString &code)
{
    return QStringLiteral("models.memory_type.type.") + code;
}

QString of(qint64 size, const QString &code)
{
    return ofKey(size, key(code));
}

QString ofKey(qint64 size, const QString &typeKey)
{
    return QString::number(size) + QStringLiteral(" \u2022 ") + TextTranslator::current().tr(typeKey);
}

} // namespace MemoryTypeText
