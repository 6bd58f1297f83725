// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/bundledfonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

// Registers the folder's .ttf files before the family checks, which could not find them otherwise,
// then replaces the application font if needed.
void addBundledFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    // A missing folder lists no names, so nothing is added.
    for (const QString &name : folder.entryList({ QStringLiteral("*.ttf") }, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
    const QFont dialogFace = QGuiApplication::font();
    if (QFontDatabase::hasFamily(dialogFace.family())
        || !QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")))
        return;
    // Reached only when the replacement exists, so one absent family never replaces another.
    QFont gothic(QStringLiteral("IPAPGothic"));
    gothic.setPointSizeF(dialogFace.pointSizeF());
    QGuiApplication::setFont(gothic);
}
