// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

// The desktop's session bus, reached only when it answers in time. libdbus waits without limit
// for a bus that takes the connection and says nothing (a stopped or hung daemon), and every
// D-Bus user in the process, Qt's menu bar and accessibility among them, connects through the
// one thread that would then wait: so the bus is first asked on a socket of our own.
namespace SessionBus
{
// True when something takes connections at the D-Bus address but has not answered by the time
// wait expires. An address that cannot be reached at all is not silent: libdbus fails on it at
// once. Only Unix-socket addresses are asked; others count as answering.
bool silent(const QByteArray &address, QDeadlineTimer wait);

// Asks the session bus before anything in the process connects to it, Qt's platform theme
// included. A bus that stays silent until wait expires is given up for the whole process: every
// connection to it, Qt's own included, then fails at once instead of waiting.
void giveUpIfSilent(QDeadlineTimer wait);
} // namespace SessionBus
