#include "models/entities/file_system_entry.h"

FileSystemEntry FileSystemEntry::fromDTO(const FileSystemEntryDTO &dto)
{
    return {dto.id(), dto.path(), dto.type()};
}

FileSystemEntry FileSystemEntry::copyWith(const Changes &c) const
{
    return {c.id.value_or(m_id), c.path.value_or(m_path), c.type.value_or(m_type)};
}

QString FileSystemEntry::name() const
{
    const QStringList segments = m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString last = segments.isEmpty() ? QString() : segments.last();
    if (m_type == FileSystemEntryType::directory)
        return last;
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? last : last.left(dot);
}
