/*
 * Holds a local copy of one remote for a page that edits its name and channel. setRemote() takes
 * the remote once, chooseChannel() swaps it for a changed copy, and both end in refresh(), which
 * derives the page's state from it. save() checks the form's values and passes a renamed copy to
 * the RemotesEditCubit. Until a remote is set, refreshing, choosing a channel and saving do
 * nothing.
 */
#include "features/memory_configuration/presentation/cubit/memory_remote_edit_controller.h"

#include "core/utils/logging.h"

MemoryConfigurationRemoteEditController::MemoryConfigurationRemoteEditController(QObject *parent)
    : Cubit(MemoryRemoteEditState{}, parent)
    , m_cubit(new RemotesEditCubit(this))
{
}

QVariant MemoryConfigurationRemoteEditController::remoteArgument() const
{
    return m_remote ? QVariant::fromValue(*m_remote) : QVariant();
}

void MemoryConfigurationRemoteEditController::setRemote(const QVariant &remote)
{
    // The type must match exactly, since the cast below reads the variant's memory as a Remote
    // without converting it.
    if (remote.metaType() != QMetaType::fromType<Remote>()) {
        qCWarning(lcUi) << "Remote edit: the argument is no remote";
        return;
    }
    if (m_remote) {
        qCWarning(lcUi) << "Remote edit: the remote is set once";
        return;
    }
    // No default constructor: read the value in place (its type is checked above).
    m_remote = *static_cast<const Remote *>(remote.constData());
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationRemoteEditController::refresh()
{
    if (isClosed() || !m_remote)
        return;
    MemoryRemoteEditState next = state();
    next.name = m_remote->name();
    next.code = m_remote->code();
    // A remote with no button list is treated like one with an empty list: hasButton is false and
    // both numbers are 0.
    const QList<RemoteButton> buttons = m_remote->remoteButtons().value_or(QList<RemoteButton>());
    next.hasButton = !buttons.isEmpty();
    next.buttonNumber = buttons.isEmpty() ? 0 : int(buttons.first().order());
    next.channelNumber = buttons.isEmpty() ? 0 : int(buttons.first().channel());
    emitState(next);
}

const FormRules &MemoryConfigurationRemoteEditController::rules()
{
    static const FormRules rules = [] {
        FormRules r;
        r.field(QStringLiteral("name"), {FormRules::required(QStringLiteral("models.remote.name"))});
        // An empty rule list makes the field known to the form while accepting whatever it holds.
        r.field(QStringLiteral("code"), {});
        return r;
    }();
    return rules;
}

void MemoryConfigurationRemoteEditController::chooseChannel(int channel)
{
    if (!m_remote || !m_remote->remoteButtons() || m_remote->remoteButtons()->isEmpty())
        return;
    // The new list is built from the first button alone, the one refresh() shows; the changed
    // channel stays in m_remote until save() passes it on.
    const RemoteButton first = m_remote->remoteButtons()->first().copyWith({.channel = channel});
    m_remote = m_remote->copyWith({.remoteButtons = std::optional<QList<RemoteButton>>(QList<RemoteButton>{first})});
    refresh();
}

void MemoryConfigurationRemoteEditController::save(const QVariantMap &values)
{
    if (!m_remote || !rules().isValid(values))
        return;
    // The new name goes only into the copy handed over; m_remote and the state keep the old one.
    m_cubit->save(m_remote->copyWith({.name = values.value(QStringLiteral("name")).toString()}));
    Q_EMIT done();
}
