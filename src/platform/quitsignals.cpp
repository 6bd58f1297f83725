// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quitsignals.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)

void QuitSignals::install(QObject *, std::function<void()>) { }

#else

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A signal handler may do next to nothing: it writes one byte, and the event loop reads it.
int g_pipe[2] = { -1, -1 };

void onSignal(int)
{
    // write() may change errno while the interrupted code is about to read it, so the old value is
    // put back.
    const int saved = errno;
    const char byte = 1;
    // The socket does not block: with a full buffer the byte is dropped, and the bytes already
    // waiting still wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}
} // namespace

void QuitSignals::install(QObject *context, std::function<void()> quit)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char bytes[64];
        // Empties the socket, so signals that piled up before the loop ran cause one quit.
        while (::read(g_pipe[1], bytes, sizeof bytes) > 0) { }
        quit();
    });
    // The handlers go in last, once onSignal has a descriptor to write to.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(signal, &action, nullptr);
}

#endif
