#pragma once

#include <utility>

/// A record held as a plain field struct: the struct is its one description,
/// the class adds the interface of its kind (accessors the entities read).
template <typename FieldsT>
class FieldRecord {
public:
    using Fields = FieldsT;

    FieldRecord() = default;
    explicit FieldRecord(Fields fields)
        : m_f(std::move(fields))
    {
    }
    [[nodiscard]] const Fields &fields() const { return m_f; }

protected:
    Fields m_f;
};
