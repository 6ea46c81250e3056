// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/failing_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>

namespace {

// Puts a layer between SQLite and the system's file system that can make reads and writes fail.
// The constructor copies the system's VFS, replaces opening and deleting, and registers the copy
// as the default. From then on each opened file gets g_methods, whose calls pass to the system's
// file stored behind this layer's header. The state is global, so one FailingDisk at a time can be
// in use.
sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_disk;
sqlite3_io_methods g_methods;
// Atomic, since the switch can be set on one thread while SQLite reads or writes on another.
std::atomic<bool> g_failing = false;
std::function<void(const char *)> g_beforeDelete;

/// A file of the failing disk: its own header, then the system's file.
struct DiskFile {
    sqlite3_file base;
};

// SQLite allocates both parts as one block, so the system's file starts right after the DiskFile
// header.
sqlite3_file *systemFile(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<DiskFile *>(file) + 1);
}

int diskClose(sqlite3_file *file)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods ? system->pMethods->xClose(system) : SQLITE_OK;
}

int diskRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (g_failing)
        return SQLITE_IOERR_READ;
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xRead(system, buffer, amount, offset);
}

int diskWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // The check comes before the system's write, so a failed write leaves the file's bytes
    // untouched.
    if (g_failing)
        return SQLITE_IOERR_WRITE;
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xWrite(system, buffer, amount, offset);
}

int diskOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_file *system = systemFile(file);
    const int rc = g_system->xOpen(g_system, name, system, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors
    // whether the system's file needs closing.
    file->pMethods = system->pMethods ? &g_methods : nullptr;
    return rc;
}

int diskDelete(sqlite3_vfs *, const char *name, int syncFolder)
{
    if (g_beforeDelete)
        g_beforeDelete(name);
    return g_system->xDelete(g_system, name, syncFolder);
}

/// The rest goes to the system's file as it is.
template <auto Member, typename... Args>
int forward(sqlite3_file *file, Args... args)
{
    sqlite3_file *system = systemFile(file);
    return (system->pMethods->*Member)(system, args...);
}

} // namespace

FailingDisk::FailingDisk()
{
    g_system = sqlite3_vfs_find(nullptr);
    g_disk = *g_system;
    // Tells SQLite how much to allocate per file: with an 8-byte header and a system file of 120
    // bytes, 128.
    g_disk.szOsFile = int(sizeof(DiskFile)) + g_system->szOsFile;
    g_disk.zName = "failing-disk";
    g_disk.pNext = nullptr;
    g_disk.xOpen = diskOpen;
    g_disk.xDelete = diskDelete;

    std::memset(&g_methods, 0, sizeof g_methods);
    g_methods.iVersion = 1; // no shared memory (WAL) and no memory mapping
    g_methods.xClose = diskClose;
    g_methods.xRead = diskRead;
    g_methods.xWrite = diskWrite;
    g_methods.xTruncate = forward<&sqlite3_io_methods::xTruncate, sqlite3_int64>;
    g_methods.xSync = forward<&sqlite3_io_methods::xSync, int>;
    g_methods.xFileSize = forward<&sqlite3_io_methods::xFileSize, sqlite3_int64 *>;
    g_methods.xLock = forward<&sqlite3_io_methods::xLock, int>;
    g_methods.xUnlock = forward<&sqlite3_io_methods::xUnlock, int>;
    g_methods.xCheckReservedLock = forward<&sqlite3_io_methods::xCheckReservedLock, int *>;
    g_methods.xFileControl = forward<&sqlite3_io_methods::xFileControl, int, void *>;
    g_methods.xSectorSize = forward<&sqlite3_io_methods::xSectorSize>;
    g_methods.xDeviceCharacteristics = forward<&sqlite3_io_methods::xDeviceCharacteristics>;
    g_failing = false;
    sqlite3_vfs_register(&g_disk, 1);
}

FailingDisk::~FailingDisk()
{
    // The system's VFS becomes the default again first; unregistering the default would leave
    // SQLite to pick a successor.
    sqlite3_vfs_register(g_system, 1);
    sqlite3_vfs_unregister(&g_disk);
    g_failing = false;
    g_beforeDelete = nullptr;
}

void FailingDisk::setBeforeDelete(std::function<void(const char *name)> hook)
{
    g_beforeDelete = std::move(hook);
}

void FailingDisk::setFailing(bool failing)
{
    g_failing = failing;
}
