// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The fixed folders and the folder separator of the system the program runs on.
namespace Paths
{
#if defined(Q_OS_WIN)
inline const QString Separator = QStringLiteral("\\");
inline const QString InstallFolder = QStringLiteral("C:\\Program Files\\Kovanti\\");
inline const QString EchoLinkFolder = QStringLiteral("C:\\Program Files\\Quorvel\\EchoLink\\");
// EchoLink is a 32-bit program: on 64-bit Windows it lies under the 32-bit program-files folder.
inline const QStringList EchoLinkFolders
    = { EchoLinkFolder, QStringLiteral("C:\\Program Files (x86)\\Quorvel\\EchoLink\\") };
#else
inline const QString Separator = QStringLiteral("/");
inline const QString InstallFolder = QStringLiteral("/opt/Kovanti/");
inline const QString EchoLinkFolder = QStringLiteral("/opt/Quorvel/EchoLink/");
inline const QStringList EchoLinkFolders = { EchoLinkFolder };
#endif
// The daily logs' folder under KVTDir, without and with its separator.
inline const QString LogsName = QStringLiteral("Logs");
inline const QString LogsFolder = LogsName + Separator;
} // namespace Paths
