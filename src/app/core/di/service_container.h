// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

/// Raised when a type is looked up that the container does not hold, or is
/// registered twice.
class ServiceContainerError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// The one registry of long-lived services. Services are looked up by type at
/// the point of use; instances live as long as the container (for the process
/// container: the whole process). Eager singletons are created when they are
/// registered, lazy ones at their first lookup, asynchronous ones are awaited
/// at registration time.
class ServiceContainer {
public:
    enum class Kind { Eager, Lazy, Async };

    ServiceContainer() = default;
    ~ServiceContainer();
    ServiceContainer(const ServiceContainer &) = delete;
    ServiceContainer &operator=(const ServiceContainer &) = delete;

    /// The process-wide container (or the one a test has put in its place).
    static ServiceContainer &instance();

    template <typename T>
    void registerSingleton(std::unique_ptr<T> service)
    {
        registerShared<T>(std::shared_ptr<T>(std::move(service)));
    }

    template <typename T, typename Factory>
    void registerSingletonFactory(Factory factory)
    {
        registerSingleton<T>(std::unique_ptr<T>(factory()));
    }

    /// An instance the caller keeps a hold on too (a test's fake it goes on
    /// scripting).
    template <typename T>
    void registerShared(std::shared_ptr<T> service)
    {
        Entry &e = add<T>(Kind::Eager);
        e.instance = std::shared_ptr<void>(std::move(service));
        noteCreated(e);
    }

    /// `factory` returns a std::unique_ptr or a std::shared_ptr to a T.
    template <typename T, typename Factory>
    void registerLazySingleton(Factory factory)
    {
        Entry &e = add<T>(Kind::Lazy);
        e.factory = [f = std::move(factory)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(f()); };
    }

    /// Registers the lazy default of T unless T is registered already. The
    /// platform layers are registered so: what the sandbox or a test put in
    /// place before start-up stays, anything else gets the platform's own.
    template <typename T, typename Factory>
    void registerLazyDefault(Factory factory)
    {
        if (!isRegistered<T>())
            registerLazySingleton<T>(std::move(factory));
    }

    /// Runs the asynchronous factory and registers its result; the next
    /// registration must wait for this one.
    template <typename T>
    QCoro::Task<void> registerSingletonAsync(std::function<QCoro::Task<std::unique_ptr<T>>()> factory)
    {
        checkNotRegistered(std::type_index(typeid(T)), typeid(T).name());
        std::unique_ptr<T> created = co_await factory();
        Entry &e = add<T>(Kind::Async);
        e.instance = std::shared_ptr<void>(std::move(created));
        noteCreated(e);
    }

    template <typename T>
    [[nodiscard]] bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0 || (m_covered && m_covered->isRegistered<T>());
    }

    /// The registered instance; creates a lazy one on its first lookup.
    template <typename T>
    T &get()
    {
        return *static_cast<T *>(resolve(std::type_index(typeid(T)), typeid(T).name()));
    }

    /// The registered instance with a share in its ownership, for holders
    /// that must undo on the very instance they started with.
    template <typename T>
    std::shared_ptr<T> getShared()
    {
        return std::static_pointer_cast<T>(resolveShared(std::type_index(typeid(T)), typeid(T).name()));
    }

    /// Type names in the order they were registered.
    [[nodiscard]] std::vector<std::string> registrationOrder() const;
    /// Type names in the order their instances were created.
    [[nodiscard]] std::vector<std::string> creationOrder() const { return m_creationOrder; }
    [[nodiscard]] Kind kindOf(const std::type_index &type) const;

private:
    struct Entry {
        std::string name;
        Kind kind = Kind::Lazy;
        std::size_t order = 0;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
        bool creating = false;
    };

    template <typename T>
    Entry &add(Kind kind)
    {
        return addEntry(std::type_index(typeid(T)), typeid(T).name(), kind);
    }

    Entry &addEntry(const std::type_index &type, const char *mangledName, Kind kind);
    void checkNotRegistered(const std::type_index &type, const char *mangledName) const;
    void *resolve(const std::type_index &type, const char *mangledName);
    std::shared_ptr<void> resolveShared(const std::type_index &type, const char *mangledName);
    void noteCreated(const Entry &e)
    {
        m_creationOrder.push_back(e.name);
        m_ownedInOrder.push_back(e.instance);
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::string> m_creationOrder;
    // Instances are released in reverse creation order.
    std::vector<std::shared_ptr<void>> m_ownedInOrder;
    // An overlay's: where the types it does not hold are looked up.
    ServiceContainer *m_covered = nullptr;

    friend class ScopedServiceContainer;
};

/// Puts a fresh container in place of the process-wide one for the life of
/// this object (tests).
class ScopedServiceContainer {
public:
    /// Selects the overlay: a container that holds what is registered in it
    /// and finds every other type in the container it covers (the current
    /// one), for a test that puts one stand-in over an existing set-up.
    struct OverCurrent {};

    ScopedServiceContainer();
    explicit ScopedServiceContainer(OverCurrent);
    ~ScopedServiceContainer();
    ServiceContainer &operator*() { return *m_container; }
    ServiceContainer *operator->() { return m_container.get(); }

private:
    std::unique_ptr<ServiceContainer> m_container;
    ServiceContainer *m_previous = nullptr;
};

/// Short form of ServiceContainer::instance().get<T>().
template <typename T>
T &service()
{
    return ServiceContainer::instance().get<T>();
}

/// Short form of ServiceContainer::instance().getShared<T>().
template <typename T>
std::shared_ptr<T> sharedService()
{
    return ServiceContainer::instance().getShared<T>();
}
