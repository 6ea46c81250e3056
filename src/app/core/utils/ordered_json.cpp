// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

namespace OrderedJson {

// Builds JSON text in which object keys keep the order they were added. The insert and append
// methods wrap each value in a shared, immutable Node; write walks those nodes, and writeNode
// hands plain values to writeValue and nested containers back to their own write. All text is
// appended to the one QByteArray that toJson creates. Only the ordered classes keep insertion
// order: a plain QJsonObject stored as a value is written by Qt, with its keys sorted.
struct Node {
    std::variant<QJsonValue, OrderedJsonObject, OrderedJsonArray> value;
};

void writeValue(const QJsonValue &value, QByteArray &out)
{
    switch (value.type()) {
    // Undefined has no JSON form, so it is written as null; writing nothing would leave a key
    // without a value.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Object:
        out += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return;
    case QJsonValue::Array:
        out += QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        return;
    case QJsonValue::Double:
    case QJsonValue::String: {
        // Let Qt format numbers and escape strings: wrap in an array and strip it.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // The number 5 becomes "[5]", three bytes long, and mid(1, 1) leaves "5". Only the outer
        // brackets go, so a string keeps its quotes and escapes.
        out += text.mid(1, text.size() - 2);
        return;
    }
    }
}

void writeNode(const Node &node, QByteArray &out)
{
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // Both container classes offer write(out) and QJsonValue does not, so the choice must
            // be made at compile time: a plain if would not compile for QJsonValue.
            if constexpr (std::is_same_v<T, QJsonValue>)
                writeValue(v, out);
            else
                v.write(out);
        },
        node.value);
}

/// `items` between `open` and `close`, separated by commas, each written by `writeOne`.
template <typename Items, typename WriteOne>
void writeList(QByteArray &out, char open, char close, const Items &items, WriteOne writeOne)
{
    out += open;
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            out += ',';
        // The comma goes before every item but the first, so an empty list gives just the two
        // brackets and no comma ever trails.
        first = false;
        writeOne(item);
    }
    out += close;
}

template <typename T>
std::shared_ptr<const Node> nodeOf(const T &value)
{
    // The node holds a copy of `value`, so changing a nested object or array after it was added
    // does not alter its parent.
    return std::make_shared<const Node>(Node{value});
}

} // namespace OrderedJson

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    // A key that is already present is not replaced: both members are kept and written in order.
    m_members.emplace_back(key, OrderedJson::nodeOf(value));
    return *this;
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const OrderedJsonObject &value)
{
    m_members.emplace_back(key, OrderedJson::nodeOf(value));
    return *this;
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const OrderedJsonArray &value)
{
    m_members.emplace_back(key, OrderedJson::nodeOf(value));
    return *this;
}

void OrderedJsonObject::write(QByteArray &out) const
{
    OrderedJson::writeList(out, '{', '}', m_members, [&out](const auto &member) {
        // The key is written as a JSON string value, which gives it the same quoting and escaping
        // as any other text.
        OrderedJson::writeValue(QJsonValue(member.first), out);
        out += ':';
        OrderedJson::writeNode(*member.second, out);
    });
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

OrderedJsonArray OrderedJsonArray::ofStrings(const QStringList &texts)
{
    OrderedJsonArray array;
    for (const QString &text : texts)
        array.append(QJsonValue(text));
    return array;
}

OrderedJsonArray &OrderedJsonArray::append(const QJsonValue &value)
{
    m_items.push_back(OrderedJson::nodeOf(value));
    return *this;
}

OrderedJsonArray &OrderedJsonArray::append(const OrderedJsonObject &value)
{
    m_items.push_back(OrderedJson::nodeOf(value));
    return *this;
}

OrderedJsonArray &OrderedJsonArray::append(const OrderedJsonArray &value)
{
    m_items.push_back(OrderedJson::nodeOf(value));
    return *this;
}

void OrderedJsonArray::write(QByteArray &out) const
{
    OrderedJson::writeList(out, '[', ']', m_items, [&out](const auto &item) { OrderedJson::writeNode(*item, out); });
}

QByteArray OrderedJsonArray::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}
