// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/settings/presentation/cubit/remotes_configuration_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "core/utils/error_utils.h"

#include <QVariantMap>

#include <algorithm>
#include <utility>

// Turns the screen's requests into reads and writes of the stored button-to-channel map and
// publishes each step as a new state. Reading reports through loadStatus and storing through
// status, so a failed store leaves the result of the last read intact. A tap reaches onEdited() by
// one of two ways: with an injected chooser, the handler itself waits for the answer; otherwise
// edit() asks for a page, and chooserAnswered() passes its answer to setChannel(). The handlers
// test emit.isDone() after each wait, because the screen may have gone meanwhile.
QVariantList RemotesConfigurationState::rows() const
{
    QVariantList out;
    for (const auto &[button, channel] : channels)
        out.append(QVariantMap{{QStringLiteral("button"), button}, {QStringLiteral("channel"), channel}});
    return out;
}

// Searches the list in order; a button without an entry gives nullopt, which edit() and onEdited()
// take as a reason to ignore the request.
std::optional<int> RemotesConfigurationState::channelOf(int button) const
{
    for (const auto &[b, channel] : channels) {
        if (b == button)
            return channel;
    }
    return std::nullopt;
}

// A new load replaces one still running, so the latest read decides what is shown. An edit that
// arrives while another is handled is dropped, and that includes the time spent waiting for an
// injected chooser.
RemotesConfigurationCubit::RemotesConfigurationCubit(QObject *parent)
    : Cubit(RemotesConfigurationState{}, parent)
{
    on<RemotesDefaultsRequested>(&RemotesConfigurationCubit::onLoad, EventPolicy::restartable);
    on<RemoteButtonEdited>(&RemotesConfigurationCubit::onEdited, EventPolicy::droppable);
}

void RemotesConfigurationCubit::edit(int button)
{
    if (m_chooser) {
        // The event carries its own copy of the chooser because onEdited() is static and cannot
        // reach the member. The missing channel is what makes the handler ask.
        add(RemoteButtonEdited{button, std::nullopt, m_chooser});
        return;
    }
    const RemotesConfigurationState &now = state();
    const std::optional<int> channel = now.channelOf(button);
    // A running store also blocks the page: the edit its answer leads to could be dropped while
    // the store is still being handled.
    if (m_choosing || !channel || now.loadStatus != ScreenStatus::Success || now.status == ScreenStatus::Loading)
        return;
    // Set before the signal, so that an answer arriving during the emit already finds its button.
    m_choosing = button;
    const RouteRecord chooser = Routes::remoteButtonAssociation(button, *channel);
    Q_EMIT navigateForResult(chooser.name, chooser.args ? chooser.args->toMap() : QVariantMap{});
}

void RemotesConfigurationCubit::chooserAnswered(const QVariant &channel)
{
    // Taken and cleared in one step, whatever the answer is. Leaving without a choice thus lets
    // the next tap open the chooser again, and a second answer finds no button and is ignored.
    const std::optional<int> button = std::exchange(m_choosing, std::nullopt);
    bool ok = false;
    const int value = channel.toInt(&ok);
    // Left without choosing.
    if (!button || !channel.isValid() || !ok)
        return;
    setChannel(*button, value);
}

namespace {
/// The stored defaults, or the failure of reading them.
struct ReadResult {
    RemoteButtonChannels channels;
    std::exception_ptr error;
};

// Hands a thrown error back as a value, so that onLoad() has one path after the wait and builds
// its final state from either outcome.
QCoro::Task<ReadResult> readDefaults()
{
    ReadResult result;
    try {
        auto read = service<SettingsService>().getRemotesDefaultConfiguration();
        result.channels = co_await std::move(read);
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}
} // namespace

QCoro::Task<void> RemotesConfigurationCubit::onLoad(const RemotesDefaultsRequested &,
                                                    Emitter<RemotesConfigurationState> &emit)
{
    if (emit.isDone())
        co_return;
    RemotesConfigurationState loading = emit.state();
    loading.loadStatus = ScreenStatus::Loading;
    emit(loading);

    auto read = readDefaults();
    const ReadResult result = co_await std::move(read);
    if (emit.isDone())
        co_return;
    // Starts from the state as it is after the wait, not from the copy made before it. A failed
    // read changes only the load fields, so channels read earlier stay in place.
    RemotesConfigurationState next = emit.state();
    if (result.error) {
        next.loadStatus = ScreenStatus::Failure;
        next.loadErrorText = QStringLiteral("Error: ") + ErrorUtils::textOf(result.error, ErrorUtils::FailureText::message);
    } else {
        next.loadStatus = ScreenStatus::Success;
        next.loadErrorText.clear();
        next.channels = result.channels;
    }
    emit(std::move(next));
}

QCoro::Task<void> RemotesConfigurationCubit::onEdited(const RemoteButtonEdited &event,
                                                      Emitter<RemotesConfigurationState> &emit)
{
    // Refuses an edit until a read has succeeded, and also during a reload, when loadStatus is
    // Loading again.
    if (emit.isDone() || emit.state().loadStatus != ScreenStatus::Success)
        co_return;
    const std::optional<int> current = emit.state().channelOf(event.button);
    if (!current)
        co_return;
    std::optional<int> channel = event.channel;
    if (!channel) {
        if (!event.chooser)
            co_return;
        auto ask = event.chooser(event.button, *current);
        channel = co_await std::move(ask);
        // Left without choosing, or the screen is gone.
        if (!channel || emit.isDone())
            co_return;
    }

    // Read again because the state may have changed while the chooser was open.
    RemotesConfigurationState storing = emit.state();
    storing.status = ScreenStatus::Loading;
    emit(storing);

    // The whole map is stored, not just one entry: with {1: 3, 2: 5}, setting button 2 to 7 sends
    // {1: 3, 2: 7}. The change is made on a copy, so the screen keeps the old channel until the
    // store has ended.
    RemoteButtonChannels changed = storing.channels;
    for (auto &[button, value] : changed) {
        if (button == event.button)
            value = *channel;
    }
    // Carries the map read back out of the lambda, as failureOf() yields only the failure.
    auto stored = std::make_shared<RemoteButtonChannels>();
    auto store = failureOf([changed, stored]() -> QCoro::Task<void> {
        auto update = service<SettingsService>().updateRemotesDefaultConfiguration(changed);
        co_await std::move(update);
        // What the screen shows is what is stored now.
        auto read = service<SettingsService>().getRemotesDefaultConfiguration();
        *stored = co_await std::move(read);
    });
    FailurePtr failure = co_await std::move(store);
    if (emit.isDone())
        co_return;
    RemotesConfigurationState next = emit.state();
    if (failure) {
        next.status = ScreenStatus::Failure;
        next.exception = std::move(failure);
    } else {
        next.status = ScreenStatus::Success;
        next.channels = *stored;
    }
    emit(std::move(next));
}
