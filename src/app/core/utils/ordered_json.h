// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class OrderedJsonArray;

namespace OrderedJson {
/// One stored member or element: a plain value, an ordered object or an
/// ordered array. Defined where both classes are complete (the source file),
/// since a variant may not name a type that is still incomplete.
struct Node;
} // namespace OrderedJson

/// A JSON object that keeps its keys in the order they were added (Qt's
/// QJsonObject sorts them). Used for request bodies and stored texts whose
/// key order is fixed.
class OrderedJsonObject {
public:
    OrderedJsonObject() = default;

    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonObject &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonArray &value);
    /// Inserts null for an absent value.
    template <typename T>
    OrderedJsonObject &insertOptional(const QString &key, const std::optional<T> &value)
    {
        return value ? insert(key, QJsonValue(*value)) : insert(key, QJsonValue(QJsonValue::Null));
    }

    [[nodiscard]] bool isEmpty() const { return m_members.empty(); }
    [[nodiscard]] std::size_t size() const { return m_members.size(); }

    /// Compact JSON text with the keys in insertion order.
    [[nodiscard]] QByteArray toJson() const;
    void write(QByteArray &out) const;

private:
    std::vector<std::pair<QString, std::shared_ptr<const OrderedJson::Node>>> m_members;
};

/// A JSON array whose elements may be ordered objects.
class OrderedJsonArray {
public:
    /// The array of `texts`, in order.
    static OrderedJsonArray ofStrings(const QStringList &texts);

    OrderedJsonArray &append(const QJsonValue &value);
    OrderedJsonArray &append(const OrderedJsonObject &value);
    OrderedJsonArray &append(const OrderedJsonArray &value);

    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    [[nodiscard]] std::size_t size() const { return m_items.size(); }
    [[nodiscard]] QByteArray toJson() const;
    void write(QByteArray &out) const;

private:
    std::vector<std::shared_ptr<const OrderedJson::Node>> m_items;
};

namespace OrderedJson {
/// Writes one plain JSON value (scalars, or Qt arrays and objects) as text.
void writeValue(const QJsonValue &value, QByteArray &out);
} // namespace OrderedJson
