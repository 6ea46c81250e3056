#include "features/memory_configuration/presentation/cubit/memory_list_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "services/memory_service.h"

#include <QPointer>

MemoryListCubit::MemoryListCubit(QObject *parent)
    : Cubit(MemoryListState{}, parent)
{
}

QCoro::Task<void> MemoryListCubit::loadMemory(qint64 id)
{
    QPointer<MemoryListCubit> self(this);
    safeEmit(*this, state().copyWith(ScreenStatus::Loading));
    MemoryConfigurationUtils &utils = service<MemoryConfigurationUtils>();
    utils.reset();
    const quint64 generation = utils.generation();
    FailurePtr failure;
    auto work = ErrorUtils::runWithErrorHandling(
        [&utils, id, generation]() -> QCoro::Task<void> {
            auto find = service<MemoryService>().findOne(id);
            Memory memory = co_await std::move(find);
            // Another memory or workflow took the working copy meanwhile.
            if (!utils.isCurrent(generation))
                throw UnknownFailure(QStringLiteral("The memory being configured changed"));
            utils.setMemory(std::move(memory));
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    if (!self)
        co_return;
    safeEmit(*this, failure ? state().copyWith(ScreenStatus::Failure, failure) : state().copyWith(ScreenStatus::Success));
}
