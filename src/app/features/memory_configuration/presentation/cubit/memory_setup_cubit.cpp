#include "features/memory_configuration/presentation/cubit/memory_setup_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "services/remote_service.h"

#include <QPointer>

MemorySetupCubit::MemorySetupCubit(QObject *parent)
    : Cubit(MemorySetupState{}, parent)
{
}

QCoro::Task<QList<Remote>> MemorySetupCubit::createVirtuals(int count)
{
    QPointer<MemorySetupCubit> self(this);
    safeEmit(*this, state().copyWith(ScreenStatus::Loading));
    QList<Remote> result;
    FailurePtr failure;
    const quint64 generation = service<MemoryConfigurationUtils>().generation();
    auto work = ErrorUtils::runWithErrorHandling(
        [&result, count, generation]() -> QCoro::Task<void> {
            auto create = service<RemoteService>().createVirtuals(count);
            const std::vector<Remote> created = co_await std::move(create);
            // The workflow was left meanwhile: these remotes are not the next memory's.
            if (!service<MemoryConfigurationUtils>().isCurrent(generation))
                throw UnknownFailure(QStringLiteral("The memory being configured changed"));
            // Read after the backend answered: the list the caller stores is
            // the working copy as it is now.
            const std::optional<Memory> &memory = service<MemoryConfigurationUtils>().memory();
            QList<Remote> all = memory ? memory->remotes().value_or(QList<Remote>()) : QList<Remote>();
            for (const Remote &remote : created)
                all.append(remote);
            result = std::move(all);
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    if (self)
        safeEmit(*this, failure ? state().copyWith(ScreenStatus::Failure, failure) : state().copyWith(ScreenStatus::Success));
    co_return failure ? QList<Remote>() : result;
}
