// SPDX-License-Identifier: GPL-3.0-or-later
// saveloop FOLDER [default|once]
// Replaces FOLDER/kvt.ini over and over with two settings files in turn, until killed; with
// "default" it keeps the replaced file as kvt.ini.bak each time, as the default-file write does.
// With "once" it saves the second file one time and ends with 0 when that replaced kvt.ini.
#include "platform/linefiles.h"
#include "support/settingsfixture.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QString path = folder + QStringLiteral("kvt.ini");
    QStringList other = Ini::goodLines(folder);
    other[0] = QStringLiteral("Timer=01:00:00");
    DiskLineFiles disk;
    if (mode == "once")
        return disk.replaceLines(path, other, false) ? 0 : 1;
    const QStringList files[] = { Ini::goodLines(folder), other };
    for (unsigned i = 0;; ++i)
        disk.replaceLines(path, files[i % 2], mode == "default");
}
