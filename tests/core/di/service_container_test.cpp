#include "core/di/service_container.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    static inline int created = 0;
    Counter() { ++created; }
};
struct Eager {};
struct Lazy {
    explicit Lazy(Counter &c)
        : counter(&c)
    {
    }
    Counter *counter;
};
struct AsyncMade {
    int value = 0;
};
struct Missing {};

QCoro::Task<void> fill(ServiceContainer &c)
{
    c.registerSingleton<Eager>(std::make_unique<Eager>());
    c.registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
    c.registerLazySingleton<Lazy>([] { return std::make_unique<Lazy>(service<Counter>()); });
    co_await c.registerSingletonAsync<AsyncMade>([]() -> QCoro::Task<std::unique_ptr<AsyncMade>> {
        auto made = std::make_unique<AsyncMade>();
        made->value = 7;
        co_return made;
    });
}

TEST(ServiceContainer, KindsOrderAndLazyCreation)
{
    ScopedServiceContainer scoped;
    Counter::created = 0;
    TestEnv::run(fill(*scoped));

    EXPECT_EQ(scoped->registrationOrder(),
              (std::vector<std::string>{"(anonymous namespace)::Eager", "(anonymous namespace)::Counter",
                                        "(anonymous namespace)::Lazy", "(anonymous namespace)::AsyncMade"}));
    // Eager and asynchronous instances exist at once, lazy ones only on lookup.
    EXPECT_EQ(scoped->creationOrder(),
              (std::vector<std::string>{"(anonymous namespace)::Eager", "(anonymous namespace)::AsyncMade"}));
    EXPECT_EQ(Counter::created, 0);

    Lazy &first = service<Lazy>();
    Lazy &second = service<Lazy>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.counter, &service<Counter>());
    EXPECT_EQ(Counter::created, 1);
    EXPECT_EQ(service<AsyncMade>().value, 7);
    EXPECT_EQ(scoped->kindOf(typeid(Lazy)), ServiceContainer::Kind::Lazy);
}

TEST(ServiceContainer, MissingTypeAndDoubleRegistrationAreErrors)
{
    ScopedServiceContainer scoped;
    EXPECT_FALSE(scoped->isRegistered<Missing>());
    EXPECT_THROW(service<Missing>(), ServiceContainerError);
    scoped->registerSingleton<Eager>(std::make_unique<Eager>());
    EXPECT_TRUE(scoped->isRegistered<Eager>());
    EXPECT_THROW(scoped->registerSingleton<Eager>(std::make_unique<Eager>()), ServiceContainerError);
}

TEST(ServiceContainer, ThrowingLazyFactoryFailsOnlyThatLookup)
{
    ScopedServiceContainer scoped;
    int attempts = 0;
    scoped->registerLazySingleton<Lazy>([&attempts]() -> std::unique_ptr<Lazy> {
        if (++attempts == 1)
            throw std::runtime_error("not yet");
        static Counter c;
        return std::make_unique<Lazy>(c);
    });
    EXPECT_THROW(service<Lazy>(), std::runtime_error);
    EXPECT_NO_THROW(service<Lazy>());
    EXPECT_EQ(attempts, 2);
}

TEST(ServiceContainer, FactoryThatNeedsItselfIsAnError)
{
    ScopedServiceContainer scoped;
    scoped->registerLazySingleton<Lazy>([]() -> std::unique_ptr<Lazy> {
        service<Lazy>();
        return nullptr;
    });
    EXPECT_THROW(service<Lazy>(), ServiceContainerError);
}

} // namespace
