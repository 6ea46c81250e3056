// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Counts constructions across the whole test program, so a test that checks the total has to set
// it back to zero first.
struct Counter {
    static inline int created = 0;
    Counter() { ++created; }
};
struct Eager {};
struct Lazy {
    // Keeps only the address, so the counter has to outlive this object.
    explicit Lazy(Counter &c)
        : counter(&c)
    {
    }
    Counter *counter;
};
struct AsyncMade {
    // Starts at zero so that the 7 read later proves the factory's own instance was stored.
    int value = 0;
};
struct Missing {};

// Registers one type of each kind and finishes only once the asynchronous instance has been made.
// The container is held by reference across the suspension, so it has to outlive the task.
QCoro::Task<void> fill(ServiceContainer &c)
{
    c.registerSingleton<Eager>(std::make_unique<Eager>());
    c.registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
    // The dependency is looked up when the factory runs, not at registration, so the first lookup
    // of Lazy also creates the Counter.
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
    // Drives the event loop until the task is done; the creation order checked below relies on the
    // asynchronous instance being there already.
    TestEnv::run(fill(*scoped));

    EXPECT_EQ(scoped->registrationOrder(),
              (std::vector<std::string>{"(anonymous namespace)::Eager", "(anonymous namespace)::Counter",
                                        "(anonymous namespace)::Lazy", "(anonymous namespace)::AsyncMade"}));
    // Eager and asynchronous instances exist at once, lazy ones only on lookup.
    EXPECT_EQ(scoped->creationOrder(),
              (std::vector<std::string>{"(anonymous namespace)::Eager", "(anonymous namespace)::AsyncMade"}));
    // Read before any lookup, as the next line would make it 1.
    EXPECT_EQ(Counter::created, 0);

    Lazy &first = service<Lazy>();
    Lazy &second = service<Lazy>();
    EXPECT_EQ(&first, &second);
    // This lookup finds the instance that was made for Lazy, which is why the count below is still
    // 1.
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
    // A second registration throws and does not replace the first.
    EXPECT_THROW(scoped->registerSingleton<Eager>(std::make_unique<Eager>()), ServiceContainerError);
}

TEST(ServiceContainer, ThrowingLazyFactoryFailsOnlyThatLookup)
{
    ScopedServiceContainer scoped;
    int attempts = 0;
    scoped->registerLazySingleton<Lazy>([&attempts]() -> std::unique_ptr<Lazy> {
        // The first lookup throws and leaves the registration in place with no instance stored, so
        // the second runs the factory again: attempts goes from 1 to 2.
        if (++attempts == 1)
            throw std::runtime_error("not yet");
        // Static, because Lazy keeps a pointer to it after the factory has returned.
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
        // The nested lookup throws while the outer one is still creating Lazy, so the return below
        // is not reached. Undetected, the two would call each other without end.
        service<Lazy>();
        return nullptr;
    });
    EXPECT_THROW(service<Lazy>(), ServiceContainerError);
}

// The seam: a stand-in registered before the defaults are keeps its place,
// whatever registers the default later; a missing type gets the default.
TEST(ServiceContainer, ADefaultNeverReplacesWhatWasRegisteredBefore)
{
    ScopedServiceContainer scoped;
    auto standIn = std::make_shared<Counter>();
    // Has to come before the default for the same type, since the default gives way only to what
    // is already there.
    scoped->registerShared<Counter>(standIn);
    int defaultsMade = 0;
    scoped->registerLazyDefault<Counter>([&defaultsMade] {
        ++defaultsMade;
        return std::make_unique<Counter>();
    });
    scoped->registerLazyDefault<Eager>([&defaultsMade] {
        // This default returns a shared pointer and the one above a unique pointer; both are
        // accepted.
        ++defaultsMade;
        return std::make_shared<Eager>();
    });
    EXPECT_EQ(&service<Counter>(), standIn.get());
    EXPECT_TRUE(scoped->isRegistered<Eager>());
    // Asking whether a type is registered does not create it, so the count is still zero after the
    // check above.
    EXPECT_EQ(defaultsMade, 0) << "a default is lazy";
    service<Eager>();
    EXPECT_EQ(defaultsMade, 1) << "only the missing type took its default";
}

// A holder keeps the very instance it took, even past the container.
TEST(ServiceContainer, ASharedInstanceOutlivesItsContainer)
{
    // Declared outside the block so that it is still there once the container has been destroyed.
    std::shared_ptr<Counter> held;
    {
        ScopedServiceContainer scoped;
        scoped->registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
        held = sharedService<Counter>();
        EXPECT_EQ(held.get(), &service<Counter>());
    }
    // A count of one shows that the container gave up its reference and this pointer is the sole
    // owner.
    EXPECT_EQ(held.use_count(), 1);
}

// An overlay holds its own stand-ins and finds every other type in the
// container it covers; gone, the covered one is current again.
TEST(ServiceContainer, AnOverlayFindsTheRestInTheContainerItCovers)
{
    ScopedServiceContainer base;
    base->registerSingleton<Eager>(std::make_unique<Eager>());
    base->registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); });
    // Looked up while the base is current, to have an address to compare with from inside the
    // overlay.
    Eager *baseEager = &service<Eager>();
    {
        // Covers whichever container is current at this point, so the base has to be created
        // first.
        ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
        auto own = std::make_shared<Counter>();
        overlay->registerShared<Counter>(own);
        EXPECT_TRUE(overlay->isRegistered<Eager>());
        EXPECT_FALSE(overlay->isRegistered<Missing>());
        EXPECT_EQ(&service<Eager>(), baseEager);
        EXPECT_EQ(sharedService<Eager>().get(), baseEager);
        EXPECT_EQ(&service<Counter>(), own.get());
        // A type that neither container holds is still an error: the search ends with an
        // exception, not a null.
        EXPECT_THROW(service<Missing>(), ServiceContainerError);
    }
    EXPECT_EQ(&ServiceContainer::instance(), &*base);
    // The overlay answered the earlier Counter lookup itself, so the base's lazy factory runs here
    // for the first time.
    EXPECT_NE(&service<Counter>(), nullptr);
}

} // namespace
