// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "core/database/daos/all_daos.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

/// A plain second connection to a test file, for setting up and checking
/// rows behind the database object's back.
class RawDb {
public:
    explicit RawDb(const QString &path)
    {
        // The create flag makes a missing file, so a RawDb can be opened before the database
        // object has touched the path. SQLite creates files but not directories, so the parent
        // directory has to exist.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Waits up to two seconds for a lock held by the other connection before a statement fails
        // as busy.
        sqlite3_busy_timeout(m_db, 2000);
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    // The destructor closes the handle, so a copy would close it a second time.
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    SqlResult exec(const QString &sql, const std::vector<SqlValue> &params = {})
    {
        // Uses the worker's own static runner on this handle, so values come back in the same
        // SqlResult form as from the database object.
        return DatabaseWorker::run(m_db, sql, params);
    }
    void execAll(const QStringList &statements)
    {
        // Runs in list order and drops the results.
        for (const QString &s : statements)
            exec(s);
    }
    SqlValue scalar(const QString &sql, const std::vector<SqlValue> &params = {})
    {
        const SqlResult r = exec(sql, params);
        // A query without rows gives a default SqlValue instead of indexing into an empty result.
        return r.empty() ? SqlValue{} : r.rows[0][0];
    }
    qint64 integer(const QString &sql, const std::vector<SqlValue> &params = {})
    {
        return SqlCodec::decode<qint64>(scalar(sql, params), sql);
    }
    int userVersion() { return DatabaseWorker::userVersion(m_db); }
    void setUserVersion(int v) { DatabaseWorker::setUserVersion(m_db, v); }
    QStringList tables()
    {
        QStringList out;
        // SQLite adds sqlite_sequence by itself once a table uses AUTOINCREMENT, so it is left out
        // of the list.
        const SqlResult r = exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name"));
        for (const auto &row : r.rows)
            out << std::get<QString>(row[0]);
        return out;
    }
    /// name|type|notnull|pk of every column, sorted by name.
    QStringList columns(const QString &table)
    {
        QStringList out;
        const SqlResult r = exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        for (std::size_t i = 0; i < r.size(); ++i) {
            const SqlRow row = r.row(i);
            // The first arg() fills %1 and %2 together, the next two fill %3 and %4. A column
            // declared id INTEGER NOT NULL PRIMARY KEY gives "id|INTEGER|1|1".
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(SqlCodec::decode<QString>(*row.find(QStringLiteral("name")), {}),
                            SqlCodec::decode<QString>(*row.find(QStringLiteral("type")), {}))
                       .arg(SqlCodec::decode<qint64>(*row.find(QStringLiteral("notnull")), {}))
                       .arg(SqlCodec::decode<qint64>(*row.find(QStringLiteral("pk")), {}));
        }
        // Sorting hides the declared order, so a column appended by ALTER TABLE compares equal to
        // one from CREATE TABLE.
        out.sort();
        return out;
    }
    // The handle stays owned by this object and must not be closed by the caller.
    sqlite3 *handle() { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

/// A database object on a fresh temporary file with a settable clock.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { db = makeDb(); }
    void TearDown() override { db.reset(); }

    QString path() const { return m_dir.filePath(QStringLiteral("sub/orvapp.sqlite")); }

    std::unique_ptr<AppDatabase> makeDb(std::function<void(const QString &)> trace = {})
    {
        // Capturing the parameter by reference works because makeDbWith calls the lambda before it
        // returns.
        return makeDbWith([&trace](AppDatabase::Options &options) { options.trace = std::move(trace); });
    }
    /// A database object on this test's file with `adjust` applied to its options.
    std::unique_ptr<AppDatabase> makeDbWith(const std::function<void(AppDatabase::Options &)> &adjust)
    {
        AppDatabase::Options options;
        options.filePath = [p = path()] { return p; };
        // Reads the member at each call, so assigning `now` in a test moves the clock of a
        // database that already exists. The captured pointer means the database must not outlive
        // the fixture.
        options.clock = [this] { return now; };
        adjust(options);
        return std::make_unique<AppDatabase>(std::move(options));
    }

    SqlResult sql(const QString &text, std::vector<SqlValue> params = {})
    {
        return TestEnv::run(db->execute(text, std::move(params)));
    }
    qint64 integer(const QString &text, std::vector<SqlValue> params = {})
    {
        const SqlResult r = sql(text, std::move(params));
        // Has no fallback for an empty result, so it suits queries that surely return a row, such
        // as count(*).
        return SqlCodec::decode<qint64>(r.rows.at(0).at(0), text);
    }
    template <typename T>
    T run(QCoro::Task<T> &&task)
    {
        return TestEnv::run(std::move(task));
    }

    // tmpfs when there is one: every autocommit statement would wait for the disk.
    QTemporaryDir m_dir{QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/orvapp-db-XXXXXX")
                                                                           : QDir::tempPath() + QStringLiteral("/orvapp-db-XXXXXX")};
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // Declared after the directory and the clock value, so it is destroyed before them.
    std::unique_ptr<AppDatabase> db;
};
