// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/deep_links/deep_link_source.h"

/// Links on macOS: the system hands a link of a registered scheme to the
/// running application as an open-URL event.
class OpenUrlDeepLinkSource : public DeepLinkSource {
    Q_OBJECT

public:
    /// Watches the application object's events.
    explicit OpenUrlDeepLinkSource(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
