#include "features/memory_configuration/presentation/cubit/memory_info_bloc.h"

#include "core/presentation/screen_request.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

MemoryConfigurationInfoBloc::MemoryConfigurationInfoBloc(QObject *parent)
    : Bloc(MemoryInfoState{}, parent)
{
    QPointer<MemoryConfigurationInfoBloc> self(this);
    on<MemoryInfoSubmitted>(
        [self](const MemoryInfoSubmitted &event, Emitter<MemoryInfoState> &emit) -> QCoro::Task<void> {
            // Read now: the page may be gone when the working copy is ready.
            const bool reachable = self && self->m_bloc && self->m_bloc->state().isConnected;
            auto request = runScreenRequest(emit, [event, reachable](MemoryInfoState &success) -> QCoro::Task<void> {
                auto initialize = MemoryScreens::workingCopy().initialize(event.address, event.name);
                co_await std::move(initialize);
                const std::optional<Memory> &memory = MemoryScreens::memory();
                success.showImportButton = memory && !memory->id() && reachable;
            });
            co_await std::move(request);
            if (self && !self->isClosed() && self->m_bloc && self->state().status == ScreenStatus::Success)
                Q_EMIT self->navigate(Routes::MemoryConfigurationRemotesAddRoute,
                                      MemoryScreens::blocArgs(self->m_bloc, {{QStringLiteral("showImportButton"),
                                                                              self->state().showImportButton}}));
        },
        EventPolicy::droppable);
}

const FormRules &MemoryConfigurationInfoBloc::rules()
{
    static const FormRules rules =
        MemoryScreens::nameForm(QStringLiteral("models.memory.name"), QStringLiteral("address"));
    return rules;
}

void MemoryConfigurationInfoBloc::submit(const QVariantMap &values)
{
    if (!rules().isValid(values))
        return;
    const QString address = values.value(QStringLiteral("address")).toString();
    add(MemoryInfoSubmitted{values.value(QStringLiteral("name")).toString(),
                            address.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(address)});
}

void MemoryConfigurationInfoBloc::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
    Q_EMIT blocChanged();
}
