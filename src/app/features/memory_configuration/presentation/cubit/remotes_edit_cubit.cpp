#include "features/memory_configuration/presentation/cubit/remotes_edit_cubit.h"

#include "core/di/service_container.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

RemotesEditCubit::RemotesEditCubit(QObject *parent)
    : Cubit(RemotesEditState{}, parent)
{
}

void RemotesEditCubit::save(const Remote &remote)
{
    MemoryConfigurationUtils &utils = service<MemoryConfigurationUtils>();
    if (!utils.memory() || !utils.memory()->remotes())
        return;
    QList<Remote> remotes = *utils.memory()->remotes();
    for (Remote &candidate : remotes) {
        if (candidate.code() == remote.code()) {
            candidate = remote;
            utils.setMemory(utils.memory()->copyWith({.remotes = std::optional<QList<Remote>>(std::move(remotes))}));
            return;
        }
    }
}
