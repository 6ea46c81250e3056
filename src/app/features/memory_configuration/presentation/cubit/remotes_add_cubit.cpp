#include "features/memory_configuration/presentation/cubit/remotes_add_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/remote_codec.h"

#include <QPointer>
#include <QSet>

RemotesAddCubit::RemotesAddCubit(QObject *parent)
    : Cubit(RemotesAddState{}, parent)
{
}

QCoro::Task<void> RemotesAddCubit::saveRemotes(QList<Remote> found)
{
    QPointer<RemotesAddCubit> self(this);
    safeEmit(*this, state().copyWith(ScreenStatus::Loading));
    FailurePtr failure;
    auto work = ErrorUtils::runWithErrorHandling(
        [&found]() -> QCoro::Task<void> {
            MemoryConfigurationUtils &utils = service<MemoryConfigurationUtils>();
            if (!utils.memory())
                throw UnknownFailure(QStringLiteral("No memory is being configured"));
            const quint64 generation = utils.generation();
            const Memory memory = *utils.memory();
            QSet<QString> foundCodes;
            for (const Remote &remote : found)
                foundCodes.insert(remote.code());
            QList<Remote> kept;
            for (const Remote &remote : memory.remotes().value_or(QList<Remote>())) {
                if (!foundCodes.contains(remote.code()))
                    kept.append(remote);
            }
            const RemoteCodec &codec = service<RemoteCodec>();
            QList<Remote> remotes;
            for (const Remote &remote : found) {
                auto enrich = codec.enrichRemote(remote);
                remotes.append(co_await std::move(enrich));
            }
            remotes.append(kept);
            if (!utils.isCurrent(generation))
                throw UnknownFailure(QStringLiteral("The memory being configured changed"));
            utils.setHasAddedRemotes(!found.isEmpty());
            utils.setMemory(memory.copyWith({.remotes = std::optional<QList<Remote>>(std::move(remotes))}));
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    if (self)
        safeEmit(*this, failure ? state().copyWith(ScreenStatus::Failure, failure) : state().copyWith(ScreenStatus::Success));
}
