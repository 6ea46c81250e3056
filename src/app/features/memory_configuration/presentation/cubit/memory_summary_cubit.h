// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"
#include "features/memory_configuration/presentation/cubit/memory_page_machine.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// One entry of the lock dropdown.
struct MemoryLockChoiceRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QString text MEMBER text)

public:
    int value = 0;
    QString text;

    bool operator==(const MemoryLockChoiceRow &) const = default;
};

/// What the memory summary page shows and allows.
struct MemorySummaryState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The read of the device's memory type: Loading (spinner), Failure
    /// (retry panel with `fetchErrorText`), else the form.
    Q_PROPERTY(ScreenStatus::Status fetchStatus MEMBER fetchStatus)
    Q_PROPERTY(QString fetchErrorText MEMBER fetchErrorText)
    Q_PROPERTY(QString name MEMBER name)
    /// The address, or "-".
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(int usedCount MEMBER usedCount)
    Q_PROPERTY(int freeCount READ freeCount)
    Q_PROPERTY(int virtualCount MEMBER virtualCount)
    /// The memory type's size and code.
    Q_PROPERTY(int capacity MEMBER capacity)
    Q_PROPERTY(QString memoryTypeCode MEMBER memoryTypeCode)
    /// The memory type as shown: "30 • " and the type's translation.
    Q_PROPERTY(QString memoryTypeText READ memoryTypeText)
    /// A receiver memory is attached: the lock choice is offered and the
    /// memory is written to the device.
    Q_PROPERTY(bool isConnected MEMBER isConnected)
    /// 0 no change, 1 lock, 2 unlock.
    Q_PROPERTY(int lockChoice MEMBER lockChoice)
    Q_PROPERTY(bool showPassword MEMBER showPassword)
    /// The password request or the save runs: the button spins, back is refused.
    Q_PROPERTY(bool busy MEMBER busy)
    Q_PROPERTY(int writeProgress MEMBER writeProgress)
    /// "7/30" while a write is under way; "" otherwise.
    Q_PROPERTY(QString progressText READ progressText)
    /// The main button's label key when no progress shows.
    Q_PROPERTY(QString buttonKey READ buttonKey)
    /// The main button's text: the progress, else its translated label.
    Q_PROPERTY(QString buttonText READ buttonText)

public:
    ScreenStatus::Status fetchStatus = ScreenStatus::Initial;
    QString fetchErrorText;
    QString name;
    QString address;
    int usedCount = 0;
    int virtualCount = 0;
    int capacity = 0;
    QString memoryTypeCode;
    bool isConnected = false;
    int lockChoice = 0;
    bool showPassword = false;
    bool busy = false;
    int writeProgress = 0;

    [[nodiscard]] int freeCount() const { return capacity - usedCount; }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString buttonKey() const;
    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] QString memoryTypeText() const;

    bool operator==(const MemorySummaryState &) const = default;
};

/// The last page of the memory workflow. It reads the device's memory type
/// when it opens (open(); retry() after a failure), lets the user lock or
/// unlock the receiver memory (with a six-character password for a lock),
/// and writes: write(values) checks the form, then, with a receiver memory
/// attached, that the chosen memory type matches the device (else the
/// different-memory-type toast) and asks for confirmation; then the memory
/// password is read and, when the memory holds one, asked for on the PIN
/// sheet (only while this page is the current route); then the orchestrator
/// writes the memory and stores it. Success: a toast and `popUntil(operation
/// choice)`. The typed password is sent only while its field is shown.
class MemorySummaryCubit : public Cubit<MemorySummaryState, MemoryPageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MemorySummaryState state READ state NOTIFY stateChanged)
    /// The lock choices of the dropdown, by value 0, 1, 2 (roles `value`,
    /// `text`, translated).
    Q_PROPERTY(GadgetListModel *lockChoices READ lockChoices CONSTANT)

public:
    explicit MemorySummaryCubit(QObject *parent = nullptr);

    [[nodiscard]] GadgetListModel *lockChoices() const { return m_lockChoices; }

    /// The form's field "password": required, six characters, letters and digits.
    static const FormRules &rules();
    /// The field's error (write() checks the field only while it is shown).
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }

    /// Reads the device's memory type (the page opened).
    Q_INVOKABLE void open();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void setLockChoice(int choice);
    /// The main button, with the form's values.
    Q_INVOKABLE void write(const QVariantMap &values);
    Q_INVOKABLE void leave();

protected:
    void refreshState() override;
    void onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status) override;
    [[nodiscard]] QList<MemoryOperation::Operation> shownFailures() const override;

private:
    void saveStep();
    static QCoro::Task<void> confirmAndRequest(QPointer<MemorySummaryCubit> self);

    GadgetListModel *m_lockChoices;
    /// The password to send with the save being prepared (never logged).
    std::optional<QString> m_password;
};
