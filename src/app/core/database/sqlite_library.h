#pragma once

/// The SQLite C library as the application reaches it: include this header,
/// not <sqlite3.h>. On Linux the library is not linked: it is loaded the
/// first time the application calls one of its functions (the database opens
/// after the first frame), so a start-up neither maps nor relocates it. The
/// calls keep SQLite's own names, declared here hidden and defined inside
/// the App library to forward to the loaded one; a library that cannot be
/// loaded fails the call that needed it with an exception naming the reason.
#if defined(__linux__)
#define ORVAPP_SQLITE_LOADED_ON_FIRST_USE 1
#ifndef SQLITE_API
#define SQLITE_API __attribute__((visibility("hidden")))
#endif
#endif
#include <sqlite3.h>

namespace SqliteLibrary {

/// Sets SQLite's `sqlite3_temp_directory` (the folder of its temporary
/// files) to `folder` unless it is set already; where the library is loaded
/// on first use, when it loads.
void useTempDirectory(const char *folder);

} // namespace SqliteLibrary
