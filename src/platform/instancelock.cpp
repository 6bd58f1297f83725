// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancelock.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace
{
QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}
} // namespace

FileInstanceLock::FileInstanceLock()
    : m_lock(runtimeFolder() + QStringLiteral("/kovanti.lock"))
    , m_manualFolder(runtimeFolder() + QStringLiteral("/kovanti-manual"))
{
    // Stale only when its process is gone, however long the other run has been going.
    m_lock.setStaleLockTime(0);
}

bool FileInstanceLock::otherInstanceRunning()
{
    if (!m_lock.isLocked() && !m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError)
        return true;
    if (!manualInstanceRunning())
        return false;
    m_lock.unlock(); // a refused run holds nothing
    return true;
}

void FileInstanceLock::markManualInstance()
{
    // A name of its own, so that manual runs never stand in each other's way.
    QDir().mkpath(m_manualFolder);
    m_manualLock = std::make_unique<QLockFile>(m_manualFolder + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".lock"));
    m_manualLock->setStaleLockTime(0);
    m_manualLock->tryLock(0);
}

bool FileInstanceLock::manualInstanceRunning() const
{
    const QStringList names
        = QDir(m_manualFolder).entryList({ QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        // A live run's lock cannot be taken; a crashed run's is taken, and goes again with it.
        QLockFile other(m_manualFolder + QLatin1Char('/') + name);
        other.setStaleLockTime(0);
        if (!other.tryLock(0) && other.error() == QLockFile::LockFailedError)
            return true;
    }
    return false;
}
