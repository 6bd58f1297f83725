// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix socket that takes connections (the system queues them for it) and never says a word.
class SilentSocket
{
public:
    // A file path, or with abstract a name in the abstract namespace.
    SilentSocket(const QByteArray &name, bool abstract)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
        , m_address((abstract ? "unix:abstract=" : "unix:path=") + name.toPercentEncoding("/"))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.constData(), size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(name.size()));
        m_listening = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), length) == 0
            && ::listen(m_fd, 16) == 0;
    }
    ~SilentSocket() { ::close(m_fd); }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;
    bool listening() const { return m_listening; }
    // Its D-Bus address, escaped as D-Bus addresses are.
    QByteArray address() const { return m_address; }

private:
    int m_fd;
    QByteArray m_address;
    bool m_listening = false;
};
