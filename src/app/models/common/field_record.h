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

/// The accessors of every record, over any field struct: accessor `x()` hands
/// out member `x` as the form holds it. The REST records, the database forms
/// and the entities all derive from this, so a record's accessors are its
/// field struct's members and nothing is listed per form; an accessor whose
/// member a form lacks is simply not there for that form (it is never
/// instantiated, and calling it does not compile).
template <typename Fields>
class RecordAccessors : public FieldRecord<Fields> {
public:
    using FieldRecord<Fields>::FieldRecord;

    // Every stored record.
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

    // Users.
    [[nodiscard]] decltype(auto) username() const { return (this->m_f.username); }
    [[nodiscard]] decltype(auto) active() const { return (this->m_f.active); }
    [[nodiscard]] decltype(auto) firstname() const { return (this->m_f.firstname); }
    [[nodiscard]] decltype(auto) lastname() const { return (this->m_f.lastname); }
    [[nodiscard]] decltype(auto) email() const { return (this->m_f.email); }
    [[nodiscard]] decltype(auto) role() const { return (this->m_f.role); }
    /// The account has the cloud option (uploads are enabled).
    [[nodiscard]] decltype(auto) hasCloud() const { return (this->m_f.hasCloud); }

    // Board models, saved board configurations (entries) and gateways.
    /// The board identifier the boards report (for example "12.2").
    [[nodiscard]] decltype(auto) externalCode() const { return (this->m_f.externalCode); }
    [[nodiscard]] decltype(auto) settings() const { return (this->m_f.settings); }
    [[nodiscard]] decltype(auto) address() const { return (this->m_f.address); }
    [[nodiscard]] decltype(auto) user() const { return (this->m_f.user); }
    [[nodiscard]] decltype(auto) controlBoardModel() const { return (this->m_f.controlBoardModel); }
    [[nodiscard]] decltype(auto) gateway() const { return (this->m_f.gateway); }
    /// An entry's JSON object {"parameters": [hex...], "parametersM2": [hex...] or null}.
    [[nodiscard]] decltype(auto) configuration() const { return (this->m_f.configuration); }
    [[nodiscard]] decltype(auto) firmwareVersion() const { return (this->m_f.firmwareVersion); }
    /// A gateway's own identifier.
    [[nodiscard]] decltype(auto) gatewayId() const { return (this->m_f.gatewayId); }

    // Memories, memory types, remotes and buttons; firmware files.
    /// A memory type: how many remotes the memory holds.
    [[nodiscard]] decltype(auto) size() const { return (this->m_f.size); }
    /// A memory type's code (shown as "models.memory_type.type." + code), a
    /// remote's or a file's kind, a parameter's data type.
    [[nodiscard]] decltype(auto) type() const { return (this->m_f.type); }
    /// A button's number on the remote.
    [[nodiscard]] decltype(auto) order() const { return (this->m_f.order); }
    /// The receiver channel a button drives.
    [[nodiscard]] decltype(auto) channel() const { return (this->m_f.channel); }
    [[nodiscard]] decltype(auto) code() const { return (this->m_f.code); }
    [[nodiscard]] decltype(auto) counter() const { return (this->m_f.counter); }
    /// A remote's buttons in this memory; none when the form carries no button
    /// list (not the same as empty).
    [[nodiscard]] decltype(auto) remoteButtons() const { return (this->m_f.remoteButtons); }
    [[nodiscard]] decltype(auto) memoryType() const { return (this->m_f.memoryType); }
    /// None when the memory has no remote list (not the same as empty).
    [[nodiscard]] decltype(auto) remotes() const { return (this->m_f.remotes); }
    /// The receiver memory's lock is set.
    [[nodiscard]] decltype(auto) isBlocked() const { return (this->m_f.isBlocked); }
    /// A firmware file or folder relative to the firmware folder, "/" between segments.
    [[nodiscard]] decltype(auto) path() const { return (this->m_f.path); }

    // The parts of a board model's settings tree.
    /// Description line ("long"; a C++ keyword).
    [[nodiscard]] decltype(auto) longText() const { return (this->m_f.longText); }
    /// Title ("short").
    [[nodiscard]] decltype(auto) shortText() const { return (this->m_f.shortText); }
    [[nodiscard]] decltype(auto) text() const { return (this->m_f.text); }
    [[nodiscard]] decltype(auto) translations() const { return (this->m_f.translations); }
    /// Where a value lives in the board's parameter image or diagnostics block.
    [[nodiscard]] decltype(auto) accessIndex() const { return (this->m_f.accessIndex); }
    [[nodiscard]] decltype(auto) dataType() const { return (this->m_f.dataType); }
    [[nodiscard]] decltype(auto) unit() const { return (this->m_f.unit); }
    [[nodiscard]] decltype(auto) min() const { return (this->m_f.min); }
    [[nodiscard]] decltype(auto) max() const { return (this->m_f.max); }
    [[nodiscard]] decltype(auto) value() const { return (this->m_f.value); }
    /// A DIP-switch bit's switch number as the backend gives it (the entities
    /// do not use it).
    [[nodiscard]] decltype(auto) dipSwitch() const { return (this->m_f.dipSwitch); }
    [[nodiscard]] decltype(auto) visible() const { return (this->m_f.visible); }
    [[nodiscard]] decltype(auto) mainDipSwitchNumber() const { return (this->m_f.mainDipSwitchNumber); }
    [[nodiscard]] decltype(auto) bits() const { return (this->m_f.bits); }
    [[nodiscard]] decltype(auto) values() const { return (this->m_f.values); }
    [[nodiscard]] decltype(auto) functions() const { return (this->m_f.functions); }
    [[nodiscard]] decltype(auto) types() const { return (this->m_f.types); }
    [[nodiscard]] decltype(auto) dipSwitchesNumber() const { return (this->m_f.dipSwitchesNumber); }
    [[nodiscard]] decltype(auto) trimmersNumber() const { return (this->m_f.trimmersNumber); }
    [[nodiscard]] decltype(auto) inputs() const { return (this->m_f.inputs); }
    [[nodiscard]] decltype(auto) dipSwitches() const { return (this->m_f.dipSwitches); }
    [[nodiscard]] decltype(auto) trimmers() const { return (this->m_f.trimmers); }
    /// 2 or more: the board also has a second-engine parameter image.
    [[nodiscard]] decltype(auto) enginesNumber() const { return (this->m_f.enginesNumber); }
    /// One list per engine: the first addresses the main image, the others the
    /// second-engine image.
    [[nodiscard]] decltype(auto) parameters() const { return (this->m_f.parameters); }
    [[nodiscard]] decltype(auto) outputs() const { return (this->m_f.outputs); }
    /// Variant names, indexed by the model index in the board's status block.
    [[nodiscard]] decltype(auto) models() const { return (this->m_f.models); }
    /// None when the model has no diagnostics layout.
    [[nodiscard]] decltype(auto) diagnostics() const { return (this->m_f.diagnostics); }
};
