/*
 * Drives the memory setup page by turning the shared working copy, the remotes list's selection
 * and the creation status into one screen state. Changes in those three sources lead to refresh(),
 * which rebuilds the state, and the page's actions check that state before they act. Actions write
 * to the working copy through MemoryScreens or MemoryConfigurationUtils instead of patching the
 * state, so its change signal brings the result back. Steps that wait for the network, the backend
 * or a dialog are static coroutines, because the page may be gone when they resume.
 */
#include "features/memory_configuration/presentation/cubit/memory_setup_controller.h"

#include "core/network/network_info.h"
#include "core/presentation/custom_toast.h"
#include "core/presentation/overlay_requests.h"
#include "core/presentation/text_translator.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

#include <cmath>

MemoryConfigurationSetupController::MemoryConfigurationSetupController(QObject *parent)
    : Cubit(MemorySetupScreenState{}, parent)
    , m_cubit(new MemorySetupCubit(this))
    , m_remotes(new MemoryConfigurationRemotesListModel(this))
{
    connect(&MemoryScreens::workingCopy(), &MemoryConfigurationUtils::changed, this,
            &MemoryConfigurationSetupController::refresh);
    connect(m_remotes, &MemoryConfigurationRemotesListModel::selectionChanged, this,
            &MemoryConfigurationSetupController::refresh);
    connect(m_cubit, &StateMachineBase::stateChanged, this, &MemoryConfigurationSetupController::refresh);
    connect(m_cubit, &StateMachineBase::failed, this, [this] { FailureToast::show(m_cubit->state().exception); });
    // Computes a first state from the working copy at once, since the connections above react to
    // later changes only.
    refresh();
}

// The state is refreshed before setupChanged goes out, so a listener that reads canLink already
// sees the value for the new bloc.
void MemoryConfigurationSetupController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationSetupController::refresh()
{
    if (isClosed())
        return;
    const std::optional<Memory> &memory = MemoryScreens::memory();
    const QList<Remote> all = MemoryScreens::remotesOf(memory);
    // The list gets its remotes before selectionMode and selectedCount are read further down, so
    // those two describe the current list and not the previous one.
    m_remotes->setRemotes(all);
    MemorySetupScreenState next = state();
    next.status = m_cubit->state().status;
    next.exception = m_cubit->state().exception;
    next.remoteCount = int(all.size());
    next.virtualCount = int(MemoryScreens::virtualRemotes(all).size());
    next.capacity = memory ? int(memory->memoryType().size()) : 0;
    next.memoryTypeId = memory ? memory->memoryType().id() : -1;
    // Linking needs a memory with an id, remotes added in this workflow and a bloc whose
    // connection is not the internet. The memory and m_bloc are tested before they are
    // dereferenced, so a missing one gives false.
    next.canLink = memory && memory->id() && MemoryScreens::workingCopy().hasAddedRemotes() && m_bloc
        && m_bloc->state().connectionType != ConnectionType::internet;
    next.selectionMode = m_remotes->selectionMode();
    next.selectedCount = m_remotes->selectedCount();
    emitState(next);
}

// A value that does not hold exactly a MemoryType is ignored, because the cast below reads its
// bytes without any conversion. The number of remotes is not compared with the new type's size
// here.
void MemoryConfigurationSetupController::selectMemoryType(const QVariant &memoryType)
{
    MemoryConfigurationUtils &utils = MemoryScreens::workingCopy();
    if (memoryType.metaType() != QMetaType::fromType<MemoryType>() || !utils.memory())
        return;
    // No default constructor: read the value in place (its type is checked above).
    utils.setMemory(utils.memory()->copyWith({.memoryType = *static_cast<const MemoryType *>(memoryType.constData())}));
}

void MemoryConfigurationSetupController::addVirtualRemotes()
{
    if (!state().canAdd())
        return;
    fireAndForget(checkAndAsk(QPointer<MemoryConfigurationSetupController>(this)));
}

QCoro::Task<void> MemoryConfigurationSetupController::checkAndAsk(QPointer<MemoryConfigurationSetupController> self)
{
    NetworkInfo network;
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    // The page can be destroyed during the connectivity check. From here on the members may be
    // touched only through a self that is still set.
    if (!self)
        co_return;
    if (!online) {
        CustomToast::instance().show(
            CustomToast::Warning, TextTranslator::current().tr(QStringLiteral("miscellaneous.toasts.warning.title")),
            TextTranslator::current().tr(
                QStringLiteral("features.memory_configuration.presentation.screens.setup.confirm.warning.internet_not_available")));
        co_return;
    }
    // Checked a second time because remotes may have been added or a creation started during the
    // wait. The maximum is read now for the same reason.
    if (self->state().canAdd())
        Q_EMIT self->askVirtualCount(self->state().maxNew());
}

void MemoryConfigurationSetupController::createVirtualRemotes(int count)
{
    // Keeps the count between 1 and the free slots, and refuses a second creation while one is
    // running.
    if (count < 1 || count > state().maxNew() || state().status == ScreenStatus::Loading)
        return;
    fireAndForget(create(m_cubit, count));
}

// The raw pointer is used only to start the creation, before the first suspension, so nothing here
// depends on it after the wait.
QCoro::Task<void> MemoryConfigurationSetupController::create(MemorySetupCubit *cubit, int count)
{
    auto creating = cubit->createVirtuals(count);
    QList<Remote> remotes = co_await std::move(creating);
    // Stored even when the page has gone meanwhile; a failure returns none.
    if (!remotes.isEmpty())
        MemoryScreens::setRemotes(std::move(remotes));
}

void MemoryConfigurationSetupController::link()
{
    // canLink dates from the last refresh, while m_bloc may have become null since, so both are
    // tested.
    if (state().canLink && m_bloc)
        Q_EMIT navigate(MemoryRoutes::linkVirtual, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_bloc.data())}});
}

void MemoryConfigurationSetupController::enterSelection()
{
    m_remotes->setSelectionMode(true);
}

void MemoryConfigurationSetupController::cancelSelection()
{
    m_remotes->setSelectionMode(false);
}

void MemoryConfigurationSetupController::deleteSelected()
{
    if (!m_remotes->selectionMode() || m_remotes->selectedCount() == 0)
        return;
    // The ticked remotes are handed over by value, so changing ticks while the dialog is open does
    // not change what gets deleted.
    fireAndForget(confirmDelete(QPointer<MemoryConfigurationSetupController>(this), m_remotes->selected()));
}

QCoro::Task<void> MemoryConfigurationSetupController::confirmDelete(QPointer<MemoryConfigurationSetupController> self,
                                                                    QList<Remote> selected)
{
    auto ask = ConfirmDialog::show(
        QStringLiteral("features.memory_configuration.presentation.screens.setup.dialogs.confirm.delete_remotes"),
        QStringLiteral("miscellaneous.dialogs.confirm.title"),
        {.confirmText = QStringLiteral("miscellaneous.buttons.delete")});
    const std::optional<bool> answer = co_await std::move(ask);
    // The answer has three forms: true, false and none. Comparing with true makes a dialog closed
    // without an answer count as a refusal.
    if (answer != true || !self)
        co_return;
    // The remotes are read again after the answer, so one added while the dialog was open is kept
    // unless it matches the selection.
    MemoryScreens::setRemotes(MemoryScreens::without(MemoryScreens::remotesOf(MemoryScreens::memory()), selected));
    self->m_remotes->setSelectionMode(false);
}

void MemoryConfigurationSetupController::next()
{
    if (state().canProceed() && m_bloc)
        Q_EMIT navigate(MemoryRoutes::summary, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_bloc.data())}});
}

void MemoryConfigurationSetupController::leave()
{
    Q_EMIT back();
}

// Parses as a double, so a fraction within the range passes here and is turned down by
// parseCount(). With a maximum of 5, "0" gives the minimum message, "6" the maximum message, and
// "2.5" no message.
QString MemoryConfigurationSetupController::validateCount(const QString &text, int maximum)
{
    const TextTranslator &t = TextTranslator::current();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1)
        return t.tr(QStringLiteral("validations.min"), {{QStringLiteral("value"), QStringLiteral("1")}});
    if (value > maximum)
        return t.tr(QStringLiteral("validations.max"), {{QStringLiteral("value"), QString::number(maximum)}});
    return {};
}

// Surrounding spaces are dropped: " 3 " gives 3, while "2.5" and an empty text give -1. A negative
// whole number comes back as it is, so the range has to be checked separately.
int MemoryConfigurationSetupController::parseCount(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}
