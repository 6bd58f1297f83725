// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces <folder>/kvt.ini over and over with two settings files in turn, until killed; with
// "default" as its second argument it keeps the replaced file as kvt.ini.bak each time, as the
// default-file write does.
#include "platform/linefiles.h"
#include "support/settingsfixture.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool keepBackup = argc > 2 && QByteArray(argv[2]) == "default";
    const QString path = folder + QStringLiteral("kvt.ini");
    QStringList other = Ini::goodLines(folder);
    other[0] = QStringLiteral("Timer=01:00:00");
    const QStringList files[] = { Ini::goodLines(folder), other };
    DiskLineFiles disk;
    for (unsigned i = 0;; ++i)
        disk.replaceLines(path, files[i % 2], keepBackup);
}
