// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

/// The abstract repository interface of a record kind (`Kind` tells the kinds
/// apart), implemented by its online and offline repositories. No caller goes
/// through it: every caller names the concrete repository.
template <typename Kind>
class AbstractRepository {
public:
    virtual ~AbstractRepository() = default;
};

/// The two repositories of a record kind, handed out new per use: the backend
/// (online) and the local database (offline).
template <typename Online, typename Offline>
class RepositoryPair {
public:
    static Online online() { return {}; }
    static Offline offline() { return {}; }
};
