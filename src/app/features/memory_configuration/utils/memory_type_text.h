// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// How a memory type reads on every page that shows one: its size, " • "
/// and the translation of its type code.
namespace MemoryTypeText {

/// The translation key of the type code `code`: "models.memory_type.type." + code.
QString key(const QString &code);
/// "30 • " and the translated type of `code`.
QString of(qint64 size, const QString &code);
/// "30 • " and the translation of the type's key `typeKey` (see key()).
QString ofKey(qint64 size, const QString &typeKey);

} // namespace MemoryTypeText
