#pragma once

class AppRouter;

/// The application's router, for the machines that navigate outside a page.
/// The application sets it when it is made; it goes with the application.
namespace ApplicationRouter {

[[nodiscard]] AppRouter *get();
void set(AppRouter *router);

} // namespace ApplicationRouter
