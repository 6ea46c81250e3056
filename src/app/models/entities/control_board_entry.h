// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/abstract/dto/control_board_entry_dto.h"
#include "models/common/field_changes.h"
#include "models/common/field_record.h"
#include "models/database/requests/control_board_entry_db_requests.h"
#include "models/entities/control_board_model.h"
#include "models/entities/user.h"

#include <QDateTime>
#include <QString>

#include <optional>

template <template <typename> class W>
struct ControlBoardEntryFieldsOf {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
    W<std::optional<qint64>> id;
    W<QString> name;
    W<QString> address;
    W<QDateTime> createdAt;
    W<QDateTime> updatedAt;
    W<bool> isDeleted{};
    W<UserRelation> user;
    W<ControlBoardModelRelation> controlBoardModel;
    W<QString> configuration;
    W<QString> firmwareVersion;
};
using ControlBoardEntryFields = ControlBoardEntryFieldsOf<Plain>;

/// A saved board configuration. Its id is the local row id; none before the
/// entry is stored.
class ControlBoardEntry : public RecordAccessors<ControlBoardEntryFields> {
public:
    /// Members to replace in copyWith; unset ones keep their value.
    using Changes = ControlBoardEntryFieldsOf<std::optional>;

    using RecordAccessors::RecordAccessors;
    ControlBoardEntry(std::optional<qint64> id, QString name, QString address, QDateTime createdAt,
                      QDateTime updatedAt, bool isDeleted, UserRelation user,
                      ControlBoardModelRelation controlBoardModel, QString configuration, QString firmwareVersion)
        : RecordAccessors({id, std::move(name), std::move(address), std::move(createdAt), std::move(updatedAt),
                           isDeleted, user, std::move(controlBoardModel), std::move(configuration),
                           std::move(firmwareVersion)})
    {
    }
    /// From any form of a full entry. The owner of the form is not carried:
    /// `user` is always a new UserRelation.
    template <typename Form>
    static ControlBoardEntry fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(),
                dto.name(),
                dto.address(),
                dto.createdAt(),
                dto.updatedAt(),
                dto.isDeleted(),
                UserRelation{},
                ControlBoardModelRelation::fromDTO(dto.controlBoardModel()),
                dto.configuration(),
                dto.firmwareVersion()};
    }

    [[nodiscard]] ControlBoardEntry copyWith(const Changes &changes) const
    {
        return ControlBoardEntry(FieldChanges::applied<10>(m_f, changes));
    }

    [[nodiscard]] CreateControlBoardEntryDbRequest toCreateDbRequest() const;
    /// Throws std::invalid_argument when the entry has no id.
    [[nodiscard]] UpdateControlBoardEntryDbRequest toUpdateDbRequest() const;
};

struct ControlBoardEntrySimpleFields {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
    qint64 id;
    QString name;
    QString address;
    ControlBoardModelRelation controlBoardModel;
};

/// A saved entry in lists.
class ControlBoardEntrySimple : public RecordAccessors<ControlBoardEntrySimpleFields> {
public:
    ControlBoardEntrySimple(qint64 id, QString name, QString address, ControlBoardModelRelation controlBoardModel)
        : RecordAccessors({id, std::move(name), std::move(address), std::move(controlBoardModel)})
    {
    }
    template <typename Form>
    static ControlBoardEntrySimple fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.name(), dto.address(), ControlBoardModelRelation::fromDTO(dto.controlBoardModel())};
    }
};
