// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>

#include <unistd.h>

// Starts a program in a private mount namespace whose /opt is empty but for the folders given,
// so that the machine's own /opt/Kovanti/ and /opt/Quorvel/EchoLink/ never decide a test. Root
// needs only the mount namespace; anyone else gets a user namespace that is root for the mount,
// and runs the program under their own ids again inside it (D-Bus checks them).
namespace PrivateOpt
{
inline void start(QProcess &process, const QString &program, const QStringList &folders = {})
{
    QString script
        = QStringLiteral("mount -t tmpfs kovanti-opt /opt && { [ $# -eq 0 ] || mkdir -p \"$@\"; }");
    QStringList arguments { QStringLiteral("--mount") };
    if (geteuid() == 0) {
        script += QStringLiteral(" && exec \"$0\"");
    } else {
        arguments << QStringLiteral("--map-root-user");
        script += QStringLiteral(" && exec unshare --map-user=%1 --map-group=%2 \"$0\"")
                      .arg(geteuid())
                      .arg(getegid());
    }
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << script << program << folders;
    process.start(QStringLiteral("unshare"), arguments);
}
} // namespace PrivateOpt
