// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>

// Starts a program with a private /opt that is empty but for the folders given (private-opt
// beside this file), so that the machine's own /opt/Kovanti/ and /opt/Quorvel/EchoLink/ never
// decide a test.
namespace PrivateOpt
{
inline void start(QProcess &process, const QString &program, const QStringList &folders = {})
{
    process.start(
        QStringLiteral(KOVANTI_PRIVATE_OPT), QStringList(folders) << QStringLiteral("--") << program);
}
} // namespace PrivateOpt
