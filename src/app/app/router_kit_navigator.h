#pragma once

#include "core/presentation/kit_navigation.h"

#include <QPointer>

class AppRouter;

/// What the presentation kit asks of navigation (back controls, the menu,
/// the page under the menu), answered by the application's router.
class RouterKitNavigator : public KitNavigator {
public:
    explicit RouterKitNavigator(AppRouter *router);

    /// Installs a navigator on `router` as the kit's and keeps the kit's
    /// bindings in step with the router's stack.
    static void install(AppRouter *router);

    [[nodiscard]] bool canPop() const override;
    [[nodiscard]] bool backRefused() const override;
    void pop(const QVariant &result = {}) override;
    [[nodiscard]] QString currentPageName() const override;
    void pushNamed(const QString &routeName) override;
    void showMenu() override;

private:
    QPointer<AppRouter> m_router;
};
