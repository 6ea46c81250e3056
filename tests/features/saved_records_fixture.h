// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"
#include "kit/search_paged_list.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "kit/kit_test_support.h"
#include "services/services_fixture.h"
#include "support/state_recorder.h"

#include <QJsonArray>

#include <algorithm>

using namespace std::chrono_literals;

/// The saved-record screens' machines on the real services: a temporary
/// database with ada signed in, the board model "12.2" and the memory types
/// of 30 and 120 slots stored, the test backend, keys shown as "T:key" and
/// the search delay driven by hand.
class SavedRecordsTest : public DataServicesTest {
protected:
    void SetUp() override
    {
        DataServicesTest::SetUp();
        adaId = signIn(ada);
        run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(duo)));
        type30 = run(service<MemoryTypeService>().pullOne(MemoryTypeApiDTO::fromJson(DataBackend::memoryType("mt-30", 30, "std"))));
        type120 =
            run(service<MemoryTypeService>().pullOne(MemoryTypeApiDTO::fromJson(DataBackend::memoryType("mt-120", 120, "plus"))));
    }

    // ---- records -----------------------------------------------------------------
    /// A saved configuration of the signed-in user, stored locally as the save
    /// screen stores it; returns its local id.
    qint64 addEntry(const QString &name, const QString &address = QStringLiteral("Via Roma 1"))
    {
        return run(service<ControlBoardEntryService>().create(
            ControlBoardEntry(std::nullopt, name, address, {}, {}, false, UserRelation{},
                              ControlBoardModelRelation(QStringLiteral("12.2"), QStringLiteral("Duo")),
                              QStringLiteral(R"({"parameters":["0a"],"parametersM2":null})"), QStringLiteral("1.4.0"))));
    }
    static Remote remote(const QString &code, RemoteType type = RemoteType::physical)
    {
        return Remote(std::nullopt, QStringLiteral("Remote ") + code, code, QStringLiteral("7"), type,
                      QList<RemoteButton>{RemoteButton(std::nullopt, 1, 1, {}, {})}, {}, {});
    }
    /// A saved memory of the signed-in user with `remotes`; returns its local id.
    qint64 addMemory(const QString &name, std::optional<QString> address = QStringLiteral("Via Po 2"), bool large = false,
                     std::optional<QList<Remote>> remotes = std::nullopt)
    {
        const User me = run(service<UserService>().findMe());
        const MemoryType type = large ? MemoryType(type120, 120, QStringLiteral("plus")) : MemoryType(type30, 30, QStringLiteral("std"));
        return run(service<MemoryService>().create(
            Memory(std::nullopt, name, std::move(address), type, me, std::move(remotes), {}, {}, false, false)));
    }

    // ---- lists -------------------------------------------------------------------
    /// Waits until the list's first or next page has come.
    static bool settled(SearchPagedList &list)
    {
        return TestEnv::waitUntil([&] {
            const auto s = list.records()->status();
            return s != PagedListModel::Idle && s != PagedListModel::FirstPageLoading && s != PagedListModel::NextPageLoading;
        });
    }
    /// Loads page after page to the end, as a person scrolling down; returns
    /// the size of each page that came (the last, empty one included).
    static std::vector<int> pageThrough(SearchPagedList &list)
    {
        std::vector<int> pages;
        list.start();
        int before = 0;
        while (settled(list)) {
            PagedListModel &rows = *list.records();
            pages.push_back(rows.rowCount() - before);
            before = rows.rowCount();
            if (rows.status() != PagedListModel::Ongoing)
                break;
            rows.itemBuilt(rows.rowCount() - 1);
        }
        return pages;
    }
    /// The value of `property` of every row, sorted.
    static QStringList column(SearchPagedList &list, const char *property)
    {
        QStringList out;
        const PagedListModel &rows = *list.records();
        const QHash<int, QByteArray> roles = rows.roleNames();
        const int role = roles.key(property);
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.data(rows.index(i), role).toString();
        out.sort();
        return out;
    }
    /// The requests of `method` to `path`: their JSON bodies.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : harness.backend.requests(method, path))
            out << r.json().toObject();
        return out;
    }

    ScopedMarkingTranslator keys;
    ManualClock clock;
    qint64 adaId = 0;
    qint64 type30 = 0;
    qint64 type120 = 0;
};
