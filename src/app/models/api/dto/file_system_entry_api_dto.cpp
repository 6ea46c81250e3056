/*
 * Converts a firmware folder entry between JSON and its record, and reads a whole listing answer
 * into a vector of entries. Both directions use the same three keys, with the entry type
 * translated by a matching pair of helpers.
 */
#include "models/api/dto/file_system_entry_api_dto.h"

#include "models/api/api_json.h"

using namespace ApiJson;

FileSystemEntryApiDTO FileSystemEntryApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("FileSystemEntryApiDTO"));
    // The values are passed by position, so their order must follow the constructor. Only the id
    // may be absent.
    return {optInteger(r, QStringLiteral("id")), r.requireString(QStringLiteral("path")),
            fileSystemEntryType(r, QStringLiteral("type"))};
}

std::vector<FileSystemEntryApiDTO> FileSystemEntryApiDTO::listFromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("FirmwareListing"));
    return objectArray<FileSystemEntryApiDTO>(r, QStringLiteral("data"));
}

OrderedJsonObject FileSystemEntryApiDTO::toJson() const
{
    OrderedJsonObject json;
    // insertOptional writes null for an entry without an id, so the key is still present.
    json.insertOptional(QStringLiteral("id"), m_id)
        .insert(QStringLiteral("path"), m_path)
        .insert(QStringLiteral("type"), fileSystemEntryTypeValue(m_type));
    return json;
}
