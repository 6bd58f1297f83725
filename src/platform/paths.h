// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The fixed folders and the folder separator of the system the program runs on.
namespace Paths
{
#if defined(Q_OS_WIN)
inline const QString Separator = QStringLiteral("\\");
inline const QString InstallFolder = QStringLiteral("C:\\Program Files\\Kovanti\\");
inline const QString EchoLinkFolder = QStringLiteral("C:\\Program Files\\Quorvel\\EchoLink\\");
#else
inline const QString Separator = QStringLiteral("/");
inline const QString InstallFolder = QStringLiteral("/opt/Kovanti/");
inline const QString EchoLinkFolder = QStringLiteral("/opt/Quorvel/EchoLink/");
#endif
// The daily logs' folder under KVTDir, without and with its separator.
inline const QString LogsName = QStringLiteral("Logs");
inline const QString LogsFolder = LogsName + Separator;
} // namespace Paths
