// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace {
ServiceContainer *g_current = nullptr;

std::string demangle(const char *name)
{
    int status = 0;
    // Given a null buffer it allocates with malloc, hence the free below; on failure the mangled
    // name is used.
    char *out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : name;
    std::free(out);
    return result;
}
} // namespace

ServiceContainer::~ServiceContainer()
{
    // Later services may hold on to earlier ones: release newest first.
    for (auto &[type, e] : m_entries)
        e.instance.reset();
    // The entries' shares went first, so a pop destroys the instance at once unless someone
    // outside still holds a share.
    while (!m_ownedInOrder.empty())
        m_ownedInOrder.pop_back();
}

ServiceContainer &ServiceContainer::instance()
{
    if (!g_current) {
        // Static, so the same container comes back after a ScopedServiceContainer opened before
        // the first call has restored a null g_current.
        static ServiceContainer *process = new ServiceContainer; // lives until exit, never disposed
        g_current = process;
    }
    return *g_current;
}

void ServiceContainer::checkNotRegistered(const std::type_index &type, const char *mangledName) const
{
    // Looks at this container's own entries only, so an overlay may register a type that the
    // covered container holds.
    if (m_entries.count(type))
        throw ServiceContainerError("Service already registered: " + demangle(mangledName));
}

ServiceContainer::Entry &ServiceContainer::addEntry(const std::type_index &type, const char *mangledName, Kind kind)
{
    checkNotRegistered(type, mangledName);
    Entry &e = m_entries[type];
    e.name = demangle(mangledName);
    e.kind = kind;
    // The new entry is already counted: the first gets 1, the second 2.
    e.order = m_entries.size();
    return e;
}

void *ServiceContainer::resolve(const std::type_index &type, const char *mangledName)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end() && m_covered)
        return m_covered->resolve(type, mangledName);
    if (it == m_entries.end())
        throw ServiceContainerError("Service not registered: " + demangle(mangledName));
    Entry &e = it->second;
    if (!e.instance) {
        if (e.creating)
            throw ServiceContainerError("Service depends on itself while being created: " + e.name);
        // Makes a factory that looks up its own type, directly or through another service, throw
        // instead of recursing without end.
        e.creating = true;
        try {
            std::shared_ptr<void> created = e.factory();
            e.creating = false;
            // The factory may have registered or created others meanwhile.
            Entry &again = m_entries.at(type);
            again.instance = std::move(created);
            // Noted only once the factory is done: a service created during it stands earlier in
            // the list and is released later.
            noteCreated(again);
            return again.instance.get();
        } catch (...) {
            // Lets a later lookup run the factory again after a failure.
            m_entries.at(type).creating = false;
            throw;
        }
    }
    return e.instance.get();
}

std::shared_ptr<void> ServiceContainer::resolveShared(const std::type_index &type, const char *mangledName)
{
    if (!m_entries.count(type) && m_covered)
        return m_covered->resolveShared(type, mangledName);
    // Creates a lazy instance or throws, so the entry is sure to exist below.
    resolve(type, mangledName);
    return m_entries.at(type).instance;
}

std::vector<std::string> ServiceContainer::registrationOrder() const
{
    std::vector<const Entry *> entries;
    entries.reserve(m_entries.size());
    for (const auto &[type, e] : m_entries)
        entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](const Entry *a, const Entry *b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (const Entry *e : entries)
        names.push_back(e->name);
    return names;
}

ServiceContainer::Kind ServiceContainer::kindOf(const std::type_index &type) const
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw ServiceContainerError("Service not registered");
    return it->second.kind;
}

ScopedServiceContainer::ScopedServiceContainer()
    : m_container(std::make_unique<ServiceContainer>())
{
    m_previous = g_current;
    g_current = m_container.get();
}

ScopedServiceContainer::ScopedServiceContainer(OverCurrent)
    : m_container(std::make_unique<ServiceContainer>())
{
    // Must come before g_current changes, or the overlay would cover itself and looking up an
    // unregistered type would recurse forever.
    m_container->m_covered = &ServiceContainer::instance();
    m_previous = g_current;
    g_current = m_container.get();
}

ScopedServiceContainer::~ScopedServiceContainer()
{
    // Runs before m_container is destroyed, so a service that calls instance() in its destructor
    // gets the previous container.
    g_current = m_previous;
}
