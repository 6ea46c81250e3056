// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "repositories/repository_support.h"

#include <QCoro/QCoroTask>

#include <utility>

/// One collection of the backend's REST interface: its path, the names its
/// answers carry in error texts, the form of its list items (`Item`) and of
/// one record (`Record`). The online repositories forward their list, get,
/// create, update and delete calls to one of these, so the requests of every
/// collection are built alike. Instances live as long as the program (they
/// are kept in static storage), since the calls read them after each wait.
template <typename Item, typename Record = Item>
class RestResource {
public:
    RestResource(QString path, QString itemsName, QString recordName = {})
        : m_path(std::move(path))
        , m_itemsName(std::move(itemsName))
        , m_recordName(std::move(recordName))
    {
    }

    /// GET <path> with the page query; the answer is a page of items.
    QCoro::Task<FindAllResponse<Item>> findAll(FindAllRequest request) const
    {
        const HttpResponse response = co_await RepositorySupport::http().get(m_path, RepositorySupport::query(request));
        co_return FindAllResponse<Item>::fromJson(RepositorySupport::object(response.data, m_itemsName));
    }
    /// GET <path>/<id>.
    QCoro::Task<Record> findOne(QString id) const
    {
        const HttpResponse response = co_await RepositorySupport::http().get(RepositorySupport::withId(m_path, id));
        co_return readRecord(response);
    }
    /// POST <path> with the request's body; the answer is the stored record.
    template <typename Request>
    QCoro::Task<Record> create(Request request) const
    {
        const HttpResponse response = co_await RepositorySupport::http().post(m_path, request.toJson());
        co_return readRecord(response);
    }
    /// PUT <path>/<request.id> with the request's body.
    template <typename Request>
    QCoro::Task<Record> update(Request request) const
    {
        const HttpResponse response =
            co_await RepositorySupport::http().put(RepositorySupport::withId(m_path, request.id), request.toJson());
        co_return readRecord(response);
    }
    /// DELETE <path>/<id>.
    QCoro::Task<void> remove(QString id) const
    {
        co_await RepositorySupport::http().del(RepositorySupport::withId(m_path, id));
    }

private:
    [[nodiscard]] Record readRecord(const HttpResponse &response) const
    {
        return Record::fromJson(RepositorySupport::object(response.data, m_recordName));
    }

    QString m_path;
    QString m_itemsName;
    QString m_recordName;
};

/// An online repository that is one collection's list, get, create and
/// update: the calls of `resource` with the collection's request forms.
template <typename Item, typename Record, typename CreateRequest, typename UpdateRequest>
class RestRepository {
public:
    explicit RestRepository(const RestResource<Item, Record> &resource)
        : m_resource(&resource)
    {
    }

    QCoro::Task<FindAllResponse<Item>> findAll(FindAllRequest request) { return m_resource->findAll(std::move(request)); }
    QCoro::Task<Record> findOne(QString documentId) { return m_resource->findOne(std::move(documentId)); }
    /// POST: the stored record with the server's ids.
    QCoro::Task<Record> create(CreateRequest request) { return m_resource->create(std::move(request)); }
    /// PUT to the request's document id.
    QCoro::Task<Record> update(UpdateRequest request) { return m_resource->update(std::move(request)); }

private:
    const RestResource<Item, Record> *m_resource;
};
