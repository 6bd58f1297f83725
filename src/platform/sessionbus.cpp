// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionbus.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
const char *const AddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// A transport libdbus does not know: connecting to it fails at once.
const QByteArray NoBus = QByteArrayLiteral("disabled:");

struct UnixSocket {
    sockaddr_un address {};
    socklen_t length = 0;
};

// The socket of one "unix:" address entry (path= or abstract=); nullopt for any other.
std::optional<UnixSocket> unixSocket(QByteArrayView entry)
{
    if (!entry.startsWith("unix:"))
        return std::nullopt;
    for (const QByteArray &pair : entry.sliced(5).toByteArray().split(',')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        if (equals < 0 || (key != "path" && key != "abstract"))
            continue;
        const QByteArray value = QByteArray::fromPercentEncoding(pair.sliced(equals + 1));
        UnixSocket socket;
        socket.address.sun_family = AF_UNIX;
        const qsizetype offset = key == "abstract" ? 1 : 0; // an abstract name starts with a NUL
        if (value.isEmpty() || offset + value.size() >= qsizetype(sizeof socket.address.sun_path))
            return std::nullopt;
        std::memcpy(socket.address.sun_path + offset, value.constData(), size_t(value.size()));
        socket.length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + value.size() + (1 - offset));
        return socket;
    }
    return std::nullopt;
}

enum class Probe { Unreachable, Answered, Silent };

// A bus answers any first line of its handshake; "AUTH" alone asks it for its mechanisms.
Probe probe(const UnixSocket &socket, QDeadlineTimer wait)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Probe::Unreachable;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    // Connecting does not block: a daemon that no longer takes connections off its queue lets
    // the queue fill, and a blocking connect would then wait for it.
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&socket.address), socket.length) != 0) {
        if (errno != EAGAIN)
            return Probe::Unreachable;
        if (wait.hasExpired())
            return Probe::Silent;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    static const char hello[] = "\0AUTH\r\n";
    if (::send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL) != ssize_t(sizeof hello - 1))
        return Probe::Answered; // the other end has gone, which libdbus sees at once too
    pollfd answer { fd, POLLIN, 0 };
    while (!wait.hasExpired()) {
        const int ready = ::poll(&answer, 1, int(std::min<qint64>(wait.remainingTime(), 60'000)));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return Probe::Answered; // an answer, or a closed connection
    }
    return Probe::Silent;
}

// The address libdbus takes for the session bus: the variable's, else the socket in the user's
// runtime folder.
QByteArray sessionAddress()
{
    if (qEnvironmentVariableIsSet(AddressVariable))
        return qgetenv(AddressVariable);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(runtime + "/bus")))
        return {};
    return "unix:path=" + runtime.toPercentEncoding("/") + "/bus";
}
} // namespace

bool SessionBus::silent(const QByteArray &address, QDeadlineTimer wait)
{
    // libdbus takes the first entry it can connect to.
    for (const QByteArray &entry : address.split(';')) {
        const std::optional<UnixSocket> socket = unixSocket(entry);
        if (!socket)
            return false;
        const Probe outcome = probe(*socket, wait);
        if (outcome != Probe::Unreachable)
            return outcome == Probe::Silent;
    }
    return false;
}

void SessionBus::giveUpIfSilent(QDeadlineTimer wait)
{
    if (silent(sessionAddress(), wait))
        qputenv(AddressVariable, NoBus);
}
