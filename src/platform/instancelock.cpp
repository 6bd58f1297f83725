// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancelock.h"

#include <QStandardPaths>

FileInstanceLock::FileInstanceLock()
    : m_lock(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/kovanti.lock"))
{
    // Stale only when its process is gone, however long the other run has been going.
    m_lock.setStaleLockTime(0);
}

bool FileInstanceLock::otherInstanceRunning()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return false;
    return m_lock.error() == QLockFile::LockFailedError;
}
