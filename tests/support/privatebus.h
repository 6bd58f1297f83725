// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <optional>

// A session bus of the test's own, for the test's life: by default one on which nothing can
// start EchoLink; with the simulator's activation file, one that starts it as a desktop's
// bus starts EchoLink; with a limit, one that refuses match rules beyond it.
class PrivateBus
{
public:
    enum class Starts { Nothing, Simulator };

    // matchRules: max_match_rules_per_connection, when given.
    explicit PrivateBus(Starts starts = Starts::Nothing, std::optional<int> matchRules = std::nullopt)
    {
        QByteArray config = "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                            "<auth>EXTERNAL</auth><policy context=\"default\"><allow "
                            "send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                            "</policy>";
        if (starts == Starts::Simulator)
            config += "<servicedir>" KOVANTI_TEST_BUS_SERVICES "</servicedir>";
        if (matchRules)
            config += "<limit name=\"max_match_rules_per_connection\">" + QByteArray::number(*matchRules)
                + "</limit>";
        config += "</busconfig>\n";
        QFile file(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return;
        file.close();
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--config-file=") + file.fileName() });
        if (m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        signal(SIGCONT);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString address() const { return m_address; }

    // A connection of its own to this bus, dropped with the bus.
    QDBusConnection connect(const QString &name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

    // SIGSTOP, SIGCONT or SIGKILL to the daemon.
    bool signal(int number) const
    {
        return m_daemon.state() == QProcess::Running && ::kill(pid_t(m_daemon.processId()), number) == 0;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
