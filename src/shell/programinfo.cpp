// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/programinfo.h"

#include "version.h"

namespace ProgramInfo
{
// Builds the version text and the caption's front around it: 1, 2 and 3 give "KVT Ver.1.2.3 ".
QString versionNumbers()
{
    return QStringLiteral("%1.%2.%3").arg(Version::Major).arg(Version::Minor).arg(Version::Revision);
}

QString captionBase()
{
    return QStringLiteral("KVT Ver.") + versionNumbers() + QLatin1Char(' ');
}
} // namespace ProgramInfo
