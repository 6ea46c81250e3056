// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

/// The languages the application knows before the backend has said anything.
namespace Languages {

/// Shown when the wanted language is not supported; the last packaged
/// translations to fall back on.
inline const QString kFallback = QStringLiteral("it");

/// The built-in list of supported languages: the fallback first, then English.
inline QStringList builtIn()
{
    return {kFallback, QStringLiteral("en")};
}

} // namespace Languages
