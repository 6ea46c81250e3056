// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

/// Called by the connection screen once the board is reached; receives the
/// connection screen's page so the callback can replace that very page.
using ConnectedCallback = std::function<void(QObject *page)>;
Q_DECLARE_METATYPE(ConnectedCallback)

/// A navigation the router refuses: an unknown path, a route that needs
/// arguments opened by path, or an argument record that does not fit its route.
class RouteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The argument record of one route ("XxxRouteArgs"): immutable, the
/// arguments in the route table's order. Equality: same route, every argument
/// equal except the `onConnected` callback; lists compare element by element,
/// state machines (QObject pointers) by identity, values by their own
/// equality. The optional view key is never set and takes no part in equality.
class RouteArgs {
public:
    using Values = std::vector<std::pair<QString, QVariant>>;

    RouteArgs(QString routeName, Values values);

    [[nodiscard]] const QString &routeName() const { return m_routeName; }
    /// "SettingsRouteArgs"-style class name of the record.
    [[nodiscard]] QString className() const { return m_routeName + QStringLiteral("Args"); }
    [[nodiscard]] const Values &values() const { return m_values; }
    [[nodiscard]] QVariant value(const QString &name) const;
    [[nodiscard]] bool has(const QString &name) const;
    /// Name -> value, for the page's properties of the same names.
    [[nodiscard]] QVariantMap toMap() const;

    /// "XxxRouteArgs{key: null, subtitle: Hello}".
    [[nodiscard]] QString toString() const;

    friend bool operator==(const RouteArgs &a, const RouteArgs &b);
    friend bool operator!=(const RouteArgs &a, const RouteArgs &b) { return !(a == b); }
    friend size_t qHash(const RouteArgs &args, size_t seed);

    /// The text of one argument value as the text form shows it.
    static QString valueText(const QVariant &value);

private:
    QString m_routeName;
    Values m_values;
};

size_t qHash(const RouteArgs &args, size_t seed = 0);

/// One navigation target: the route's name, its argument record (none for a
/// route without arguments, or when opened by path), and the query of the
/// path it was opened by. Path parameters and fragment are always empty.
struct RouteRecord {
    QString name;
    std::shared_ptr<const RouteArgs> args;
    QUrlQuery query;

    [[nodiscard]] QString toString() const;
    friend bool operator==(const RouteRecord &a, const RouteRecord &b);
};
