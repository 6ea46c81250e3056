// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/data_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace {

// Serves JSON records from in-memory lists through the routes of a test HTTP backend. The static
// builders make the records, and the constructor registers the handlers, which read the lists only
// when a request arrives, so a test may fill or change them after construction. List requests are
// filtered first and then cut by page(), while lookups by a single key go through findBy().
// Created entries and memories join the same lists, so later reads return them. One counter
// numbers the entries, memories, remotes and buttons made by requests.
QJsonObject settingsFixture()
{
    QFile file(QStringLiteral(ORVAPP_TEST_DATA_DIR "/models/control_board_model.json"));
    // A fixture that cannot be opened gives empty settings instead of stopping the test; text that
    // does not parse ends the same way, since a null document yields an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("settings")).toObject();
}

// Compresses the data in one call, which works because the output buffer is sized for the worst
// case beforehand.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper, which is what the "gzip" content encoding requires.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() needs the initialised stream, because the bound depends on its settings. With
    // at least that much room a single deflate() with Z_FINISH reaches the end of the stream, so
    // no loop is needed.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32, '\0');
    // The cast only satisfies zlib's non-const pointer type; deflate() reads the input and does
    // not write to it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really written, so no zero padding follows the
    // gzip trailer.
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TestResponse notFound()
{
    return TestResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}}, 404);
}

} // namespace

// Turns a day number into a fixed UTC timestamp, so records do not depend on the clock: time(0) is
// 2024-05-01 at 10:00 and time(3) is 2024-05-04 at 10:00. A larger day is always later, which the
// "ts" filter of the lists relies on.
QString DataBackend::time(int day)
{
    return QDateTime(QDate(2024, 5, 1).addDays(day), QTime(10, 0), Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject DataBackend::user(const QString &documentId, const QString &email, qint64 id)
{
    return {{"id", id},           {"documentId", documentId}, {"username", email},  {"active", true},
            {"firstname", "Ada"}, {"lastname", "Rossi"},      {"email", email},     {"createdAt", time(0)},
            {"updatedAt", time(1)}, {"role", "technician"},   {"hasCloud", true}};
}

// Copies the shorter form of a user that is nested in entries and memories, without "username",
// "active" and "hasCloud". It is a copy, so changing the user afterwards does not change records
// already built.
QJsonObject DataBackend::userRelation(const QJsonObject &u)
{
    return {{"id", u["id"]},       {"documentId", u["documentId"]}, {"firstname", u["firstname"]},
            {"lastname", u["lastname"]}, {"email", u["email"]},      {"role", u["role"]},
            {"createdAt", u["createdAt"]}, {"updatedAt", u["updatedAt"]}};
}

QJsonObject DataBackend::model(const QString &documentId, const QString &externalCode, const QString &name, qint64 id)
{
    return {{"id", id},     {"documentId", documentId}, {"externalCode", externalCode}, {"name", name},
            {"settings", settingsFixture()}, {"createdAt", time(0)}, {"updatedAt", time(1)}};
}

QJsonObject DataBackend::modelRelation(const QJsonObject &m)
{
    return {{"id", m["id"]}, {"documentId", m["documentId"]}, {"externalCode", m["externalCode"]}, {"name", m["name"]}};
}

// Builds an entry that embeds reduced copies of its user and model. The gateway is an explicit
// null, and "configuration" is a string that itself contains JSON, so a reader has to parse it a
// second time.
QJsonObject DataBackend::entry(const QString &documentId, const QString &name, const QJsonObject &u,
                               const QJsonObject &m, qint64 id)
{
    return {{"id", id},
            {"documentId", documentId},
            {"name", name},
            {"address", "Via Roma 1"},
            {"createdAt", time(2)},
            {"updatedAt", time(3)},
            {"isDeleted", false},
            {"user", userRelation(u)},
            {"controlBoardModel", modelRelation(m)},
            {"gateway", QJsonValue()},
            {"configuration", R"({"parameters":["0a"],"parametersM2":null})"},
            {"firmwareVersion", "1.4.0"}};
}

// The numeric id is simply the size, so two types of equal size share it; only the documentId
// tells them apart.
QJsonObject DataBackend::memoryType(const QString &documentId, qint64 size, const QString &type)
{
    return {{"id", size}, {"documentId", documentId}, {"size", size}, {"type", type},
            {"createdAt", time(0)}, {"updatedAt", time(0)}};
}

QJsonObject DataBackend::button(const QString &documentId, qint64 order, qint64 channel)
{
    return {{"id", order},   {"documentId", documentId}, {"order", order},
            {"channel", channel}, {"createdAt", time(0)},  {"updatedAt", time(0)}};
}

QJsonObject DataBackend::remote(const QString &documentId, const QString &code, QJsonArray buttons, const QString &type)
{
    return {{"id", 21},          {"documentId", documentId}, {"name", "Remote " + code}, {"code", code},
            {"counter", "7"},    {"type", type},             {"remoteButtons", buttons}, {"createdAt", time(0)},
            {"updatedAt", time(0)}};
}

QJsonObject DataBackend::memory(const QString &documentId, const QString &name, const QJsonObject &type,
                                const QJsonObject &u, QJsonArray remotes)
{
    return {{"id", 31},           {"documentId", documentId}, {"name", name},       {"address", "Via Po 2"},
            {"memoryType", type}, {"user", u},                {"remotes", remotes}, {"createdAt", time(0)},
            {"updatedAt", time(1)}, {"isDeleted", false},     {"isBlocked", false}};
}

QJsonObject DataBackend::gateway(const QString &documentId, const QString &gatewayId, const QJsonObject &m, qint64 id)
{
    return {{"id", id}, {"documentId", documentId}, {"gatewayId", gatewayId}, {"controlBoardModel", modelRelation(m)},
            {"createdAt", time(0)}, {"updatedAt", time(0)}};
}

// Looks the value up in a cached index and rebuilds that index when the cache cannot answer. A
// value that is absent therefore costs a full walk on each call. The pointer returned points into
// the list and must not be used after the list has changed.
const QJsonObject *DataBackend::findBy(const QList<QJsonObject> &items, const QString &key, const QString &value)
{
    // The cache key holds the list's address, so callers must pass the member list itself and not
    // a copy. The first use creates an index with size -1, which matches no list and forces a
    // build.
    Index &index = m_indexes[qMakePair(static_cast<const void *>(&items), key)];
    auto lookup = [&]() -> const QJsonObject * {
        const auto it = index.positions.constFind(value);
        if (it == index.positions.constEnd() || *it >= items.size())
            return nullptr;
        const QJsonObject &item = items.at(*it);
        // The length alone does not show that an item was replaced or edited in place, so the
        // stored position counts only if the item there still has the value.
        return item.value(key).toString() == value ? &item : nullptr;
    };
    // Equal lengths make the index worth trying, but a miss still falls through to the rebuild,
    // because an item of the same list may have been given this value since.
    if (index.size == items.size()) {
        if (const QJsonObject *found = lookup())
            return found;
    }
    index.positions.clear();
    index.positions.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString itemValue = items.at(i).value(key).toString();
        // Keeps the first position when several items share a value, so a rebuilt index answers
        // with the earliest one.
        if (!index.positions.contains(itemValue))
            index.positions.insert(itemValue, i);
    }
    index.size = items.size();
    return lookup();
}

// Cuts one page out of the items. The offset counts pages, not items: offset 2 with limit 25 gives
// items 50 to 74. "total" counts the list as passed in, so callers must filter before they call
// this.
QJsonObject DataBackend::page(const QList<QJsonObject> &items, const RecordedRequest &request) const
{
    const qint64 pageIndex = request.query.queryItemValue(QStringLiteral("offset")).toLongLong();
    const QString limitText = request.query.queryItemValue(QStringLiteral("limit"));
    qint64 limit = limitText.isEmpty() ? defaultPageSize : limitText.toLongLong();
    // The cap also changes where pages start, since the start is computed from the capped limit:
    // with a cap of 10, offset 1 and limit 100 give items 10 to 19. The envelope reports the
    // capped limit.
    if (maxPageSize > 0)
        limit = std::min<qint64>(limit, maxPageSize);
    const qint64 total = items.size();
    QJsonArray data;
    for (qint64 i = pageIndex * limit; i < std::min(total, (pageIndex + 1) * limit); ++i)
        data.append(items.at(static_cast<int>(i)));
    return {{"data", data},
            {"pagination",
             QJsonObject{{"total", total}, {"limit", limit}, {"offset", pageIndex}, {"isLastPage", (pageIndex + 1) * limit >= total}}}};
}

// Takes a pointer to the member rather than the list, so the handler reads the list as it stands
// at each request and not as it was at registration.
void DataBackend::listRoute(const QString &path, QList<QJsonObject> DataBackend::*items)
{
    m_backend.route("GET", path, [this, items](const RecordedRequest &request, const QStringList &) {
        const QString ts = request.query.queryItemValue(QStringLiteral("ts"), QUrl::FullyDecoded);
        if (!honourTs || ts.isEmpty())
            return TestResponse::json(page(this->*items, request));
        // The timestamp may separate date and time with a space, while the ISO parser is given a
        // "T".
        QString isoTs = ts;
        isoTs.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QDateTime since = QDateTime::fromString(isoTs, Qt::ISODateWithMs);
        QList<QJsonObject> changed;
        for (const QJsonObject &item : this->*items) {
            const QDateTime updated =
                QDateTime::fromString(item.value(QStringLiteral("updatedAt")).toString(), Qt::ISODateWithMs);
            // The comparison is strict: an item updated exactly at "ts" is left out. A "ts" that
            // does not parse filters nothing, so the whole list is answered.
            if (!since.isValid() || updated > since)
                changed.append(item);
        }
        return TestResponse::json(page(changed, request));
    });
}

// The handlers keep a pointer to this object, so it must stay alive and in place for as long as
// the backend may call them.
DataBackend::DataBackend(TestBackend &backend)
    : m_backend(backend)
{
    listRoute(QStringLiteral("/control-board-entries"), &DataBackend::entries);
    listRoute(QStringLiteral("/control-board-models"), &DataBackend::models);
    listRoute(QStringLiteral("/memories"), &DataBackend::memories);
    listRoute(QStringLiteral("/memory-types"), &DataBackend::memoryTypes);
    listRoute(QStringLiteral("/remotes"), &DataBackend::remotes);

    auto byDocumentId = [this](const QString &path, QList<QJsonObject> DataBackend::*items, const QString &key) {
        // The key and member pointer are captured by value because the handler outlives this
        // constructor, where the outer lambda and its arguments end.
        m_backend.route("GET", path, [this, items, key](const RecordedRequest &, const QStringList &captures) {
            const QJsonObject *found = findBy(this->*items, key, captures.value(0));
            return found ? TestResponse::json(*found) : notFound();
        });
    };
    byDocumentId(QStringLiteral("/control-board-entries/{id}"), &DataBackend::entries, QStringLiteral("documentId"));
    byDocumentId(QStringLiteral("/control-board-models/board-id/{code}"), &DataBackend::models,
                 QStringLiteral("externalCode"));
    byDocumentId(QStringLiteral("/memories/{id}"), &DataBackend::memories, QStringLiteral("documentId"));
    byDocumentId(QStringLiteral("/users/{id}"), &DataBackend::users, QStringLiteral("documentId"));

    m_backend.route("POST", QStringLiteral("/control-board-entries"), [this](const RecordedRequest &request, const QStringList &) {
        const QJsonObject body = request.json().toObject();
        const QString code = body.value(QStringLiteral("controlBoardModel")).toString();
        // The body names the model by its external code, not by its documentId. An unknown code is
        // not refused: the entry then gets a model built on the spot with that code, which is not
        // added to the models.
        const QJsonObject *m = findBy(models, QStringLiteral("externalCode"), code);
        const QJsonObject u = users.isEmpty() ? user(QStringLiteral("u-1"), QStringLiteral("ada@x.io")) : users.first();
        // The counter is raised before use, so the first record made by a request gets 1001, here
        // as "e-1001", well above the default ids of the builders.
        const int serial = ++m_serial;
        QJsonObject created = entry(QStringLiteral("e-") + QString::number(serial), body.value(QStringLiteral("name")).toString(),
                                    u, m ? *m : model(QStringLiteral("m-x"), code), serial);
        // entry() fills in a fixed address, so the one sent has to replace it afterwards.
        created.insert(QStringLiteral("address"), body.value(QStringLiteral("address")));
        entries.append(created);
        return TestResponse::json(created, 201);
    });
    m_backend.route("PUT", QStringLiteral("/control-board-entries/{id}"), [this](const RecordedRequest &request,
                                                                                  const QStringList &captures) {
        // Iterates by non-const reference so that the edit lands in the stored entry and later
        // reads return it.
        for (QJsonObject &e : entries) {
            if (e.value(QStringLiteral("documentId")).toString() != captures.value(0))
                continue;
            const QJsonObject body = request.json().toObject();
            // A field missing from the body is removed from the entry, because inserting an
            // undefined value into a QJsonObject deletes the key. Other fields, "updatedAt" among
            // them, stay as they were.
            for (const char *key : {"name", "address", "isDeleted"})
                e.insert(QLatin1String(key), body.value(QLatin1String(key)));
            return TestResponse::json(e);
        }
        return notFound();
    });

    // The remote upserts of a memory body: an "id" the backend knows updates
    // that remote, null creates one; buttons are replaced as sent.
    auto storeRemotes = [this](const QJsonArray &upserts) {
        QJsonArray stored;
        for (const QJsonValue &value : upserts) {
            const QJsonObject upsert = value.toObject();
            QJsonArray buttons;
            for (const QJsonValue &b : upsert.value(QStringLiteral("buttons")).toArray()) {
                const QJsonObject button = b.toObject();
                // The class name is needed because the local variable "button" hides the builder.
                // Each button sent gets a new documentId, even when its remote already exists.
                buttons.append(DataBackend::button(QStringLiteral("b-") + QString::number(++m_serial),
                                                   button.value(QStringLiteral("order")).toInteger(),
                                                   button.value(QStringLiteral("channel")).toInteger()));
            }
            const QString id = upsert.value(QStringLiteral("id")).toString();
            QJsonObject *known = nullptr;
            for (QJsonObject &r : remotes) {
                if (!id.isEmpty() && r.value(QStringLiteral("documentId")).toString() == id)
                    known = &r;
            }
            // An id that matches no stored remote also leads here, and the new remote gets a
            // documentId of its own instead of the one sent.
            if (!known) {
                remotes.append(remote(QStringLiteral("r-") + QString::number(++m_serial), upsert.value(QStringLiteral("code")).toString()));
                // The pointer is taken after the append, because growing the list may move its
                // items. It is used only within this round of the loop, before the next append.
                known = &remotes.last();
            }
            for (const char *key : {"name", "code", "counter", "type"})
                known->insert(QLatin1String(key), upsert.value(QLatin1String(key)));
            known->insert(QStringLiteral("remoteButtons"), buttons);
            // Stores a copy, so the memory keeps the remote as it is now, and a later change to
            // the list of remotes does not reach it.
            stored.append(*known);
        }
        return stored;
    };
    // Builds a memory from a request body and stores its remotes on the way, but leaves adding the
    // memory to the caller. Without a documentId the name comes from the counter. That number is
    // taken first: a memory with one new remote of two buttons gives m-1001, b-1002, b-1003 and
    // r-1004.
    auto storeMemory = [this, storeRemotes](const QJsonObject &body, std::optional<QString> documentId) {
        const int serial = ++m_serial;
        const QJsonObject u = users.isEmpty() ? user(QStringLiteral("u-1"), QStringLiteral("ada@x.io")) : users.first();
        const QString typeId = body.value(QStringLiteral("memoryType")).toString();
        const QJsonObject *type = findBy(memoryTypes, QStringLiteral("documentId"), typeId);
        QJsonObject m = memory(documentId.value_or(QStringLiteral("m-") + QString::number(serial)),
                               body.value(QStringLiteral("name")).toString(),
                               type ? *type : memoryType(QStringLiteral("mt-30"), 30), u,
                               storeRemotes(body.value(QStringLiteral("remotes")).toArray()));
        // The builder gives every memory the same numeric id, so the serial replaces it to keep
        // created memories apart.
        m.insert(QStringLiteral("id"), serial);
        return m;
    };
    m_backend.route("POST", QStringLiteral("/memories"), [this, storeMemory](const RecordedRequest &request, const QStringList &) {
        const QJsonObject created = storeMemory(request.json().toObject(), std::nullopt);
        memories.append(created);
        return TestResponse::json(created, 201);
    });
    m_backend.route("PUT", QStringLiteral("/memories/{id}"), [this, storeMemory, storeRemotes](const RecordedRequest &request,
                                                                                                const QStringList &captures) {
        const QJsonObject body = request.json().toObject();
        for (QJsonObject &m : memories) {
            if (m.value(QStringLiteral("documentId")).toString() == captures.value(0)) {
                // These fields follow the body, and one that is missing is removed. The remotes
                // differ: only an array replaces them, and an empty array leaves the memory with
                // none.
                for (const char *key : {"name", "address", "isDeleted", "isBlocked"})
                    m.insert(QLatin1String(key), body.value(QLatin1String(key)));
                // null leaves the memory's remotes as they are
                if (body.value(QStringLiteral("remotes")).isArray())
                    m.insert(QStringLiteral("remotes"), storeRemotes(body.value(QStringLiteral("remotes")).toArray()));
                return TestResponse::json(m);
            }
        }
        return TestResponse::json(storeMemory(body, captures.value(0)));
    });

    m_backend.route("POST", QStringLiteral("/remotes/create-virtual"), [this](const RecordedRequest &request, const QStringList &) {
        const int count = request.json().toObject().value(QStringLiteral("count")).toInt();
        QJsonArray out;
        // Stops early when the prepared remotes run out: a count of 3 with two left returns two,
        // still with status 201. Each one handed out moves to the remotes, so it is not given
        // twice and appears in later lists.
        for (int i = 0; i < count && !virtualRemotes.isEmpty(); ++i) {
            const QJsonObject r = virtualRemotes.takeFirst();
            remotes.append(r);
            out.append(r);
        }
        return TestResponse::json(out, 201);
    });

    // DELETE /users/me is the account endpoints' (AuthBackend): the same
    // pattern here would replace it.

    m_backend.route("GET", QStringLiteral("/gateways"), [this](const RecordedRequest &request, const QStringList &) {
        const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        QList<QJsonObject> matching;
        for (const QJsonObject &g : gateways) {
            // The search matches any part of the gateway id and is case-sensitive; without a
            // search text every gateway matches.
            if (search.isEmpty() || g.value(QStringLiteral("gatewayId")).toString().contains(search))
                matching.append(g);
        }
        return TestResponse::json(page(matching, request));
    });

    m_backend.route("GET", QStringLiteral("/firmware"), [this](const RecordedRequest &request, const QStringList &) {
        const QString folder = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
        // Skipping empty parts makes "a", "a/" and "/a" the same folder, and an empty path or "/"
        // the root, whose empty base matches every file.
        const QStringList base = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QJsonArray data;
        QStringList seen;
        for (auto it = firmwareFiles.cbegin(); it != firmwareFiles.cend(); ++it) {
            const QStringList segments = it.key().split(QLatin1Char('/'));
            // Compares whole segments, so folder "a" does not pick up "ab/x.hex". An unknown
            // folder leaves the list empty and is not answered with 404.
            if (segments.size() <= base.size() || segments.mid(0, base.size()) != base)
                continue;
            // Exactly one segment below the folder is a file; anything deeper stands for the
            // subfolder that leads to it. For folder "a", "a/b.hex" is listed as a file and
            // "a/c/d.hex" as the directory "a/c".
            const bool isFile = segments.size() == base.size() + 1;
            const QString path = segments.mid(0, base.size() + 1).join(QLatin1Char('/'));
            // Several files can lie under one subfolder, which must be listed once only.
            if (seen.contains(path))
                continue;
            seen << path;
            data.append(QJsonObject{{"id", QJsonValue()}, {"path", path}, {"type", isFile ? "file" : "directory"}});
        }
        return TestResponse::json(QJsonObject{{"data", data}});
    });
    m_backend.route("POST", QStringLiteral("/firmware/check"), [this](const RecordedRequest &request, const QStringList &) {
        QJsonObject paths;
        // Only exact file paths count as present, so a folder is reported as false. A path sent
        // twice gives one key in the answer.
        for (const QJsonValue &p : request.json().toObject().value(QStringLiteral("paths")).toArray())
            paths.insert(p.toString(), firmwareFiles.contains(p.toString()));
        return TestResponse::json(QJsonObject{{"data", QJsonObject{{"paths", paths}}}});
    });
    m_backend.route("GET", QStringLiteral("/firmware/download"), [this](const RecordedRequest &request, const QStringList &) {
        const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
        if (!firmwareFiles.contains(path))
            return notFound();
        if (!gzipDownloads)
            return TestResponse::raw(firmwareFiles.value(path), 200, "application/octet-stream");
        // The body is compressed here, so the header below has to go with it; without it a client
        // would take the compressed bytes for the firmware itself.
        TestResponse response = TestResponse::raw(gzip(firmwareFiles.value(path)), 200, "application/octet-stream");
        response.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        return response;
    });
}
