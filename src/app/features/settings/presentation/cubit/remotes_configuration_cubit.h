// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "services/settings_service.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>

/// State of the remote-button defaults screen. `loadStatus` and
/// `loadErrorText` tell the reading of the stored defaults; `status` and
/// `exception` the storing of a new channel.
struct RemotesConfigurationState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status loadStatus MEMBER loadStatus)
    /// "Error: " and the error's text, after a failed read.
    Q_PROPERTY(QString loadErrorText MEMBER loadErrorText)
    /// One map per button, in button order: button, channel.
    Q_PROPERTY(QVariantList rows READ rows)

public:
    ScreenStatus::Status loadStatus = ScreenStatus::Initial;
    QString loadErrorText;
    RemoteButtonChannels channels;

    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] std::optional<int> channelOf(int button) const;

    bool operator==(const RemotesConfigurationState &) const = default;
};

/// Asks which channel `button` drives (the channel chooser); none when the
/// user left without choosing.
using ChannelChooser = std::function<QCoro::Task<std::optional<int>>(int button, int channel)>;

/// Reads the stored defaults again.
struct RemotesDefaultsRequested {};
/// Changes the channel of `button`: the one given, else the one the chooser answers.
struct RemoteButtonEdited {
    int button = 0;
    std::optional<int> channel;
    ChannelChooser chooser;
};

/// The remote-button defaults screen's machine: reads the stored map and
/// stores a changed channel. A store that fails keeps the old channel on
/// screen and fails the request (the page tells it). One change at a time.
///
/// A tapped card opens the channel chooser:
/// `navigateForResult(RemoteButtonAssociationRoute, {buttonNumber, channelNumber})`;
/// the channel it is popped with comes back to chooserAnswered() (nothing,
/// when the user left without choosing).
class RemotesConfigurationCubit
    : public Bloc<std::variant<RemotesDefaultsRequested, RemoteButtonEdited>, RemotesConfigurationState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemotesConfigurationState state READ state NOTIFY stateChanged)

public:
    explicit RemotesConfigurationCubit(QObject *parent = nullptr);

    /// Tests answer for the chooser instead of the chooser page.
    void setChooser(ChannelChooser chooser) { m_chooser = std::move(chooser); }

    Q_INVOKABLE void load() { add(RemotesDefaultsRequested{}); }
    /// A card was tapped: the chooser opens with the button's channel (not
    /// while it is open, nor while a change is stored).
    Q_INVOKABLE void edit(int button);
    /// The chooser page has gone with `channel` (a number), or with nothing.
    Q_INVOKABLE void chooserAnswered(const QVariant &channel);
    void returned(const QVariant &value) override { chooserAnswered(value); }
    /// Stores `channel` for `button` without asking.
    Q_INVOKABLE void setChannel(int button, int channel) { add(RemoteButtonEdited{button, channel, {}}); }

private:
    static QCoro::Task<void> onLoad(const RemotesDefaultsRequested &event, Emitter<RemotesConfigurationState> &emit);
    static QCoro::Task<void> onEdited(const RemoteButtonEdited &event, Emitter<RemotesConfigurationState> &emit);

    ChannelChooser m_chooser;
    /// The button whose chooser page is open.
    std::optional<int> m_choosing;
};
