// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/remotes_edit_cubit.h"

#include "core/utils/logging.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

RemotesEditCubit::RemotesEditCubit(QObject *parent)
    : Cubit(RemotesEditState{}, parent)
{
    // The form calls back into submitValid() with its values. Capturing this is sound because the
    // form is created as a child of this object.
    m_form = new PageForm(rules(), [this](const QVariantMap &values) { submitValid(values); }, this);
}

QVariant RemotesEditCubit::remoteArgument() const
{
    return m_remote ? QVariant::fromValue(*m_remote) : QVariant();
}

void RemotesEditCubit::setRemote(const QVariant &remote)
{
    if (remote.metaType() != QMetaType::fromType<Remote>()) {
        qCWarning(lcUi) << "Remote edit: the argument is no remote";
        return;
    }
    // A second remote is refused, so a later write to the property cannot discard a name or
    // channel being edited.
    if (m_remote) {
        qCWarning(lcUi) << "Remote edit: the remote is set once";
        return;
    }
    // No default constructor: read the value in place (its type is checked above).
    m_remote = *static_cast<const Remote *>(remote.constData());
    refresh();
    Q_EMIT setupChanged();
}

void RemotesEditCubit::refresh()
{
    if (isClosed() || !m_remote)
        return;
    RemotesEditState next = state();
    next.name = m_remote->name();
    next.code = m_remote->code();
    const QList<RemoteButton> buttons = m_remote->remoteButtons().value_or(QList<RemoteButton>());
    next.hasButton = !buttons.isEmpty();
    // Without buttons both numbers are 0, and hasButton tells that case apart from a real value.
    // Only the first button is ever shown.
    next.buttonNumber = buttons.isEmpty() ? 0 : int(buttons.first().order());
    next.channelNumber = buttons.isEmpty() ? 0 : int(buttons.first().channel());
    emitState(next);
}

void RemotesEditCubit::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    setArgument(m_bloc, bloc);
}

void RemotesEditCubit::save(const Remote &remote)
{
    MemoryConfigurationUtils *utils = MemoryScreens::workingCopyOf(m_bloc);
    if (!utils || !utils->memory() || !utils->memory()->remotes())
        return;
    // The replacement is made in a copy of the list, which is handed back only when a remote with
    // the same code is found.
    QList<Remote> remotes = *utils->memory()->remotes();
    for (Remote &candidate : remotes) {
        if (candidate.code() == remote.code()) {
            candidate = remote;
            MemoryScreens::setRemotes(utils, std::move(remotes));
            // Returning here is required as well as enough: the list has just been moved from, so
            // the loop must not go on over it.
            return;
        }
    }
}

const FormRules &RemotesEditCubit::rules()
{
    static const FormRules rules =
        MemoryScreens::nameForm(QStringLiteral("models.remote.name"), QStringLiteral("code"));
    return rules;
}

void RemotesEditCubit::chooseChannel(int channel)
{
    if (!m_remote || !m_remote->remoteButtons() || m_remote->remoteButtons()->isEmpty())
        return;
    const RemoteButton first = m_remote->remoteButtons()->first().copyWith({.channel = channel});
    // The list is rebuilt with the first button alone. A remote with buttons 1 and 2, given
    // channel 5, ends up with button 1 on channel 5 and no button 2. The change stays in m_remote
    // until submitValid() saves it.
    m_remote = m_remote->copyWith({.remoteButtons = std::optional<QList<RemoteButton>>(QList<RemoteButton>{first})});
    refresh();
}

void RemotesEditCubit::openButton()
{
    if (!state().hasButton)
        return;
    // The current button and channel go along as arguments; the answer arrives later through
    // returned(), which forwards it to channelChosen().
    Q_EMIT navigateForResult(Routes::RemoteButtonAssociationRoute,
                             {{QStringLiteral("buttonNumber"), state().buttonNumber},
                              {QStringLiteral("channelNumber"), state().channelNumber}});
}

void RemotesEditCubit::channelChosen(const QVariant &result)
{
    // Only a number is a choice; back without one leaves the channel.
    const QMetaType type = result.metaType();
    // The type is tested before converting because toInt() gives 0 for an empty value, which would
    // otherwise be taken as channel 0. A number in a string is ignored too.
    if (type == QMetaType::fromType<int>() || type == QMetaType::fromType<double>() || type == QMetaType::fromType<qint64>())
        chooseChannel(result.toInt());
}

void RemotesEditCubit::submitValid(const QVariantMap &values)
{
    if (!m_remote)
        return;
    // Only the name is taken from the form; the channel already sits in m_remote. The code is left
    // unchanged, which lets save() find the remote to replace.
    save(m_remote->copyWith({.name = values.value(QStringLiteral("name")).toString()}));
    Q_EMIT back();
}
