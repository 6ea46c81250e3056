// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/common/utc_date_time.h"

#include <utility>

/// A record held as a plain field struct: the struct is its one description,
/// the class adds the interface of its kind.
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

// ORVAPP_RECORD_ACCESSORS(Kind, a, b, ...) declares the accessors a record
// kind adds to its forms: the class template `Kind<Base>` whose `a()` hands
// out member `a` as the form holds it. An accessor whose member a form lacks
// is never instantiated for that form.
#define ORVAPP_RECORD_ACCESSOR_(field) \
    [[nodiscard]] decltype(auto) field() const { return (this->m_f.field); }
#define ORVAPP_RECORD_ACCESSORS(Kind, ...)                               \
    template <class Base>                                                \
    class Kind : public Base {                                           \
    public:                                                              \
        using Base::Base;                                                \
        ORVAPP_FOR_EACH_(ORVAPP_RECORD_ACCESSOR_, __VA_ARGS__)           \
    }
// Applies a one-argument macro to each argument (up to 256 of them).
#define ORVAPP_PARENS_ ()
#define ORVAPP_EXPAND_(...) ORVAPP_EXPAND4_(ORVAPP_EXPAND4_(ORVAPP_EXPAND4_(ORVAPP_EXPAND4_(__VA_ARGS__))))
#define ORVAPP_EXPAND4_(...) ORVAPP_EXPAND3_(ORVAPP_EXPAND3_(ORVAPP_EXPAND3_(ORVAPP_EXPAND3_(__VA_ARGS__))))
#define ORVAPP_EXPAND3_(...) ORVAPP_EXPAND2_(ORVAPP_EXPAND2_(ORVAPP_EXPAND2_(ORVAPP_EXPAND2_(__VA_ARGS__))))
#define ORVAPP_EXPAND2_(...) ORVAPP_EXPAND1_(ORVAPP_EXPAND1_(ORVAPP_EXPAND1_(ORVAPP_EXPAND1_(__VA_ARGS__))))
#define ORVAPP_EXPAND1_(...) __VA_ARGS__
#define ORVAPP_FOR_EACH_(macro, ...) __VA_OPT__(ORVAPP_EXPAND_(ORVAPP_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define ORVAPP_FOR_EACH_STEP_(macro, first, ...) \
    macro(first) __VA_OPT__(ORVAPP_FOR_EACH_AGAIN_ ORVAPP_PARENS_(macro, __VA_ARGS__))
#define ORVAPP_FOR_EACH_AGAIN_() ORVAPP_FOR_EACH_STEP_

/// The accessors a record kind adds to its forms: each kind declares them
/// beside its field structs as a class template over the record's base
/// (`UserAccessors<Base>`, in models/abstract/dto/user_dto.h), and each of its
/// field structs names it: `template <class Base> using Accessors =
/// UserAccessors<Base>;`. A field struct that names none has the common
/// accessors only.
template <typename Fields, typename Base>
struct KindAccessorsOf {
    using type = Base;
};
template <typename Fields, typename Base>
    requires requires { typename Fields::template Accessors<Base>; }
struct KindAccessorsOf<Fields, Base> {
    using type = typename Fields::template Accessors<Base>;
};

/// The accessors of a record, over any field struct: accessor `x()` hands out
/// member `x` as the form holds it. The REST records, the database forms and
/// the entities all derive from this, so a record's accessors are its field
/// struct's members and nothing is listed per form; an accessor whose member a
/// form lacks is simply not there for that form (it is never instantiated, and
/// calling it does not compile). The fields every stored record has are read
/// here; the others through the kind's own accessors.
template <typename Fields>
class RecordAccessors : public KindAccessorsOf<Fields, FieldRecord<Fields>>::type {
    using Base = typename KindAccessorsOf<Fields, FieldRecord<Fields>>::type;

public:
    using Base::Base;

    /// Server id in a REST record, local row id in a database form and an entity.
    [[nodiscard]] decltype(auto) id() const { return (this->m_f.id); }
    [[nodiscard]] decltype(auto) documentId() const { return (this->m_f.documentId); }
    /// The instant in UTC (QDateTime precision, whatever the form holds).
    [[nodiscard]] const QDateTime &createdAt() const { return dateTimeOf(this->m_f.createdAt); }
    [[nodiscard]] const QDateTime &updatedAt() const { return dateTimeOf(this->m_f.updatedAt); }
    /// The times as the form holds them (a REST record keeps the microseconds).
    [[nodiscard]] decltype(auto) createdAtPrecise() const { return (this->m_f.createdAt); }
    [[nodiscard]] decltype(auto) updatedAtPrecise() const { return (this->m_f.updatedAt); }
    [[nodiscard]] decltype(auto) isDeleted() const { return (this->m_f.isDeleted); }
    [[nodiscard]] decltype(auto) name() const { return (this->m_f.name); }
};
