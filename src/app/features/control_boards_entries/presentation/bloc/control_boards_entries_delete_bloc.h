#pragma once

#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>

/// State of the delete on the detail page: loading while the entry is being
/// deleted (both buttons have no action then), success once it is gone.
struct ControlBoardsEntriesDeleteState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const ControlBoardsEntriesDeleteState &) const = default;
};

/// Yes, no, or nothing (dismissed): the answer to "delete this entry?".
using DeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>()>;

/// The user asked to delete the entry `id`.
struct ControlBoardsEntryDeleteRequested {
    qint64 id = 0;
    DeleteConfirmation confirm;
};

/// Deletes a saved board configuration after the user confirms it: the row
/// is marked deleted locally (offline too) and the next synchronisation tells
/// the backend. A press while the question is open or the delete runs is
/// dropped; any answer but "delete" changes nothing.
class ControlBoardsEntriesDeleteBloc
    : public Bloc<std::variant<ControlBoardsEntryDeleteRequested>, ControlBoardsEntriesDeleteState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ControlBoardsEntriesDeleteState state READ state NOTIFY stateChanged)

public:
    explicit ControlBoardsEntriesDeleteBloc(QObject *parent = nullptr);

    /// The question asked before deleting (tests answer it themselves).
    void setConfirmation(DeleteConfirmation confirm) { m_confirm = std::move(confirm); }
    /// The dialog the page shows: "delete this configuration?".
    static DeleteConfirmation dialog();

    Q_INVOKABLE void remove(int id) { add(ControlBoardsEntryDeleteRequested{id, m_confirm}); }

private:
    static QCoro::Task<void> onRequested(const ControlBoardsEntryDeleteRequested &event,
                                         Emitter<ControlBoardsEntriesDeleteState> &emit);

    DeleteConfirmation m_confirm;
};
