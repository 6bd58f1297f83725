// SPDX-License-Identifier: GPL-3.0-or-later
// programfolder: prints the program folder that the system's folders give this executable, so
// that a test can run a copy of it from a folder of the test's choosing.
#include "platform/folders.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kovanti"));
    std::puts(qPrintable(SystemFolders().programFolder()));
    return 0;
}
