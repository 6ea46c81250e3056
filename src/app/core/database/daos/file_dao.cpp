// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/file_dao.h"

// Keeps the catalogue rows of firmware files, building each SELECT with bound values and mapping
// result rows through FileTable. No row is removed here: markAsDeleted sets a flag, findAll and
// findOne filter on it, and the true handed to the base makes findOneBy do so too. insert stores
// the same scope that findOne asks for, so an inserted file can be found by its path until it is
// flagged.
FileDao::FileDao(AppDatabase &db)
    : TableDao(db, db.file(), /*lookupSkipsDeleted=*/true)
{
}

QCoro::Task<std::vector<FileData>> FileDao::findAll(QVariantMap filters, Tx *tx)
{
    // Placeholders are bound by position, so each condition with a ? must push its value in the
    // same step.
    QStringList conditions;
    std::vector<SqlValue> params;
    if (const auto path = filterValue(filters, QStringLiteral("path"))) {
        conditions << m_table.path.quoted() + QStringLiteral(" LIKE ?") + kLikeEscape;
        // Escaping comes before the wildcard is added, so "a_b" becomes "a\_b%" and matches
        // "a_b/x" but not "acb/x".
        params.emplace_back(escapeLike(path->toString()) + QLatin1Char('%'));
    }
    if (const auto scope = filterValue(filters, QStringLiteral("scope"))) {
        conditions << m_table.scope.quoted() + QStringLiteral(" = ?");
        params.emplace_back(scope->toString());
    }
    conditions << m_table.isDeleted.quoted() + QStringLiteral(" = 0");
    const QString sql = QStringLiteral("SELECT ") + m_table.selectList(false) + QStringLiteral(" FROM ")
        + m_table.quotedTableName() + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))
        + newestFirst(m_table);
    const SqlResult result = co_await run(sql, std::move(params), tx);
    co_return mapAll<FileTable>(result);
}

QCoro::Task<std::optional<FileData>> FileDao::findOne(QString path, Tx *tx)
{
    const SqlResult result = co_await run(QStringLiteral("SELECT ") + m_table.selectList(false) + QStringLiteral(" FROM ")
                                              + m_table.quotedTableName() + QStringLiteral(" WHERE ")
                                              + m_table.path.quoted() + QStringLiteral(" = ? AND ")
                                              + m_table.isDeleted.quoted() + QStringLiteral(" = 0 AND ")
                                              + m_table.scope.quoted() + QStringLiteral(" = ? LIMIT 1"),
                                          sqlParams(std::move(path), SqlCodec::encode(FileScope::firmware)), tx);
    if (result.empty())
        co_return std::nullopt;
    co_return FileTable::map(result.row(0));
}

bool FileDao::isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    // split keeps empty parts, so "a//b" and "a/" are refused, while "a..b" passes as an ordinary
    // name.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments)
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral(".."))
            return false;
    return true;
}

// As this is a coroutine, the DaoError reaches the caller when the task is awaited.
QCoro::Task<qint64> FileDao::insert(QString path, Tx *tx)
{
    // The path comes from the backend's listing and later names a file to
    // write or delete under the firmware folder: never one outside it.
    if (!isSafeRelativePath(path))
        throw DaoError("FileDao::insert: the path is not a plain relative path");
    FileCompanion c;
    c.createdAtLocal = m_db.now();
    c.updatedAtLocal = m_db.now();
    c.isDeleted = false;
    c.path = std::move(path);
    c.scope = FileScope::firmware;
    co_return co_await insertRow(m_table, std::move(c), tx);
}

// The row is matched by id alone, so flagging it twice gives 1 both times; an unknown id gives 0.
QCoro::Task<qint64> FileDao::markAsDeleted(qint64 id, Tx *tx)
{
    FileCompanion c;
    c.isDeleted = true;
    co_return co_await updateById(m_table, std::move(c), id, tx);
}
