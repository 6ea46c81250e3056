// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/route_args.h"

#include "core/enums/enums.h"

#include <QHashFunctions>
#include <QMetaEnum>

namespace {
// Compares, hashes and prints the argument records of routes. Equality and hash have to agree:
// both take the route name and the values in their stored order, and both leave out this callback,
// since two std::function objects can't be compared. The hash is made from the same text form that
// toString shows, so a change to valueText changes the hashes too. A RouteRecord adds the query to
// the comparison, but not to its text.
const QString kOnConnected = QStringLiteral("onConnected");

// Null is settled first: two nulls are equal whatever their types, and a null never equals a set
// value.
bool argumentEqual(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    if (a.metaType().flags().testFlag(QMetaType::PointerToQObject)
        || b.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        // Compared as QObject pointers, so the same object stored once under its own class and
        // once under a base class is still equal.
        return a.value<QObject *>() == b.value<QObject *>();
    }
    if (a.metaType().id() == QMetaType::QVariantList && b.metaType().id() == QMetaType::QVariantList) {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        // Goes through argumentEqual again, so nulls and objects inside a list follow the same
        // rules as single arguments.
        for (qsizetype i = 0; i < la.size(); ++i) {
            if (!argumentEqual(la[i], lb[i]))
                return false;
        }
        return true;
    }
    return a == b;
}
} // namespace

RouteArgs::RouteArgs(QString routeName, Values values)
    : m_routeName(std::move(routeName))
    , m_values(std::move(values))
{
}

// An argument that is missing and one stored without a value both give an invalid QVariant; has
// tells them apart.
QVariant RouteArgs::value(const QString &name) const
{
    for (const auto &[key, v] : m_values) {
        if (key == name)
            return v;
    }
    return {};
}

bool RouteArgs::has(const QString &name) const
{
    for (const auto &entry : m_values) {
        if (entry.first == name)
            return true;
    }
    return false;
}

// The map sorts by name, so the route table's order is lost here.
QVariantMap RouteArgs::toMap() const
{
    QVariantMap map;
    for (const auto &[key, v] : m_values)
        map.insert(key, v);
    return map;
}

// Types with a text of their own are tested before the general string conversion. Lists and maps
// recurse: a list of 1, null and true gives "[1, null, true]". A null string gives "null", an
// empty one gives empty text.
QString RouteArgs::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    const QMetaType type = value.metaType();
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject *object = value.value<QObject *>();
        return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("null");
    }
    if (type == QMetaType::fromType<ConnectedCallback>())
        return QStringLiteral("Closure");
    if (type == QMetaType::fromType<ConnectionType>())
        return Enums::toString(value.value<ConnectionType>());
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (type.id() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts << valueText(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (type.id() == QMetaType::QVariantMap) {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QStringLiteral(": ") + valueText(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.canConvert<QString>())
        return value.toString();
    // Values with no string form show their type alone, so different ones share a text and a hash;
    // equality has to tell them apart.
    return QString::fromLatin1(type.name());
}

QString RouteArgs::toString() const
{
    QString text = className() + QStringLiteral("{key: null");
    for (const auto &[key, v] : m_values)
        text += QStringLiteral(", ") + key + QStringLiteral(": ") + valueText(v);
    return text + QLatin1Char('}');
}

bool operator==(const RouteArgs &a, const RouteArgs &b)
{
    if (a.m_routeName != b.m_routeName || a.m_values.size() != b.m_values.size())
        return false;
    // Compared position by position, which works because build stores the arguments in the table's
    // order.
    for (size_t i = 0; i < a.m_values.size(); ++i) {
        const auto &[name, value] = a.m_values[i];
        if (name != b.m_values[i].first)
            return false;
        // Skipped only after the names matched, so both records must still have the callback at
        // the same place.
        if (name == kOnConnected)
            continue;
        if (!argumentEqual(value, b.m_values[i].second))
            return false;
    }
    return true;
}

size_t qHash(const RouteArgs &args, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, args.m_routeName);
    for (const auto &[name, value] : args.m_values) {
        if (name == kOnConnected)
            continue;
        // Equal arguments have equal text forms (state machines: same class).
        seed = combine(seed, RouteArgs::valueText(value));
    }
    return seed;
}

QString RouteRecord::toString() const
{
    return args ? name + QLatin1Char('(') + args->toString() + QLatin1Char(')') : name;
}

bool operator==(const RouteRecord &a, const RouteRecord &b)
{
    // Both or neither must have arguments, which makes the dereferences below valid.
    if (a.name != b.name || bool(a.args) != bool(b.args))
        return false;
    // Compares the contents, not the shared pointers, so two records built separately can be
    // equal.
    if (a.args && !(*a.args == *b.args))
        return false;
    return a.query == b.query;
}
