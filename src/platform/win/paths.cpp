// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <shlobj.h>
#include <windows.h>

QString Paths::programFilesX86()
{
    // The known folder answers for both 32- and 64-bit Windows and for a moved Program Files.
    PWSTR path = nullptr;
    QString folder = QStringLiteral("C:\\Program Files");
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}
