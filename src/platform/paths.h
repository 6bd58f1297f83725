// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <filesystem>

// The fixed folders and the folder separator of the system the program runs on.
namespace Paths
{
#if defined(Q_OS_WIN)
inline const QString Separator = QStringLiteral("\\");
// The program-files folder Windows gives a 32-bit program, with its separator at the end:
// "C:\Program Files" on 32-bit Windows, "C:\Program Files (x86)" on 64-bit Windows. Asked of
// the system, not assumed.
QString programFilesX86();
// Where the installer puts the program.
inline const QString InstallFolder = programFilesX86() + QStringLiteral("Kovanti\\");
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

// A path as the standard library's file system takes it, in the system's own encoding.
inline std::filesystem::path fileSystemPath(const QString &path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace Paths
