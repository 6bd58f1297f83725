// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/locktest.h"

#include <QString>

#if defined(_WIN32)
#include "platform/win/mutexlock.h"
#endif

// The previous-instance test: whether another run of the program, in either mode, is running.
// The lock goes with the process however it ends, so a crash or kill never locks anyone out.
class InstanceLock
{
public:
    virtual ~InstanceLock() = default;
    // The normal path's test; on Held this run keeps the lock until it ends. Calling it again
    // while held gives Held.
    virtual LockTest takeNormalLock() = 0;
    // The manual path makes no test: it only shows this run to later normal starts, without
    // keeping another manual run from starting.
    virtual void markManualInstance() = 0;
    // Among the manual runs, the place this one took after markManualInstance: 0 for the first,
    // 1 for one started beside it, and so on, for its window to open beside theirs. The file
    // lock does not tell, and answers 0.
    virtual int manualPlace() const { return 0; }
    // Where the lock lives, for the operator when none can be had.
    virtual QString lockFolder() const = 0;
};

#if defined(_WIN32)
// Named mutexes in the session's namespace (MutexLock).
class MutexInstanceLock : public InstanceLock
{
public:
    LockTest takeNormalLock() override { return m_lock.takeNormalLock(); }
    void markManualInstance() override { m_lock.markManualInstance(); }
    int manualPlace() const override { return m_lock.manualPlace(); }
    QString lockFolder() const override { return QString::fromWCharArray(MutexLock::NormalName); }

private:
    MutexLock m_lock;
};
using SystemInstanceLock = MutexInstanceLock;
#else
// flock(2) on files in the user's runtime folder: a normal run holds "kovanti.lock" exclusively,
// each manual run holds "kovanti-manual.lock" shared, and a normal start probes that one
// exclusively and lets go at once. The files are opened read-only and never written, so a
// read-only or full folder still locks once they exist.
class FileInstanceLock : public InstanceLock
{
public:
    // XDG_RUNTIME_DIR, or Qt's stand-in for it when the session sets none.
    static QString runtimeFolder();

    explicit FileInstanceLock(const QString &folder = runtimeFolder());
    ~FileInstanceLock() override;
    FileInstanceLock(const FileInstanceLock &) = delete;
    FileInstanceLock &operator=(const FileInstanceLock &) = delete;

    LockTest takeNormalLock() override;
    void markManualInstance() override;
    QString lockFolder() const override { return m_folder; }

private:
    int openLockFile(const char *name) const;

    QString m_folder;
    int m_held = -1; // the file this run holds locked, in either mode
};
using SystemInstanceLock = FileInstanceLock;
#endif
