// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QtGlobal>

#include <utility>

class TableDescriptor;

/// Which rows this process changed locally, and in what order, so that an
/// upload clears a row's upload mark only when the version it sent is still
/// the row's version. The stored times have whole seconds only and cannot
/// tell two edits of one second apart; this counter can.
///
/// Every local write of a row takes the next number when it is issued, which
/// is never later than it runs. An upload notes `now()` before it issues the
/// read of what it sends; a row is still that version when no write took a
/// number after it (`unchangedSince`). Numbers live only as long as the
/// process: an upload reads, sends and clears within one run.
class LocalEdits {
public:
    using Stamp = quint64;

    /// The number of the latest local write so far.
    [[nodiscard]] Stamp now() const { return m_counter; }

    /// Notes a local write of row `id` of `table`, issued now.
    void touch(const TableDescriptor &table, qint64 id) { m_last.insert({&table, id}, ++m_counter); }

    /// Whether no local write of the row was issued after `since`.
    [[nodiscard]] bool unchangedSince(const TableDescriptor &table, qint64 id, Stamp since) const
    {
        return m_last.value({&table, id}, 0) <= since;
    }

private:
    Stamp m_counter = 0;
    QHash<std::pair<const TableDescriptor *, qint64>, Stamp> m_last;
};
