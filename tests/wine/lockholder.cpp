// SPDX-License-Identifier: GPL-3.0-or-later
// lockholder normal|manual: takes the Windows instance lock as a start of the program in that
// mode does, and prints on one line what it found ("held", "other", "unavailable" or "manual"),
// its process id and its place among the manual runs. A refused start ends at once, as the
// program does; the others hold on until they are killed.
#include "platform/win/mutexlock.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

int main(int argc, char *argv[])
{
    MutexLock lock;
    const char *found = "manual";
    if (argc > 1 && std::strcmp(argv[1], "manual") == 0) {
        lock.markManualInstance();
    } else {
        const LockTest test = lock.takeNormalLock();
        found = test == LockTest::Held ? "held" : test == LockTest::OtherRunning ? "other" : "unavailable";
    }
    std::printf("%s %lu %d\n", found, GetCurrentProcessId(), lock.manualPlace());
    std::fflush(stdout);
    if (std::strcmp(found, "held") == 0 || std::strcmp(found, "manual") == 0)
        Sleep(INFINITE);
    return 0;
}
