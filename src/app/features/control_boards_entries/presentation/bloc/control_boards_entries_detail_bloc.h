// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/record_detail_bloc.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"
#include "models/entities/control_board_entry.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>

/// What the detail page shows of a saved board configuration.
struct ControlBoardsEntriesView {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString modelName MEMBER modelName)
    Q_PROPERTY(QString firmwareVersion MEMBER firmwareVersion)
    Q_PROPERTY(QString address MEMBER address)

public:
    QString name;
    QString modelName;
    QString firmwareVersion;
    QString address;

    static ControlBoardsEntriesView of(const ControlBoardEntry &entry);
    bool operator==(const ControlBoardsEntriesView &) const = default;
};

/// Yes, no, or nothing (dismissed): the answer to "delete this entry?".
using DeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>()>;

/// The user asked to delete the entry `id`.
struct ControlBoardsEntryDeleteRequested {
    qint64 id = 0;
    DeleteConfirmation confirm;
};

/// The delete run by the detail page's machine (not a page machine of its
/// own): loading while the entry is being deleted, success once it is gone.
/// A press while the question is open or the delete runs is dropped; any
/// answer but "delete" changes nothing.
class ControlBoardsEntryDeletion : public Bloc<std::variant<ControlBoardsEntryDeleteRequested>, ScreenState> {
public:
    explicit ControlBoardsEntryDeletion(QObject *parent = nullptr);

private:
    static QCoro::Task<void> onRequested(const ControlBoardsEntryDeleteRequested &event, Emitter<ScreenState> &emit);
};

/// Loads one saved board configuration by its local id (detail and edit
/// pages) and, on the detail page, deletes it after the user confirms: the
/// row is marked deleted locally (offline too) and the next synchronisation
/// tells the backend. `deleteState` is the delete's own status and failure;
/// once the entry is gone the machine sends the page back.
class ControlBoardsEntriesDetailBloc : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordLoader *record READ record CONSTANT)
    Q_PROPERTY(ControlBoardsEntriesView entry READ entry NOTIFY stateChanged)
    Q_PROPERTY(ScreenState deleteState READ deleteState NOTIFY deleteStateChanged)

public:
    explicit ControlBoardsEntriesDetailBloc(QObject *parent = nullptr);

    [[nodiscard]] RecordLoader *record() const { return m_record; }

    /// The loaded entry (empty texts before the first load).
    [[nodiscard]] ControlBoardsEntriesView entry() const;
    /// The delete's status (loading while it runs) and failure.
    [[nodiscard]] ScreenState deleteState() const { return m_deletion.state(); }
    /// The delete's states, as they come (tests record them).
    [[nodiscard]] ControlBoardsEntryDeletion &deletion() { return m_deletion; }

    /// The question asked before deleting (tests answer it themselves).
    void setConfirmation(DeleteConfirmation confirm) { m_confirm = std::move(confirm); }
    /// The dialog the page shows: "delete this configuration?".
    static DeleteConfirmation dialog();

    /// The delete button: asks, then deletes the entry `id`.
    Q_INVOKABLE void remove(int id) { m_deletion.add(ControlBoardsEntryDeleteRequested{id, m_confirm}); }

Q_SIGNALS:
    void deleteStateChanged();
    /// The delete failed (right after its deleteStateChanged): shown once.
    void deleteFailed();

private:
    RecordLoader *m_record;
    ControlBoardsEntryDeletion m_deletion;
    DeleteConfirmation m_confirm;
};
