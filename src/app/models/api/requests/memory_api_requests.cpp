/*
 * Builds the upload JSON of a memory from the inside out: the memory body holds an array of
 * remotes, and a remote holds an array of buttons. Fields are inserted in the same order as in the
 * header's kJson lists, so a change to one belongs in the other.
 */
#include "models/api/requests/memory_api_requests.h"

#include "models/api/api_json.h"
#include "models/entities/remote.h"

OrderedJsonObject UpdateRemoteButtonApiRequest::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("order"), order).insert(QStringLiteral("channel"), channel);
    return json;
}

OrderedJsonObject UpsertRemoteApiRequest::toJson() const
{
    OrderedJsonObject json;
    // An absent id or counter goes through insertOptional, while buttons use plain insert, so an
    // empty vector still yields the key with [].
    json.insertOptional(QStringLiteral("id"), id)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("code"), code)
        .insertOptional(QStringLiteral("counter"), counter)
        .insert(QStringLiteral("type"), RemoteTypes::value(type))
        .insert(QStringLiteral("buttons"), ApiJson::toJsonArray(buttons));
    return json;
}

OrderedJsonObject CreateMemoryApiRequest::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("name"), name)
        .insertOptional(QStringLiteral("address"), address)
        .insert(QStringLiteral("memoryType"), memoryType);
    // This free function takes the object as an argument, so the chain stops here and resumes
    // below to keep remotes ahead of isBlocked.
    ApiJson::insertOptionalArray(json, QStringLiteral("remotes"), remotes);
    json.insert(QStringLiteral("isBlocked"), isBlocked);
    return json;
}

OrderedJsonObject UpdateMemoryApiRequest::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("name"), name)
        .insertOptional(QStringLiteral("address"), address)
        .insert(QStringLiteral("isDeleted"), isDeleted);
    ApiJson::insertOptionalArray(json, QStringLiteral("remotes"), remotes);
    json.insert(QStringLiteral("isBlocked"), isBlocked);
    return json;
}
