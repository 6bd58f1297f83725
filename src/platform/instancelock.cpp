// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancelock.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const char NormalName[] = "kovanti.lock";
const char ManualName[] = "kovanti-manual.lock";

// LOCK_EX or LOCK_SH without waiting: Held when had, OtherRunning when someone else holds it.
LockTest tryLock(int fd, int operation)
{
    if (flock(fd, operation | LOCK_NB) == 0)
        return LockTest::Held;
    return errno == EWOULDBLOCK ? LockTest::OtherRunning : LockTest::Unavailable;
}
} // namespace

QString FileInstanceLock::runtimeFolder()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return session.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : session;
}

FileInstanceLock::FileInstanceLock(const QString &folder)
    : m_folder(folder)
{
}

FileInstanceLock::~FileInstanceLock()
{
    if (m_held >= 0)
        close(m_held);
}

LockTest FileInstanceLock::takeNormalLock()
{
    if (m_held >= 0)
        return LockTest::Held;
    const int normal = openLockFile(NormalName);
    if (normal < 0)
        return LockTest::Unavailable;
    LockTest test = tryLock(normal, LOCK_EX);
    if (test == LockTest::Held) {
        // Manual runs hold theirs shared; the probe is let go at once, so they never wait long.
        const int manual = openLockFile(ManualName);
        test = manual < 0 ? LockTest::Unavailable : tryLock(manual, LOCK_EX);
        if (manual >= 0)
            close(manual);
    }
    if (test != LockTest::Held) {
        close(normal);
        return test;
    }
    m_held = normal;
    return LockTest::Held;
}

void FileInstanceLock::markManualInstance()
{
    if (m_held >= 0)
        return;
    const int manual = openLockFile(ManualName);
    if (manual < 0)
        return; // then no normal start can open it either, and none goes ahead
    // Waits only while a normal start's probe holds it, which it lets go of at once.
    int result;
    do {
        result = flock(manual, LOCK_SH);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(manual);
        return;
    }
    m_held = manual;
}

int FileInstanceLock::openLockFile(const char *name) const
{
    if (m_folder.isEmpty())
        return -1; // never a file in the current folder or the root
    // Read-only is enough for flock, and no symbolic link is followed. A pipe or a device in its
    // place is refused, never waited on.
    return RegularFile::openDescriptor(
        m_folder + QLatin1Char('/') + QLatin1String(name), O_RDONLY | O_CREAT | O_NOFOLLOW, 0600);
}
