#pragma once

#include <QString>

/// The application's own libraries that the App library loads when first
/// needed instead of linking them: each links a Qt module the first screens
/// do not use (Bluetooth, SVG), so a start-up neither maps nor binds it. They
/// are installed beside the App library.
namespace SideLibrary {

using EntryPoint = void (*)();

/// The folder the App library was loaded from (empty where unknown).
QString appLibraryFolder();

/// Loads `fileName` from `folder` (by default appLibraryFolder()); it stays
/// loaded for the rest of the process. Gives its function `entryPoint`, or
/// throws std::runtime_error naming the library and the reason.
EntryPoint resolve(const QString &fileName, const char *entryPoint, const QString &folder = {});

} // namespace SideLibrary
