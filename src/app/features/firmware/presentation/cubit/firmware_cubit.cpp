#include "features/firmware/presentation/cubit/firmware_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "services/firmware_service.h"

#include <algorithm>

namespace {

/// An entry whose path would lead outside the firmware folder is not shown:
/// nothing could be downloaded or uploaded through it.
bool staysInFirmwareFolder(const FileSystemEntry &entry)
{
    try {
        (void)FirmwarePaths::resolve(entry.path());
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Firmware listing: entry left out:" << e.what();
        return false;
    }
}

} // namespace

bool operator==(const FirmwareState &a, const FirmwareState &b)
{
    const auto sameEntry = [](const FileSystemEntry &x, const FileSystemEntry &y) { return x == y && x.id() == y.id(); };
    return static_cast<const ScreenState &>(a) == static_cast<const ScreenState &>(b)
        && std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(), sameEntry);
}

FirmwareCubit::FirmwareCubit(QObject *parent)
    : Bloc(FirmwareState{}, parent)
{
    on<FirmwareListRequested>(&FirmwareCubit::onListRequested, EventPolicy::restartable);
}

QCoro::Task<void> FirmwareCubit::onListRequested(const FirmwareListRequested &event, Emitter<FirmwareState> &emit)
{
    if (emit.isDone())
        co_return;
    FirmwareState loading = emit.state();
    loading.status = ScreenStatus::Loading;
    emit(loading);

    const QString folder = event.folder;
    std::vector<FileSystemEntry> entries;
    FailurePtr failure;
    auto listed = ErrorUtils::runWithErrorHandling(
        [&]() -> QCoro::Task<void> {
            auto found = service<FirmwareService>().findAll(folder);
            entries = co_await std::move(found);
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(listed);

    if (emit.isDone())
        co_return;
    FirmwareState next = emit.state();
    if (failure) {
        next.status = ScreenStatus::Failure;
        next.exception = std::move(failure);
    } else {
        next.status = ScreenStatus::Success;
        next.entries.clear();
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(next.entries), staysInFirmwareFolder);
    }
    emit(std::move(next));
}
