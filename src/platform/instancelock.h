// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <memory>

// The previous-instance test: whether another run of the program, in either mode, is running.
class InstanceLock
{
public:
    virtual ~InstanceLock() = default;
    // The normal path's test. True when another instance is running, manual ones included;
    // otherwise this run takes the lock and keeps it until it ends.
    virtual bool otherInstanceRunning() = 0;
    // The manual path makes no test: it only shows this run to later normal starts, without
    // keeping another manual run from starting.
    virtual void markManualInstance() = 0;
};

// "kovanti.lock" in the user's runtime folder for a normal run, and one lock file of its own
// in "kovanti-manual" there for each manual run. A lock left by a crashed run is taken over;
// a lock that cannot be made at all does not keep the program from starting.
class FileInstanceLock : public InstanceLock
{
public:
    FileInstanceLock();
    bool otherInstanceRunning() override;
    void markManualInstance() override;

private:
    bool manualInstanceRunning() const;

    QLockFile m_lock;
    QString m_manualFolder;
    std::unique_ptr<QLockFile> m_manualLock;
};
