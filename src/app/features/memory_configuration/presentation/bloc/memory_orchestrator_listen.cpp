// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Listening for remotes, finding one remote and linking a virtual remote:
// the live-frame side of the memory configuration orchestrator (Bluetooth only).

#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "features/memory_configuration/exceptions/memory_configuration_failures.h"
#include "features/memory_configuration/presentation/bloc/memory_orchestrator_internal.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_logging.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "services/remote_service.h"

#include <QPointer>

#include <algorithm>

using namespace MemoryConfigurationEvents;

namespace {

/// Listening, finding and linking speak to the receiver directly.
void requireBluetooth(const MemoryConfigurationOrchestratorState &state, const char *what)
{
    // The text given in what opens the message, as in "Finding a remote needs a Bluetooth link".
    // Callers check inside their work lambda, before the first use of the link.
    if (!state.isBluetooth())
        throw BluetoothOperationFailure(QString::fromLatin1(what) + QStringLiteral(" needs a Bluetooth link"));
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Listen

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onStartAddRemotes(const StartAddRemotesOperation &, Emit &emit)
{
    update(emit, [](State &s) {
        s.addRemoteStatus = ScreenStatus::Loading;
        s.addRemoteConnecting = true;
    });
    if (!emit.isAlive())
        co_return;
    // The session is shared because it must outlast m_listen: this handler, a stop and each
    // running onFrame hold their own pointer, so resetting the member never pulls it from under
    // them.
    auto session = std::make_shared<ListenSession>();
    m_listen = session;
    // Copies taken before the first wait on the link: after it the bloc may be gone, and the
    // subscribe and the clean-up then work from these locals alone.
    const State start = emit.state();
    const MemoryLink memoryLink = link();

    auto subscribe = attempt([session, start, memoryLink]() -> QCoro::Task<void> {
        requireBluetooth(start, "Listening for remotes");
        auto task = memoryLink.listen();
        session->stream = co_await std::move(task);
    });
    const FailurePtr failure = co_await std::move(subscribe);
    // Completed on success and failure alike and before any early return, since a stop may be
    // waiting on it. The stop tells the two apart by whether the stream is set.
    session->subscribed.complete();
    if (!emit.isAlive()) {
        // With the bloc gone nothing can be published, but a subscription that did succeed still
        // has to be switched off, or the receiver's notifications would stay on.
        session->done.complete();
        if (session->stream)
            co_await memoryLink.stopListeningQuietly();
        co_return;
    }
    if (failure) {
        // Reset only if the member still points to this session; a newer listen may have taken its
        // place during the wait.
        if (m_listen == session)
            m_listen.reset();
        session->done.complete();
        update(emit, [&failure](State &s) {
            s.addRemoteStatus = ScreenStatus::Failure;
            s.addRemoteConnecting = false;
            setError(s, MemoryOperation::AddRemote, failure);
        });
        co_return;
    }

    // A stop or a close that came while connecting takes over from here.
    if (!session->done.isCompleted() && !session->stopRequested) {
        update(emit, [](State &s) {
            s.addRemoteStatus = ScreenStatus::Loading;
            s.addRemoteConnecting = false;
        });
        // Remotes already in the state seed the list, because onFrame publishes session->found as
        // a whole and would otherwise drop them.
        session->found = emit.state().foundRemotes;
        const qint64 now = m_clock->nowMs();
        // Counting the known codes as just seen keeps a button still held from before from raising
        // an "already linked" warning at once; after the window a new press does raise it.
        for (const Remote &remote : std::as_const(session->found))
            session->seen.insert(remote.code(), now);
        // The callbacks hold the session weakly: the session holds the stream, so a strong pointer
        // inside the stream's connections would close a cycle.
        const std::weak_ptr<ListenSession> weak = session;
        session->frames = connect(session->stream.get(), &NotificationStream::valueReceived, this,
                                  [this, weak](const DeviceBytes &frame) {
                                      if (const auto s = weak.lock())
                                          fireAndForget(onFrame(s, frame));
                                  });
        // The end of the stream counts as a lost link only when nobody asked for it; after a stop
        // or a close it is ignored.
        session->streamEnded = connect(session->stream.get(), &NotificationStream::finished, this, [weak] {
            const auto s = weak.lock();
            if (s && !s->stopRequested && !s->done.isCompleted()) {
                s->linkLost = true;
                s->done.complete();
            }
        });
    }

    // The handler stays suspended here for the whole listen. If a stop came while connecting, no
    // signal was connected, and disconnecting the two empty connections below does nothing.
    co_await session->done.future();
    QObject::disconnect(session->frames);
    QObject::disconnect(session->streamEnded);
    if (session->stopRequested)
        co_return; // the stop switched the notifications off and publishes
    // Closed, destroyed, or the link was lost: the notifications go off and
    // the link is closed here.
    co_await memoryLink.stopListeningQuietly();
    if (!emit.isAlive())
        co_return;
    if (m_listen == session)
        m_listen.reset();
    // A close leaves this flag unset and so reports no error; only an unrequested end of the
    // stream does.
    if (session->linkLost) {
        update(emit, [](State &s) {
            s.addRemoteStatus = ScreenStatus::Failure;
            s.addRemoteConnecting = false;
            setError(s, MemoryOperation::AddRemote,
                     std::make_shared<BluetoothOperationFailure>(
                         QStringLiteral("The connection to the device was lost while listening for remotes")));
        });
    }
}

// Handles one live frame: decode, drop repeats, check against the stored memory, then list the
// remote or warn. It runs detached from the signal that started it, so both parameters are taken
// by value; references would dangle after the first suspension. Several calls may overlap, and
// each co_await is followed by a new check that the listen still runs.
QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onFrame(std::shared_ptr<ListenSession> session, DeviceBytes frame)
{
    // Turns null when the bloc is destroyed, so listening() can be asked after a wait before any
    // member is touched.
    QPointer<MemoryConfigurationOrchestratorBloc> self(this);
    const auto listening = [&] { return self && !self->isClosed() && !session->done.isCompleted(); };
    if (!listening())
        co_return;

    std::optional<Remote> remote;
    try {
        auto parse = service<RemoteCodec>().parseRemoteData(frame);
        remote = co_await std::move(parse);
    } catch (const std::exception &e) {
        qCDebug(lcMemory) << "Dropping a live frame that does not decode:" << frame << e.what();
    }
    if (!remote || !listening())
        co_return;

    // One uninterrupted step: overlapping frames of one press pass only once.
    const qint64 now = m_clock->nowMs();
    const qint64 window = m_timings.seenWindow.count();
    // The time stored is that of the last accepted frame and repeats do not renew it. With a
    // window of 1000 ms, say, and a frame accepted at 0, frames up to 1000 are dropped and one at
    // 1001 passes again.
    session->seen.removeIf([now, window](QHash<QString, qint64>::iterator it) { return now - it.value() > window; });
    if (session->seen.contains(remote->code()))
        co_return; // a held button repeats its frame
    // Marked before the stored-memory check suspends, otherwise the next repeat would pass too.
    // The mark stays even if that check fails, so a retry counts only after the window.
    session->seen.insert(remote->code(), now);

    bool linked = false;
    const std::optional<Memory> &memory = self->workingCopy().memory();
    if (memory && memory->id()) {
        // The id is copied because the working copy may change during the wait. A memory without
        // an id is not stored yet, so there is nothing to ask and linked stays false.
        const qint64 memoryId = *memory->id();
        // Separates "not linked" from "could not be asked": with no answer the frame is dropped
        // rather than listed as new.
        bool checked = false;
        try {
            auto exists = service<RemoteService>().existsInMemory(remote->code(), memoryId);
            linked = co_await std::move(exists);
            checked = true;
        } catch (const std::exception &e) {
            qCWarning(lcMemory) << "Dropping a frame whose stored-memory check failed:" << e.what();
        }
        if (!checked || !listening())
            co_return;
    }

    // Looked up after the wait, since another onFrame may have added to the list meanwhile. Only
    // codes are compared, not buttons.
    const bool alreadyFound = std::any_of(session->found.cbegin(), session->found.cend(),
                                          [&](const Remote &r) { return r.code() == remote->code(); });
    Emit emit(this);
    if (!linked && !alreadyFound) {
        session->found.append(*remote);
        update(emit, [&session](State &s) { s.foundRemotes = session->found; });
        co_return;
    }
    // A new warning object each time: the page shows every such press.
    update(emit, [](State &s) {
        // The status stays Loading, not Failure, because the listen goes on after the warning.
        s.addRemoteStatus = ScreenStatus::Loading;
        setError(s, MemoryOperation::AddRemote,
                 std::make_shared<RemoteAlreadyLinked>(MemoryFailureMessages::remoteAlreadyLinked));
    });
}

// Ends the running listen and publishes the result; the start handler, woken through done, then
// leaves without publishing.
QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onStopAddRemotes(const StopAddRemotesOperation &, Emit &emit)
{
    const std::shared_ptr<ListenSession> session = m_listen;
    if (!session)
        co_return; // nothing listens
    // Set before anything suspends: a start that is still connecting then attaches no frame
    // handlers, and the stream's end is not taken for a lost link.
    session->stopRequested = true;
    const MemoryLink memoryLink = link();
    // A stop while connecting waits for the subscription, then undoes it.
    if (!session->subscribed.isCompleted())
        co_await session->subscribed.future();
    if (!session->stream) {
        session->done.complete();
        co_return; // the start failed and reported it
    }
    auto work = attempt([session, memoryLink]() -> QCoro::Task<void> {
        auto off = memoryLink.stopListening(session->frames);
        co_await std::move(off);
    });
    const FailurePtr failure = co_await std::move(work);
    // Done here as well in case the attempt failed early; disconnecting a connection that is
    // already gone has no effect.
    QObject::disconnect(session->frames);
    // Completed even when switching off failed, or the start handler would wait forever; it also
    // makes frames still being decoded drop out.
    session->done.complete();
    if (!emit.isAlive())
        co_return;
    if (m_listen == session)
        m_listen.reset();
    update(emit, [&failure](State &s) {
        // Cleared here too, because a start that was stopped while connecting skips the update
        // that would clear it.
        s.addRemoteConnecting = false;
        if (failure) {
            s.addRemoteStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::AddRemote, failure);
        } else {
            s.addRemoteStatus = ScreenStatus::Initial;
        }
    });
}

// ------------------------------------------------------------------------------------------------
// Find

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onStartFindRemote(const StartFindRemoteOperation &, Emit &emit)
{
    update(emit, [](State &s) {
        s.findRemoteStatus = ScreenStatus::Loading;
        s.findRemoteConnecting = true;
        // The result of an earlier find must not show while a new one runs.
        s.foundRemote.reset();
    });
    if (!emit.isAlive())
        co_return;
    auto session = std::make_shared<FindSession>();
    m_find = session;
    const State start = emit.state();
    const MemoryLink memoryLink = link();
    KitClock *clock = m_clock;
    const std::chrono::milliseconds timeout = m_timings.findTimeout;
    QPointer<MemoryConfigurationOrchestratorBloc> self(this);
    // Kept apart from the failure: a time-out fails as well, yet leaves notifications on that must
    // be switched off.
    bool subscribed = false;
    std::optional<Remote> found;

    // Capturing by reference holds because this handler awaits the work before its locals go away.
    auto work = attempt([&]() -> QCoro::Task<void> {
        requireBluetooth(start, "Finding a remote");
        auto subscribe = memoryLink.listen();
        const NotificationStreamPtr stream = co_await std::move(subscribe);
        subscribed = true;
        const std::weak_ptr<FindSession> weak = session;
        // The stream itself is the context object and the callbacks touch only the session, so
        // they do not depend on the bloc being alive.
        const QMetaObject::Connection frames =
            connect(stream.get(), &NotificationStream::valueReceived, stream.get(), [weak](const DeviceBytes &frame) {
                if (const auto s = weak.lock()) {
                    s->frames.push_back(frame);
                    s->notify();
                }
            });
        const QMetaObject::Connection ended = connect(stream.get(), &NotificationStream::finished, stream.get(), [weak] {
            if (const auto s = weak.lock()) {
                s->ended = true;
                s->notify();
            }
        });
        if (!self || self->isClosed())
            session->ended = true;
        else
            update(emit, [](State &s) { s.findRemoteConnecting = false; });

        while (!found) {
            // The end is looked at only once the queue is empty: if two frames arrive and then the
            // stream finishes, both are still tried.
            if (session->frames.empty()) {
                if (session->ended)
                    break;
                // Each wait gets its own completer. notify() takes it out before completing it, so
                // a frame and the time-out cannot both complete the same one.
                AsyncCompleter wake;
                session->wake = wake;
                // The wait restarts with every frame: the time-out runs between frames.
                const KitClock::TimerId timer = clock->schedule(timeout, [weak] {
                    if (const auto s = weak.lock()) {
                        s->ended = true;
                        s->notify();
                    }
                });
                co_await wake.future();
                // Left running, the old timer would set ended later and cut short the wait for a
                // following frame.
                clock->cancel(timer);
                continue;
            }
            const DeviceBytes frame = session->frames.front();
            session->frames.pop_front();
            if (!self || self->isClosed())
                break;
            try {
                auto parse = service<RemoteCodec>().parseRemoteData(frame);
                found = co_await std::move(parse);
            } catch (const std::exception &e) {
                qCDebug(lcMemory) << "Dropping a live frame that does not decode:" << frame << e.what();
            }
        }
        QObject::disconnect(frames);
        QObject::disconnect(ended);
        // The loop's other exits, a finished stream and a closed bloc, end with this same message.
        if (!found)
            throw BluetoothOperationFailure(QStringLiteral("Timeout while finding remote"));
    });
    const FailurePtr failure = co_await std::move(work);
    // Notifications off and the link closed before the outcome is told, so
    // that the next step of the page starts on a free link.
    if (subscribed)
        co_await memoryLink.stopListeningQuietly();
    if (!emit.isAlive())
        co_return;
    if (m_find == session)
        m_find.reset();
    update(emit, [&](State &s) {
        s.findRemoteConnecting = false;
        if (failure) {
            s.findRemoteStatus = ScreenStatus::Failure;
            setError(s, MemoryOperation::FindRemote, failure);
        } else {
            s.findRemoteStatus = ScreenStatus::Success;
            s.foundRemote = found;
        }
    });
}

// ------------------------------------------------------------------------------------------------
// Virtual remote link

QCoro::Task<void> MemoryConfigurationOrchestratorBloc::onStartVirtualRemoteLinking(
    const StartVirtualRemoteLinkingOperation &event, Emit &emit)
{
    const State start = emit.state();
    const MemoryLink memoryLink = link();
    const QString code = event.code;
    auto work = [&]() -> QCoro::Task<void> {
        // Checked before the code is encoded, so over the relay no link request is sent.
        requireBluetooth(start, "Linking a virtual remote");
        // Codes wider than 24 bits keep their low three bytes.
        auto linked = memoryLink.linkVirtualRemote(RemoteCodec::encodeVirtualRemoteCode(code));
        co_await std::move(linked);
    };
    // The link is closed after success and failure alike before the outcome
    // is told (the page may start the next link at once).
    auto ran = run(emit, &State::virtualRemoteLinkingStatus, work);
    // The work refers to this handler's locals, so the run is awaited to its end here.
    co_await std::move(ran);
}
