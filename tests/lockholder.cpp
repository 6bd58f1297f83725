// SPDX-License-Identifier: GPL-3.0-or-later
// lockholder normal|manual: takes the instance lock as a start of the program in that mode does,
// in the runtime folder XDG_RUNTIME_DIR names, and prints on one line what it found: "held",
// "other", "unavailable FOLDER" or "manual". A refused start ends at once, as the program does;
// the others hold on until their standard input closes or they are killed.
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FileInstanceLock lock;
    const bool manual = argc > 1 && qstrcmp(argv[1], "manual") == 0;
    bool holds = true;
    if (manual) {
        lock.markManualInstance();
        std::puts("manual");
    } else {
        switch (lock.takeNormalLock()) {
        case LockTest::Held:
            std::puts("held");
            break;
        case LockTest::OtherRunning:
            std::puts("other");
            holds = false;
            break;
        case LockTest::Unavailable:
            std::printf("unavailable %s\n", qPrintable(lock.lockFolder()));
            holds = false;
            break;
        }
    }
    std::fflush(stdout);
    char c;
    while (holds && read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}
