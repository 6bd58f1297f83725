// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quitsignals.h"

#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <mutex>

namespace
{
QtMessageHandler g_previousHandler = nullptr;
QObject *g_sessionContext = nullptr;
std::function<void()> g_endSession;
std::once_flag g_sessionEnded;
QSemaphore g_endDone;
// How long the thread that found the break holds the plugin's end back for the session end.
constexpr int EndSessionWaitMs = 10000;

// What Qt 6's platform plugins say just before they end the process: xcb on the thread of the
// event loop (then exit(1)), Wayland on whichever thread found the break (then _exit(1)).
bool tellsDisplayLost(const QString &message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

void endSessionOnce()
{
    std::call_once(g_sessionEnded, [] { g_endSession(); });
    g_endDone.release();
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_previousHandler(type, context, message);
    if (!tellsDisplayLost(message))
        return;
    if (QThread::currentThread() == g_sessionContext->thread()) {
        endSessionOnce();
        return;
    }
    QMetaObject::invokeMethod(g_sessionContext, &endSessionOnce, Qt::QueuedConnection);
    g_endDone.tryAcquire(1, EndSessionWaitMs);
}
} // namespace

void QuitSignals::onDisplayLost(QObject *context, std::function<void()> endSession)
{
    g_sessionContext = context;
    g_endSession = std::move(endSession);
    g_previousHandler = qInstallMessageHandler(onMessage);
}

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
    const int saved = errno;
    const char byte = 1;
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
        while (::read(g_pipe[1], bytes, sizeof bytes) > 0) { }
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(signal, &action, nullptr);
}

#endif
