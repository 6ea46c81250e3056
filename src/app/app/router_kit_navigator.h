// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_navigation.h"

class AppRouter;

/// What the presentation kit asks of navigation (back controls, the menu,
/// the page under the menu), answered by the application's router (the
/// container's ApplicationRouter's, so the last App made is followed and a
/// destroyed router is never used).
class RouterKitNavigator : public KitNavigator {
public:
    /// Registers the application's router and this navigator in the service
    /// container unless a test registered its own, and keeps the kit's
    /// bindings in step with `router`'s stack.
    static void registerFor(AppRouter *router);

    [[nodiscard]] bool canPop() const override;
    [[nodiscard]] bool backRefused() const override;
    void pop(const QVariant &result = {}) override;
    [[nodiscard]] QString currentPageName() const override;
    void pushNamed(const QString &routeName) override;
    void showMenu() override;
};
