// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// Turns links from outside into router paths, and keeps their secrets out of
/// the log.
namespace DeepLinks {

/// Longer links are refused.
inline constexpr int kMaxLinkLength = 2048;
inline const QString kScheme = QStringLiteral("orvapp");

struct Conversion {
    std::optional<QString> path; // the router path, with "?query" when the query is not empty
    QString refusal;             // why there is none
};

/// "orvapp" links: host followed by path (orvapp:///email-confirmed ->
/// "/email-confirmed"; orvapp://email-confirmed -> "email-confirmed", which
/// no route matches). Web links: the path alone, whatever the host. Other
/// schemes and over-long links are refused.
Conversion toRouterPath(const QUrl &link);

/// The link with every query value, bare query items and the fragment
/// replaced by a mask: the reset link's code is a secret.
QString maskedForLog(const QUrl &link);
/// The same for a router path with its query, its control and format
/// characters escaped.
QString maskedPath(const QString &pathWithQuery);
/// `text` with every control and format character (line breaks, escapes,
/// direction overrides, ...) and the backslash written as an escape
/// ("\\n", "\\u{202e}"), so that outside text cannot forge or hide log lines.
QString escapedForLog(const QString &text);

} // namespace DeepLinks
