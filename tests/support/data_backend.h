// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_backend.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

/// The data endpoints of the backend on a TestBackend: saved board entries,
/// board models, users, gateways, memories, memory types, remotes (with
/// virtual remotes) and the firmware tree. Lists answer with the envelope
/// {"data": [...], "pagination": {...}}: "offset" is the page index, "limit"
/// the page size (all items without it). Tests fill the collections with the
/// builders below and read what was sent from the TestBackend's request log;
/// faults are injected with TestBackend::setFault.
class DataBackend {
public:
    explicit DataBackend(TestBackend &backend);

    // ---- records ---------------------------------------------------------------
    static QString time(int day);
    static QJsonObject user(const QString &documentId, const QString &email, qint64 id = 3);
    static QJsonObject userRelation(const QJsonObject &user);
    /// A full model with the settings of the fixture file.
    static QJsonObject model(const QString &documentId, const QString &externalCode, const QString &name = QStringLiteral("Duo"),
                             qint64 id = 7);
    static QJsonObject modelRelation(const QJsonObject &model);
    static QJsonObject entry(const QString &documentId, const QString &name, const QJsonObject &user,
                             const QJsonObject &model, qint64 id = 11);
    static QJsonObject memoryType(const QString &documentId, qint64 size, const QString &type = QStringLiteral("std"));
    static QJsonObject button(const QString &documentId, qint64 order, qint64 channel);
    static QJsonObject remote(const QString &documentId, const QString &code, QJsonArray buttons = {},
                              const QString &type = QStringLiteral("physical"));
    static QJsonObject memory(const QString &documentId, const QString &name, const QJsonObject &type,
                              const QJsonObject &user, QJsonArray remotes = {});
    static QJsonObject gateway(const QString &documentId, const QString &gatewayId, const QJsonObject &model,
                               qint64 id = 900);

    // ---- state -----------------------------------------------------------------
    QList<QJsonObject> entries;
    QList<QJsonObject> models;
    QList<QJsonObject> memories;
    QList<QJsonObject> memoryTypes;
    QList<QJsonObject> remotes;
    QList<QJsonObject> gateways;
    QList<QJsonObject> users;
    /// Remotes that POST /remotes/create-virtual hands out, in order.
    QList<QJsonObject> virtualRemotes;
    /// Firmware files by path ("a/b.hex"); folders are derived from them.
    QMap<QString, QByteArray> firmwareFiles;
    /// Serve downloads gzip-encoded (Content-Encoding: gzip).
    bool gzipDownloads = false;
    /// Page size used when a request carries no "limit".
    int defaultPageSize = 25;
    /// The largest page served whatever the "limit" asks (0: no cap).
    int maxPageSize = 0;
    /// Lists answer only the items changed after the request's "ts" (their
    /// "updatedAt" later than it), as the backend does; off: every item.
    bool honourTs = false;

    /// The envelope of `items` for a request's "offset" and "limit".
    [[nodiscard]] QJsonObject page(const QList<QJsonObject> &items, const RecordedRequest &request) const;

private:
    void listRoute(const QString &path, QList<QJsonObject> DataBackend::*items);
    /// The first item whose `key` is `value`, or nullptr.
    const QJsonObject *findBy(const QList<QJsonObject> &items, const QString &key, const QString &value);

    /// Positions of the items by the value of one key, so that a lookup does
    /// not walk a long list (whose cost would show in benchmarks). Rebuilt
    /// when it no longer matches the list: tests change the lists freely.
    struct Index {
        qsizetype size = -1;
        QHash<QString, qsizetype> positions;
    };
    QHash<QPair<const void *, QString>, Index> m_indexes;

    TestBackend &m_backend;
    int m_serial = 1000;
};
