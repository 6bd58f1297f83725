// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/bundledfonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

// Registers each .ttf file of the folder with Qt's font database for this process; a missing
// folder lists nothing.
void addBundledFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString &name : folder.entryList({ QStringLiteral("*.ttf") }, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}
