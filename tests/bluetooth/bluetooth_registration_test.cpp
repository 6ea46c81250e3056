#include "core/di/injection.h"
#include "core/di/service_container.h"
#include "services/app_service.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

// The link is created and initialised during registration, right after the
// application switches, so that nothing later can find it half made.
TEST(BluetoothRegistration, InitialisedAtItsPlaceInTheContainer)
{
    ScopedServiceContainer container;
    TestEnv::run(registerServices(*container));
    EXPECT_EQ(container->kindOf(std::type_index(typeid(BluetoothService))), ServiceContainer::Kind::Async);
    const auto order = container->registrationOrder();
    const auto bluetooth = std::find_if(order.begin(), order.end(), [](const std::string &n) { return n.find("BluetoothService") != std::string::npos; });
    const auto app = std::find_if(order.begin(), order.end(), [](const std::string &n) { return n.find("AppService") != std::string::npos; });
    ASSERT_NE(bluetooth, order.end());
    ASSERT_NE(app, order.end());
    EXPECT_EQ(bluetooth - app, 1);
    // No adapter on this machine: the link says so instead of failing later.
    EXPECT_FALSE(service<BluetoothService>().isBluetoothAvailable());
}
