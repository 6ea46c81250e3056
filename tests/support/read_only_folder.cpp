// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/read_only_folder.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

// Takes write access to a folder away until release() or destruction, and notes in two flags which
// way was used, so that only that one is undone. A failed attempt is not reported here; active()
// finds out by asking the system.
ReadOnlyFolder::ReadOnlyFolder(QString path)
    : m_path(std::move(path))
{
    const QByteArray native = QFile::encodeName(m_path);
    if (::geteuid() != 0) {
        m_chmodded = QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        return;
    }
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
        return;
    // Noted before the remount that adds the read-only flag, so release() detaches the bind mount
    // even if that second step fails.
    m_mounted = true;
    ::mount(nullptr, native.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    release();
}

bool ReadOnlyFolder::active() const
{
    return (m_mounted || m_chmodded) && ::access(QFile::encodeName(m_path).constData(), W_OK) != 0;
}

void ReadOnlyFolder::release()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    if (m_chmodded)
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Makes a second call, such as the destructor's after an explicit release(), do nothing.
    m_mounted = m_chmodded = false;
}
