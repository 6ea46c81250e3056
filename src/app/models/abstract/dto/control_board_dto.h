/*
 * Gives read-only access to board models and saved entries in several widths, so that code can ask
 * for no more than it uses. An entry leads to its board model through the narrow relation view,
 * which carries no settings; those are reached through the full model interface. The interfaces do
 * not derive from one another, so a wide one cannot be passed where a narrow one is expected.
 */
#pragma once

#include "models/abstract/dto/control_board_model_settings_dto.h"
#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Read interfaces of saved board configurations (entries) and board models,
// implemented by the database forms and the REST records alike.

class ControlBoardModelRelationDTO {
public:
    virtual ~ControlBoardModelRelationDTO() = default;
    // The relation offers no numeric id, so this code is what identifies the model from an entry.
    [[nodiscard]] virtual QString externalCode() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
};

class ControlBoardModelDTO {
public:
    virtual ~ControlBoardModelDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString externalCode() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    // Returned by reference: the caller does not own it and should not keep it beyond the model's
    // life.
    [[nodiscard]] virtual const ControlBoardModelSettingsDTO &settings() const = 0;
};

class ControlBoardModelSimpleDTO {
public:
    virtual ~ControlBoardModelSimpleDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString externalCode() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
};

class ControlBoardEntrySimpleDTO {
public:
    virtual ~ControlBoardEntrySimpleDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual QString address() const = 0;
    [[nodiscard]] virtual const ControlBoardModelRelationDTO &controlBoardModel() const = 0;
};

class ControlBoardEntryDTO {
public:
    virtual ~ControlBoardEntryDTO() = default;
    // Present on every entry, unlike documentId().
    [[nodiscard]] virtual qint64 id() const = 0;
    /// Server document id; none for a local row that never reached the backend.
    [[nodiscard]] virtual std::optional<QString> documentId() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual QString address() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
    // A deleted entry can still be read through this interface, so code that lists entries has to
    // check the flag.
    [[nodiscard]] virtual bool isDeleted() const = 0;
    [[nodiscard]] virtual const UserRelationDTO &user() const = 0;
    [[nodiscard]] virtual const ControlBoardModelRelationDTO &controlBoardModel() const = 0;
    // JSON text, not a parsed object; the reader has to parse it.
    [[nodiscard]] virtual QString configuration() const = 0;
    [[nodiscard]] virtual QString firmwareVersion() const = 0;
};
