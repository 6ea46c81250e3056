#include "features/memory_configuration/presentation/cubit/memory_type_selector_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "services/memory_type_service.h"

#include <QPointer>

MemoryTypeSelectorCubit::MemoryTypeSelectorCubit(QObject *parent)
    : Cubit(MemoryTypeSelectorState{}, parent)
{
}

QCoro::Task<QList<MemoryType>> MemoryTypeSelectorCubit::findAll()
{
    QPointer<MemoryTypeSelectorCubit> self(this);
    safeEmit(*this, state().copyWith(ScreenStatus::Loading));
    QList<MemoryType> result;
    FailurePtr failure;
    auto work = ErrorUtils::runWithErrorHandling(
        [&result]() -> QCoro::Task<void> {
            auto find = service<MemoryTypeService>().findAll(FindAllRequest(-1));
            const std::vector<MemoryType> types = co_await std::move(find);
            result = QList<MemoryType>(types.begin(), types.end());
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    if (self)
        safeEmit(*this, failure ? state().copyWith(ScreenStatus::Failure, failure) : state().copyWith(ScreenStatus::Success));
    co_return failure ? QList<MemoryType>() : result;
}
