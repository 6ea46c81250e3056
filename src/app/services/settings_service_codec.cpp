// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The stored text of the remote-button defaults, apart from the service so
// that it can be built alone (the fuzz targets).
#include "services/settings_service.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <algorithm>

namespace {
int parseDecimal(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt ignores surrounding whitespace, so the trimmed comparison is what rejects a text such
    // as " 5". Empty texts and numbers too large for int already fail through ok.
    if (!ok || text.trimmed() != text)
        throw JsonFormatError(QStringLiteral("REMOTES_CONFIGURATION: %1 \"%2\" is not a decimal number").arg(what, text).toStdString());
    return value;
}
} // namespace

RemoteButtonChannels SettingsService::builtInDefaults()
{
    return {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
}

QByteArray SettingsService::encode(const RemoteButtonChannels &entries)
{
    // Starting from the defaults keeps buttons 1 to 4 present whatever is passed in. For example,
    // entries {2:7, 5:9} give {1:1, 2:7, 3:3, 4:4, 5:9}. When a button occurs twice, the later
    // channel wins and the position stays.
    RemoteButtonChannels merged = builtInDefaults();
    for (const auto &[button, channel] : entries) {
        auto it = std::find_if(merged.begin(), merged.end(), [b = button](const auto &e) { return e.first == b; });
        if (it != merged.end())
            it->second = channel;
        else
            merged.append({button, channel});
    }
    OrderedJsonObject object;
    // Channels are written as texts, not JSON numbers, because decode refuses any value that is
    // not a string.
    for (const auto &[button, channel] : merged)
        object.insert(QString::number(button), QJsonValue(QString::number(channel)));
    return object.toJson();
}

RemoteButtonChannels SettingsService::decode(const QByteArray &text)
{
    const JsonReader reader = JsonReader::parse(text, QStringLiteral("REMOTES_CONFIGURATION"));
    RemoteButtonChannels out;
    const QJsonObject &object = reader.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            reader.fail(it.key(), QStringLiteral("is not a text"));
        out.append({parseDecimal(it.key(), QStringLiteral("key")), parseDecimal(it.value().toString(), QStringLiteral("value"))});
    }
    // QJsonObject orders its keys as text, which puts "10" before "2"; sorting by the parsed
    // number restores button order.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}
