#pragma once

/// The interface an entity's online and offline repositories share; `Entity`
/// tells the entities apart. Nothing is called through it: every caller names
/// the concrete repository.
template <typename Entity>
class AbstractRepository {
public:
    virtual ~AbstractRepository() = default;
};

/// Hands out a new online or offline repository of one entity per use.
template <typename Online, typename Offline>
class RepositoryPair {
public:
    static Online online() { return {}; }
    static Offline offline() { return {}; }
};
