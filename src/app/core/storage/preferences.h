#pragma once

#include <QSettings>

#include <memory>

/// The application's preferences store (plain, non-secret settings such as
/// the chosen language), always under the application's own name.
namespace Preferences {
inline std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OrvApp"),
                                       QStringLiteral("OrvApp"));
}
} // namespace Preferences
