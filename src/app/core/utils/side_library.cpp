/*
 * Loads a library from the folder of the module that holds this code, or from a given folder, and
 * returns one of its functions; a failed load or a missing function ends in an exception.
 */
#include "core/utils/side_library.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

QString SideLibrary::appLibraryFolder()
{
#if __has_include(<dlfcn.h>)
    Dl_info info{};
    // The function's own address leads to the module that contains it, which may be a shared
    // library rather than the executable.
    if (dladdr(reinterpret_cast<const void *>(&SideLibrary::appLibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return {};
}

SideLibrary::EntryPoint SideLibrary::resolve(const QString &fileName, const char *entryPoint, const QString &folder)
{
    // QLibrary unloads only when told to: the library stays when `library` goes.
    QLibrary library(QDir(folder.isEmpty() ? appLibraryFolder() : folder).filePath(fileName));
    // Loading is a separate step so that its error differs from that of a missing function.
    if (!library.load())
        throw std::runtime_error(QStringLiteral("%1 could not be loaded: %2").arg(fileName, library.errorString()).toStdString());
    const auto function = reinterpret_cast<EntryPoint>(library.resolve(entryPoint));
    if (!function)
        throw std::runtime_error(QStringLiteral("%1 lacks %2").arg(fileName, QLatin1String(entryPoint)).toStdString());
    return function;
}
