// SPDX-License-Identifier: GPL-3.0-or-later
// Appends lines of 1 MiB ("[" and letters) to the given file over and over, until killed.
#include "platform/textfile.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString line = QLatin1Char('[') + QString((1 << 20) - 1, QLatin1Char('x'));
    for (;;)
        TextFile::appendLines(path, { line }, CodePage::system());
}
