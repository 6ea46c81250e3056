// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_info_bloc.h"

#include "kit/screen_request.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

namespace {
// The rules are built on the first call and the same object is handed out by reference afterwards,
// so they must not depend on one page or its state.
const FormRules &memoryInfoRules()
{
    static const FormRules rules =
        MemoryScreens::nameForm(QStringLiteral("models.memory.name"), QStringLiteral("address"));
    return rules;
}

// Turns the form's raw values into the event. A missing key reads as an empty string. Trimming
// only tests the address for blankness: "  " becomes no address, while " 12 " is passed on with
// its spaces.
MemoryInfoSubmitted memoryInfoOf(const QVariantMap &values)
{
    const QString address = values.value(QStringLiteral("address")).toString();
    return {values.value(QStringLiteral("name")).toString(),
            address.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(address)};
}
} // namespace

MemoryConfigurationInfoBloc::MemoryConfigurationInfoBloc(QObject *parent)
    : Cubit(MemoryInfoState{}, parent)
    , m_form(formSending<MemoryInfoSubmitted>(
          this, memoryInfoRules(), memoryInfoOf,
          [this](const MemoryInfoSubmitted &event, Emitter<MemoryInfoState> &emit) { return onSubmitted(event, emit); }))
{
}

QCoro::Task<void> MemoryConfigurationInfoBloc::onSubmitted(const MemoryInfoSubmitted &event,
                                                           Emitter<MemoryInfoState> &emit)
{
    // The wait below can outlast this object. After it, members are reached through this pointer,
    // which turns null when the object is destroyed.
    QPointer<MemoryConfigurationInfoBloc> self(this);
    // Read now: the page may be gone when the working copy is ready.
    const bool reachable = m_bloc && m_bloc->state().isConnected;
    // Held by this frame while the memory is made; the work reaches it from here.
    const std::shared_ptr<MemoryConfigurationUtils> held = m_bloc ? m_bloc->workingCopyHandle() : nullptr;
    MemoryConfigurationUtils *copy = held.get();
    auto request = runScreenRequest(emit, [event, reachable, copy](MemoryInfoState &success) -> QCoro::Task<void> {
        // Thrown inside the request's work rather than returned early, so a missing workflow takes
        // the same failure path as an error from initialize().
        if (!copy)
            throw UnknownFailure(QStringLiteral("No memory workflow to create the memory in"));
        auto initialize = copy->initialize(event.address, event.name);
        co_await std::move(initialize);
        const std::optional<Memory> &memory = copy->memory();
        // Written only once initialize() has succeeded. A memory without an id and a connected
        // receiver give true; the same memory without a connection gives false.
        success.showImportButton = memory && !memory->id() && reachable;
    });
    co_await std::move(request);
    // The order of the tests matters, because the later ones go through self. The orchestrator is
    // checked again because it may have gone during the wait, and any status but Success leaves
    // the page where it is.
    if (self && !self->isClosed() && self->m_bloc && self->state().status == ScreenStatus::Success)
        Q_EMIT self->navigate(Routes::MemoryConfigurationRemotesAddRoute,
                              MemoryScreens::blocArgs(self->m_bloc, {{QStringLiteral("showImportButton"),
                                                                      self->state().showImportButton}}));
}

void MemoryConfigurationInfoBloc::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    setArgument(m_bloc, bloc);
}
