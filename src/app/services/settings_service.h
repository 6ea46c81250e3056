// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>

/// Remote button number to radio channel, in order.
using RemoteButtonChannels = QList<QPair<int, int>>;

/// The default radio channel of each remote button, kept in the secure store.
class SettingsService {
public:
    /// {1:1, 2:2, 3:3, 4:4}
    static RemoteButtonChannels builtInDefaults();

    /// The stored map (not merged with the defaults), or the built-in one when
    /// nothing is stored. A stored text that is not a JSON object of decimal
    /// texts fails. Entries come in button order.
    QCoro::Task<RemoteButtonChannels> getRemotesDefaultConfiguration();
    /// Stores the built-in map overlaid with `entries`: keys 1 to 4 first, then
    /// the added keys in the order given.
    QCoro::Task<void> updateRemotesDefaultConfiguration(RemoteButtonChannels entries);

    /// The text stored for `entries` (after overlaying the defaults).
    static QByteArray encode(const RemoteButtonChannels &entries);
    /// Reads a stored text; throws JsonFormatError when it is not valid.
    static RemoteButtonChannels decode(const QByteArray &text);
};
