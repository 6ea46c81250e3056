// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_summary_cubit.h"

#include "kit/custom_toast.h"
#include "kit/overlay_requests.h"
#include "kit/text_translator.h"
#include "core/utils/async.h"
#include "features/memory_configuration/exceptions/memory_configuration_failures.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_type_text.h"

#include <QRegularExpression>

namespace {
// Key of the password in the form's values. The rules and write() both look it up, so the page has
// to submit the field under this name.
const QString kPassword = QStringLiteral("password");
constexpr int kPasswordLength = 6;
} // namespace

// Gives "3/16" when 3 is the write progress and the capacity is 16. It is empty while idle or
// before the first progress, which makes buttonText() fall back to the button's label.
QString MemorySummaryState::progressText() const
{
    if (!busy || writeProgress <= 0)
        return {};
    return QString::number(writeProgress) + QLatin1Char('/') + QString::number(capacity);
}

QString MemorySummaryState::buttonKey() const
{
    return isConnected ? QStringLiteral("miscellaneous.buttons.write_on_device")
                       : QStringLiteral("miscellaneous.buttons.finish");
}

QString MemorySummaryState::buttonText() const
{
    const QString progress = progressText();
    return progress.isEmpty() ? TextTranslator::current().tr(buttonKey()) : progress;
}

QString MemorySummaryState::memoryTypeText() const
{
    return MemoryTypeText::of(capacity, memoryTypeCode);
}

MemorySummaryCubit::MemorySummaryCubit(QObject *parent)
    : Cubit(MemorySummaryState{}, parent)
    , m_lockChoices(GadgetListModel::of<MemoryLockChoiceRow>(this))
{
    const QString keys = QStringLiteral("features.memory_configuration.presentation.screens.summary.dropdown.memory_lock.");
    const TextTranslator &t = TextTranslator::current();
    // The numbers are the choices setLockChoice() accepts and refreshState() reports, so all three
    // places have to change together. The labels are translated once, here.
    m_lockChoices->setItems(QList<MemoryLockChoiceRow>{{0, t.tr(keys + QStringLiteral("no_change"))},
                                                       {1, t.tr(keys + QStringLiteral("lock"))},
                                                       {2, t.tr(keys + QStringLiteral("unlock"))}});
    refreshState();
}

// Built on the first call and then shared by all instances. "ab12" breaks the length rule,
// "abc12!" the alphanumeric rule, and "abc123" meets both. The two lambdas translate their
// messages when they run, not when the rules are built.
const FormRules &MemorySummaryCubit::rules()
{
    static const FormRules rules = [] {
        // Static, so the lambda below can use it without a capture and it lives as long as the
        // rules do.
        static const QRegularExpression alphanumeric(QStringLiteral("^[a-zA-Z0-9]+$"));
        FormRules r;
        r.field(kPassword,
                {FormRules::required(QStringLiteral("features.memory_configuration.presentation.screens.summary.form.password")),
                 [](const QVariant &value, const QVariantMap &) -> std::optional<QString> {
                     if (value.toString().size() == kPasswordLength)
                         return std::nullopt;
                     return TextTranslator::current().tr(QStringLiteral("miscellaneous.validations.equal_length"),
                                                         {{QStringLiteral("value"), QString::number(kPasswordLength)}});
                 },
                 [](const QVariant &value, const QVariantMap &) -> std::optional<QString> {
                     if (alphanumeric.match(value.toString()).hasMatch())
                         return std::nullopt;
                     return TextTranslator::current().tr(QStringLiteral("miscellaneous.validations.alphanumeric"));
                 }});
        return r;
    }();
    return rules;
}

// Fetching the EE type is left out of this list; its failure is put into the state as
// fetchErrorText by refreshState().
QList<MemoryOperation::Operation> MemorySummaryCubit::shownFailures() const
{
    return {MemoryOperation::RequestPassword, MemoryOperation::SaveMemoryConfiguration};
}

// Rebuilds the state from the working copy and the bloc. Without a bloc, the fields taken from it
// keep their previous values, because the new state starts as a copy of the old one.
void MemorySummaryCubit::refreshState()
{
    if (isClosed())
        return;
    MemorySummaryState next = state();
    const MemoryConfigurationUtils *utils = workingCopy();
    const std::optional<Memory> memory = this->memory();
    const bool lockStatusChanged = utils && utils->isLockStatusChanged();
    const QList<Remote> all = MemoryScreens::remotesOf(memory);
    next.name = memory ? memory->name() : QString();
    // A missing address and an empty one look the same on the page: a dash.
    next.address = memory && memory->address() && !memory->address()->isEmpty() ? *memory->address()
                                                                                 : QStringLiteral("-");
    next.usedCount = int(all.size());
    next.virtualCount = int(MemoryScreens::virtualRemotes(all).size());
    next.capacity = memory ? int(memory->memoryType().size()) : 0;
    next.memoryTypeCode = memory ? memory->memoryType().type() : QString();
    const bool blocked = memory && memory->isBlocked();
    // The choice is derived, not stored. Without a changed lock status it is 0 whatever
    // isBlocked() says; with one, a blocked memory gives 1 and an unblocked one 2.
    next.lockChoice = !lockStatusChanged ? 0 : (blocked ? 1 : 2);
    if (bloc()) {
        const MemoryConfigurationOrchestratorState &s = bloc()->state();
        next.fetchStatus = s.fetchEeTypeStatus;
        // No text unless the fetch failed. A failed fetch shows the bloc's error, or a general
        // unknown error when the bloc holds none, so a failure is not left without an explanation.
        next.fetchErrorText = s.fetchEeTypeStatus != ScreenStatus::Failure ? QString()
            : s.error ? s.errorText()
                      : screenErrorText(std::make_shared<UnknownFailure>(QStringLiteral("An unknown error occurred")).get());
        next.isConnected = s.isConnected;
        // Covers both the password request and the save that follows it, so write() and leave()
        // refuse during either.
        next.busy = s.saveMemoryConfigurationStatus == ScreenStatus::Loading
            || s.requestPasswordStatus == ScreenStatus::Loading;
        next.writeProgress = s.writeToMemoryProgress;
    }
    // A password is asked for only when the memory is being changed to locked and a device is
    // connected. Unlocking, or leaving the lock as it was, hides the field.
    next.showPassword = blocked && lockStatusChanged && next.isConnected;
    emitState(next);
}

void MemorySummaryCubit::open()
{
    if (bloc())
        bloc()->fetchEeType();
}

void MemorySummaryCubit::retry()
{
    open();
}

// Choice 0 lowers the changed flag and leaves the memory alone. Choices 1 and 2 set isBlocked to
// true or false and raise the flag, from which refreshState() derives the same choice again. Other
// numbers are ignored.
void MemorySummaryCubit::setLockChoice(int choice)
{
    MemoryConfigurationUtils *utils = workingCopy();
    if (!utils || !utils->memory() || choice < 0 || choice > 2)
        return;
    if (choice == 0) {
        utils->setLockStatusChanged(false);
        return;
    }
    utils->setMemory(utils->memory()->copyWith({.isBlocked = choice == 1}));
    utils->setLockStatusChanged(true);
}

// Starts the sequence that ends in saveStep(): the checks here, a confirmation when connected, the
// password request, then the save once onStatusChanged() sees that request succeed.
void MemorySummaryCubit::write(const QVariantMap &values)
{
    const MemorySummaryState &s = state();
    if (!bloc() || s.busy || !memory())
        return;
    // The rules apply only while the field is shown; otherwise a hidden, empty password would
    // block the write.
    if (s.showPassword && !rules().isValid(values))
        return;
    // A password typed for a lock and hidden again by another choice is not sent.
    m_password = s.showPassword ? std::optional<QString>(values.value(kPassword).toString()) : std::nullopt;
    // Without a connection there is no device to compare or overwrite, so the type check and the
    // confirmation are skipped. m_password is empty on this path, since showPassword requires a
    // connection.
    if (!s.isConnected) {
        bloc()->requestPasswordForLockedMemory();
        return;
    }
    // The EE type value read must equal the chosen capacity. With 8 read and a capacity of 16, the
    // write stops here with a toast and the typed password is dropped.
    if (bloc()->state().eeTypeValueOrNone() != s.capacity) {
        m_password.reset();
        FailureToast::show(std::make_shared<DifferentMemoryTypeFailure>(MemoryFailureMessages::differentMemoryType));
        return;
    }
    fireAndForget(confirmAndRequest(QPointer<MemorySummaryCubit>(this)));
}

QCoro::Task<void> MemorySummaryCubit::confirmAndRequest(QPointer<MemorySummaryCubit> self)
{
    auto ask = ConfirmDialog::show(
        QStringLiteral("features.memory_configuration.presentation.screens.summary.dialogs.confirm.write"),
        QStringLiteral("miscellaneous.dialogs.confirm.title"),
        {.cancelText = QStringLiteral("miscellaneous.buttons.back"), .confirmText = QStringLiteral("miscellaneous.buttons.confirm")});
    const std::optional<bool> answer = co_await std::move(ask);
    // Has to come before the next test, whose branch already writes to a member of the cubit.
    if (!self)
        co_return;
    // Cancelling, closing the dialog without an answer and losing the bloc all end the attempt,
    // and the password is not kept for a later one.
    if (answer != true || !self->bloc()) {
        self->m_password.reset();
        co_return;
    }
    self->bloc()->requestPasswordForLockedMemory();
}

// Carries the sequence on from the bloc's results: a granted password request leads to saveStep(),
// a finished save to the toast and the return to the operation choice.
void MemorySummaryCubit::onStatusChanged(MemoryOperation::Operation operation,
                                                           ScreenStatus::Status status)
{
    if (!bloc())
        return;
    if (operation == MemoryOperation::RequestPassword && status == ScreenStatus::Success) {
        // The callback may run after the page is gone, so it holds a guarded pointer instead of
        // this.
        QPointer<MemorySummaryCubit> self(this);
        MemoryScreens::answerPassword(*bloc(), Routes::MemoryConfigurationSummaryRoute, [self] {
            if (self)
                self->saveStep();
        });
    } else if (operation == MemoryOperation::SaveMemoryConfiguration && status == ScreenStatus::Success) {
        FailureToast::showSuccess(
            QStringLiteral("features.memory_configuration.presentation.screens.summary.toasts.success.memory_saved"));
        Q_EMIT popUntil(Routes::MemoryConfigurationOperationChoiceRoute);
    } else if (operation == MemoryOperation::SaveMemoryConfiguration && status == ScreenStatus::Failure) {
        m_password.reset();
    }
}

void MemorySummaryCubit::saveStep()
{
    if (!bloc())
        return;
    // Moved into a local and cleared before the save starts, so the cubit no longer holds the
    // password while the bloc works. A further write() has to set it again from the form.
    const QString password = m_password.value_or(QString());
    m_password.reset();
    bloc()->saveWorkingCopy(password);
}

void MemorySummaryCubit::leave()
{
    // Going back is refused while a password request or a save is running, so the page stays to
    // receive the result.
    if (!state().busy)
        Q_EMIT back();
}
