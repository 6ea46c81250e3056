#pragma once

#include "core/exceptions/custom_exception.h"
#include "core/presentation/state_machine.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <variant>

enum class EditStatus { initial, loading, success, failure };

/// State of a screen that saves one item. Failures compare by identity.
struct EditState {
    EditStatus status = EditStatus::initial;
    FailurePtr exception;

    /// Keeps the previous exception when none is given.
    [[nodiscard]] EditState copyWith(EditStatus newStatus, FailurePtr newException = nullptr) const
    {
        return EditState{newStatus, newException ? std::move(newException) : exception};
    }

    bool operator==(const EditState &) const = default;
};

/// Asks EditBloc to run the save `action`.
struct EditSubmitted {
    std::function<QCoro::Task<void>()> action;
};

/// Runs the save action each submission carries: loading, then success or
/// failure with the wrapped exception.
class EditBloc : public Bloc<std::variant<EditSubmitted>, EditState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the edit screen's C++ side")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)

public:
    /// EditStatus for QML.
    enum Status { Initial, Loading, Success, Failure };
    Q_ENUM(Status)

    explicit EditBloc(QObject *parent = nullptr);

    void submit(std::function<QCoro::Task<void>()> action) { add(EditSubmitted{std::move(action)}); }

    [[nodiscard]] Status status() const { return static_cast<Status>(state().status); }
    [[nodiscard]] bool isLoading() const { return state().status == EditStatus::loading; }

private:
    static QCoro::Task<void> onSubmitted(const EditSubmitted &event, Emitter<EditState> &emit);
};
