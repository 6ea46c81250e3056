/*
 * Stands between the application's SQLite calls and the library, in one of two ways chosen at
 * build time. With ORVAPP_SQLITE_LOADED_ON_FIRST_USE it defines the sqlite3 functions itself: each
 * one gets a shared table of pointers from sqlite(), which opens the library at the first call,
 * and forwards its arguments unchanged. A temporary folder named before that is kept aside under a
 * mutex and applied while loading, before a forwarded call can reach the library. Without the
 * macro the library is used directly, and only the temporary folder function is defined here.
 */
#include "core/database/sqlite_library.h"

#ifdef ORVAPP_SQLITE_LOADED_ON_FIRST_USE

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

// The functions the application calls, loaded together.
#define ORVAPP_SQLITE_FUNCTIONS(X)                                                                                     \
    X(sqlite3_bind_blob)                                                                                               \
    X(sqlite3_bind_double)                                                                                             \
    X(sqlite3_bind_int64)                                                                                              \
    X(sqlite3_bind_null)                                                                                               \
    X(sqlite3_bind_parameter_count)                                                                                    \
    X(sqlite3_bind_text)                                                                                               \
    X(sqlite3_changes64)                                                                                               \
    X(sqlite3_clear_bindings)                                                                                          \
    X(sqlite3_close_v2)                                                                                                \
    X(sqlite3_column_blob)                                                                                             \
    X(sqlite3_column_bytes)                                                                                            \
    X(sqlite3_column_count)                                                                                            \
    X(sqlite3_column_double)                                                                                           \
    X(sqlite3_column_int64)                                                                                            \
    X(sqlite3_column_name)                                                                                             \
    X(sqlite3_column_text)                                                                                             \
    X(sqlite3_column_type)                                                                                             \
    X(sqlite3_errmsg)                                                                                                  \
    X(sqlite3_errstr)                                                                                                  \
    X(sqlite3_exec)                                                                                                    \
    X(sqlite3_finalize)                                                                                                \
    X(sqlite3_get_autocommit)                                                                                          \
    X(sqlite3_last_insert_rowid)                                                                                       \
    X(sqlite3_vmprintf)                                                                                                \
    X(sqlite3_open_v2)                                                                                                 \
    X(sqlite3_prepare_v2)                                                                                              \
    X(sqlite3_prepare_v3)                                                                                              \
    X(sqlite3_reset)                                                                                                   \
    X(sqlite3_sql)                                                                                                     \
    X(sqlite3_step)                                                                                                    \
    X(sqlite3_trace_v2)

namespace {

// The table of entry points into the loaded library. Each pointer takes its type from the
// function's declaration, so the forwarders are checked against the real signatures. A new SQLite
// function needs a line in the list above and a forwarder below.
struct LoadedSqlite {
// The member has the same name as the function, so the :: is needed to take the type from the
// global declaration.
#define ORVAPP_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
    ORVAPP_SQLITE_FUNCTIONS(ORVAPP_SQLITE_POINTER)
#undef ORVAPP_SQLITE_POINTER
    decltype(&::sqlite3_mprintf) mprintf = nullptr;
    // The address of the library's own sqlite3_temp_directory variable, hence two stars: writing
    // through it changes the setting inside the library.
    char **tempDirectory = nullptr;
};

/// The temporary folder asked for before the library loaded.
struct PendingTempDirectory {
    // Guards both members below.
    std::mutex mutex;
    // The first folder asked for; later ones do not replace it.
    std::optional<std::string> folder;
    // Set once loading has dealt with `folder`. From then on a request has to go to the library
    // itself.
    bool loaded = false;
};

// A static inside a function is built at its first use, so this works however early in the
// program's start a folder is named.
PendingTempDirectory &pendingTempDirectory()
{
    static PendingTempDirectory pending;
    return pending;
}

// Takes the table as an argument because it also runs inside loadSqlite(), where calling sqlite()
// would re-enter a static that is still being initialised.
void applyTempDirectory(const LoadedSqlite &loaded, const std::string &folder)
{
    // A folder that is already set stays. The copy comes from SQLite's own allocator because
    // SQLite may free it itself, and "%s" keeps a percent sign in the path from being read as a
    // format.
    if (!*loaded.tempDirectory)
        *loaded.tempDirectory = loaded.mprintf("%s", folder.c_str());
}

// Returns a complete table or throws. RTLD_LOCAL keeps the library's symbols out of the global
// lookup, where the functions defined below have the same names.
LoadedSqlite loadSqlite()
{
    // Never unloaded: statements and connections live as long as the process.
    void *handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    // dlerror() describes the latest failure of the dl functions, so it is read before any other
    // of them is called.
    if (!handle)
        throw std::runtime_error(std::string("The SQLite library could not be loaded: ") + dlerror());
    LoadedSqlite loaded;
    // Stops the load at the first name the library lacks, so that no forwarder ever meets a null
    // pointer.
    const auto find = [handle](const char *name) {
        void *symbol = dlsym(handle, name);
        if (!symbol)
            throw std::runtime_error(std::string("The SQLite library lacks ") + name);
        return symbol;
    };
// #name turns the identifier into the text to look up: for sqlite3_step this assigns
// loaded.sqlite3_step from find("sqlite3_step"), cast to that function's pointer type.
#define ORVAPP_SQLITE_FIND(name) loaded.name = reinterpret_cast<decltype(&::name)>(find(#name));
    ORVAPP_SQLITE_FUNCTIONS(ORVAPP_SQLITE_FIND)
#undef ORVAPP_SQLITE_FIND
    loaded.mprintf = reinterpret_cast<decltype(&::sqlite3_mprintf)>(find("sqlite3_mprintf"));
    // For a variable dlsym gives its address, which is exactly the char ** wanted.
    loaded.tempDirectory = static_cast<char **>(find("sqlite3_temp_directory"));
    PendingTempDirectory &pending = pendingTempDirectory();
    // Held until the return, so that reading `folder` and setting `loaded` are one step for
    // useTempDirectory(): a folder named by another thread is either seen here or applied by that
    // thread.
    const std::lock_guard lock(pending.mutex);
    if (pending.folder)
        applyTempDirectory(loaded, *pending.folder);
    // Comes after everything that can fail to be found, so a failed load leaves it false and the
    // folder waits for the next attempt.
    pending.loaded = true;
    return loaded;
}

/// Loaded at the first call, once for every thread; a failed load is tried
/// again at the next call.
const LoadedSqlite &sqlite()
{
    // Threads that arrive during the load wait here. An initialiser that throws leaves the static
    // unset, and its exception goes to whoever made the SQLite call.
    static const LoadedSqlite loaded = loadSqlite();
    return loaded;
}

} // namespace

// Does not load the library by itself: before the load the folder is only noted, afterwards it is
// written into the library. Either way the first folder wins.
void SqliteLibrary::useTempDirectory(const char *folder)
{
    {
        PendingTempDirectory &pending = pendingTempDirectory();
        const std::lock_guard lock(pending.mutex);
        if (!pending.loaded) {
            // The text is copied into a std::string, so the caller's pointer need not outlive the
            // call.
            if (!pending.folder)
                pending.folder = folder;
            return;
        }
    }
    // `loaded` can be true a moment before the static in sqlite() is ready; the call then waits
    // for it. The lock has been released by the end of the block above.
    applyTempDirectory(sqlite(), folder);
}

// As in the forwarders that follow, the name after sqlite(). is the pointer in the table, not this
// function, so there is no recursion. Any of them can be the call that loads the library and can
// then throw std::runtime_error, which SQLite's own functions never do.
int sqlite3_bind_blob(sqlite3_stmt *s, int i, const void *v, int n, void (*d)(void *))
{
    return sqlite().sqlite3_bind_blob(s, i, v, n, d);
}
int sqlite3_bind_double(sqlite3_stmt *s, int i, double v)
{
    return sqlite().sqlite3_bind_double(s, i, v);
}
int sqlite3_bind_int64(sqlite3_stmt *s, int i, sqlite3_int64 v)
{
    return sqlite().sqlite3_bind_int64(s, i, v);
}
int sqlite3_bind_null(sqlite3_stmt *s, int i)
{
    return sqlite().sqlite3_bind_null(s, i);
}
int sqlite3_bind_parameter_count(sqlite3_stmt *s)
{
    return sqlite().sqlite3_bind_parameter_count(s);
}
// `d` goes through untouched, so the special values SQLITE_STATIC and SQLITE_TRANSIENT keep their
// meaning. `n` counts bytes, not characters.
int sqlite3_bind_text(sqlite3_stmt *s, int i, const char *v, int n, void (*d)(void *))
{
    return sqlite().sqlite3_bind_text(s, i, v, n, d);
}
sqlite3_int64 sqlite3_changes64(sqlite3 *db)
{
    return sqlite().sqlite3_changes64(db);
}
int sqlite3_clear_bindings(sqlite3_stmt *s)
{
    return sqlite().sqlite3_clear_bindings(s);
}
int sqlite3_close_v2(sqlite3 *db)
{
    return sqlite().sqlite3_close_v2(db);
}
const void *sqlite3_column_blob(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_blob(s, c);
}
int sqlite3_column_bytes(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_bytes(s, c);
}
int sqlite3_column_count(sqlite3_stmt *s)
{
    return sqlite().sqlite3_column_count(s);
}
double sqlite3_column_double(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_double(s, c);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_int64(s, c);
}
const char *sqlite3_column_name(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_name(s, c);
}
// Hands on the library's own pointer without a copy, so it lives only as long as SQLite keeps the
// value for the statement's current row.
const unsigned char *sqlite3_column_text(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_text(s, c);
}
int sqlite3_column_type(sqlite3_stmt *s, int c)
{
    return sqlite().sqlite3_column_type(s, c);
}
// The text belongs to the library, and a later call on the same connection can replace it.
const char *sqlite3_errmsg(sqlite3 *db)
{
    return sqlite().sqlite3_errmsg(db);
}
const char *sqlite3_errstr(int code)
{
    return sqlite().sqlite3_errstr(code);
}
// `callback` runs inside this call, on the calling thread. A text stored in `error` comes from the
// loaded library's allocator.
int sqlite3_exec(sqlite3 *db, const char *sql, int (*callback)(void *, int, char **, char **), void *context,
                 char **error)
{
    return sqlite().sqlite3_exec(db, sql, callback, context, error);
}
int sqlite3_finalize(sqlite3_stmt *s)
{
    return sqlite().sqlite3_finalize(s);
}
int sqlite3_get_autocommit(sqlite3 *db)
{
    return sqlite().sqlite3_get_autocommit(db);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *db)
{
    return sqlite().sqlite3_last_insert_rowid(db);
}
char *sqlite3_vmprintf(const char *format, va_list arguments)
{
    return sqlite().sqlite3_vmprintf(format, arguments);
}
// The arguments after "..." cannot be handed on to another variadic function, so they are gathered
// into a va_list and given to the vmprintf form. The result comes from the loaded library's
// allocator.
char *sqlite3_mprintf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Kept in a variable so that va_end runs before the return.
    char *text = sqlite().sqlite3_vmprintf(format, arguments);
    va_end(arguments);
    return text;
}
// When this is the first SQLite call, the load puts a noted temporary folder in place before the
// connection is opened.
int sqlite3_open_v2(const char *file, sqlite3 **db, int flags, const char *vfs)
{
    return sqlite().sqlite3_open_v2(file, db, flags, vfs);
}
int sqlite3_prepare_v2(sqlite3 *db, const char *sql, int bytes, sqlite3_stmt **s, const char **tail)
{
    return sqlite().sqlite3_prepare_v2(db, sql, bytes, s, tail);
}
int sqlite3_prepare_v3(sqlite3 *db, const char *sql, int bytes, unsigned int flags, sqlite3_stmt **s,
                       const char **tail)
{
    return sqlite().sqlite3_prepare_v3(db, sql, bytes, flags, s, tail);
}
int sqlite3_reset(sqlite3_stmt *s)
{
    return sqlite().sqlite3_reset(s);
}
const char *sqlite3_sql(sqlite3_stmt *s)
{
    return sqlite().sqlite3_sql(s);
}
// Called for each row of a result; once loaded, the extra cost is the check of the static in
// sqlite() and one call through a pointer.
int sqlite3_step(sqlite3_stmt *s)
{
    return sqlite().sqlite3_step(s);
}
// `context` is not read here; the library gives it back to `callback`.
int sqlite3_trace_v2(sqlite3 *db, unsigned mask, int (*callback)(unsigned, void *, void *, void *), void *context)
{
    return sqlite().sqlite3_trace_v2(db, mask, callback, context);
}

#else

// The library is linked in this build, so its variable can be set at once with nothing to keep
// aside. As in the other build, a folder that is already set stays, and the copy is made by
// SQLite's allocator.
void SqliteLibrary::useTempDirectory(const char *folder)
{
    if (!sqlite3_temp_directory)
        sqlite3_temp_directory = sqlite3_mprintf("%s", folder);
}

#endif
