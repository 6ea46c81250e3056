#include "features/sync/presentation/bloc/sync_bloc.h"

#include "core/di/service_container.h"
#include "core/network/network_info.h"
#include "core/presentation/screen_request.h"
#include "services/sync_service/sync_service.h"

SyncBloc::SyncBloc(QObject *parent)
    : Bloc(SyncState{}, parent)
{
    on<SyncOpened>(&SyncBloc::onOpened, EventPolicy::droppable);
    on<SyncStarted>(&SyncBloc::onStarted, EventPolicy::droppable);
}

QCoro::Task<void> SyncBloc::onOpened(const SyncOpened &, Emitter<SyncState> &emit)
{
    if (emit.isDone() || emit.state().status != ScreenStatus::Initial)
        co_return;
    NetworkInfo network; // lives while its check runs
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    if (emit.isDone())
        co_return; // the screen went away meanwhile
    if (!online) {
        SyncState skipped = emit.state();
        skipped.status = ScreenStatus::Success;
        skipped.offline = true;
        emit(std::move(skipped));
        co_return;
    }
    const SyncStarted started;
    auto task = onStarted(started, emit);
    co_await std::move(task);
}

QCoro::Task<void> SyncBloc::onStarted(const SyncStarted &, Emitter<SyncState> &emit)
{
    auto work = [](SyncState &) -> QCoro::Task<void> {
        auto sync = service<SyncService>().syncAll();
        co_await std::move(sync);
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
