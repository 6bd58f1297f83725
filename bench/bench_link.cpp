// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus link against the station simulator on a private bus of our own: what its start-up
// costs before the window can show (the time, and the calls a bus monitor sees it make until the
// first call sign is in), and the longest time the user-interface thread waits in a call while
// EchoLink is stopped with SIGSTOP.
#include "platform/dbusecholink.h"
#include "platform/sessionbus.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr int Rounds = 5;
constexpr int StartupRounds = 15;
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");

double msOf(const std::function<void()> &call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop for a while, so that replies and their timeouts are delivered.
void processEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// dbus-monitor on the bus, listing every method call with its sender.
class CallMonitor
{
public:
    explicit CallMonitor(const QString &address)
    {
        m_monitor.start(QStringLiteral("dbus-monitor"),
            { QStringLiteral("--address"), address, QStringLiteral("--profile"),
                QStringLiteral("type='method_call'") });
        // It prints its header once it listens.
        m_listening = m_monitor.waitForStarted() && m_monitor.waitForReadyRead(5000);
    }
    ~CallMonitor()
    {
        m_monitor.terminate();
        m_monitor.waitForFinished(2000);
    }
    CallMonitor(const CallMonitor &) = delete;
    CallMonitor &operator=(const CallMonitor &) = delete;

    bool listening() const { return m_listening; }

    // The members called by each sender so far, in order.
    std::map<QString, QStringList> callsBySender()
    {
        m_monitor.waitForReadyRead(200);
        m_output += m_monitor.readAllStandardOutput();
        std::map<QString, QStringList> calls;
        for (const QByteArray &line : m_output.split('\n')) {
            // mc, time, serial, sender, destination, path, interface, member
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 8 && fields[0] == "mc")
                calls[QString::fromUtf8(fields[3])] << QString::fromUtf8(fields[7]);
        }
        return calls;
    }

private:
    QProcess m_monitor;
    QByteArray m_output;
    bool m_listening = false;
};

struct Startup {
    double ms = 0;
    QString sender; // the connection's unique name
    bool gotCallsign = false;
};

// One start-up as the program makes it: the session bus reached within its wait, the question of
// whether EchoLink is there, and the link made. Its time ends where the window could show; the
// first call sign comes later, without holding it.
Startup startUp(const QString &address, int round, std::vector<std::unique_ptr<EchoLink>> &links)
{
    QElapsedTimer timer;
    timer.start();
    const bool silent
        = SessionBus::silent(address.toUtf8(), QDeadlineTimer(DBusEchoLinkFactory::StartupWaitMs));
    const QDBusConnection connection
        = QDBusConnection::connectToBus(address, QStringLiteral("startup-%1").arg(round));
    DBusEchoLinkFactory factory(connection);
    std::unique_ptr<EchoLink> link = !silent && factory.echoLinkAvailable() ? factory.create() : nullptr;
    Startup startup { double(timer.nsecsElapsed()) / 1e6, connection.baseService() };
    QElapsedTimer waited;
    waited.start();
    while (link && link->lastCallsign().isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    startup.gotCallsign = link && !link->lastCallsign().isEmpty();
    // Kept until the end, so that no release of a link falls among the calls counted.
    links.push_back(std::move(link));
    return startup;
}

void measureStartup(const QString &address)
{
    CallMonitor monitor(address);
    if (!monitor.listening()) {
        std::printf("# link: no dbus-monitor on the bus; link_startup_* skipped\n");
        return;
    }
    std::vector<std::unique_ptr<EchoLink>> links;
    std::vector<Startup> startups;
    for (int round = 0; round < StartupRounds; ++round) {
        startups.push_back(startUp(address, round, links));
        if (!startups.back().gotCallsign) {
            std::printf("# link: start-up %d got no call sign; link_startup_* skipped\n", round);
            return;
        }
    }
    // Every start-up makes the same calls; the last one's are shown.
    std::map<QString, QStringList> calls = monitor.callsBySender();
    const QStringList made = calls[startups.back().sender];
    std::vector<double> ms;
    for (const Startup &startup : startups)
        ms.push_back(startup.ms);
    std::printf("# link: calls of one start-up until its first call sign is in: %s\n",
        qPrintable(made.join(QStringLiteral(", "))));
    std::printf("# link: start-up before the window can show (bus reached, EchoLink asked for and "
                "made), median of %d, the simulator already running\n",
        StartupRounds);
    std::printf("link_startup_calls: %lld\n", static_cast<long long>(made.size()));
    std::printf("link_startup_ms: %.2f ms\n", Timing::median(ms));
    links.clear();
    for (int round = 0; round < StartupRounds; ++round)
        QDBusConnection::disconnectFromBus(QStringLiteral("startup-%1").arg(round));
}

// Stops the simulator and always lets it go again: a stopped process would outlive its bus.
class StoppedPeer
{
public:
    explicit StoppedPeer(pid_t pid)
        : m_pid(pid)
    {
        ::kill(m_pid, SIGSTOP);
    }
    ~StoppedPeer() { ::kill(m_pid, SIGCONT); }
    StoppedPeer(const StoppedPeer &) = delete;
    StoppedPeer &operator=(const StoppedPeer &) = delete;

private:
    pid_t m_pid;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=" KOVANTI_TEST_BUS_CONFIG), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    if (!bus.waitForStarted() || !bus.waitForReadyRead(5000)) {
        std::printf("# link: no private bus (dbus-daemon); link_stall_ms_hung_peer skipped\n");
        return 0;
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    // EchoLink runs before the program starts: its own start is not the program's to count.
    {
        QDBusConnection warm = QDBusConnection::connectToBus(address, QStringLiteral("warm"));
        warm.call(QDBusMessage::createMethodCall(Service, QStringLiteral("/Control"),
            QStringLiteral("Kovanti.StationSim.Control"), QStringLiteral("Received")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("warm"));
    measureStartup(address);
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("bench"));
        DBusEchoLinkFactory factory(connection);
        std::unique_ptr<EchoLink> link = factory.create();
        const QDBusReply<uint> pid = connection.interface()->servicePid(Service);
        if (!link || !pid.isValid() || pid.value() == 0) {
            std::printf("# link: the station simulator did not start; link_stall_ms_hung_peer skipped\n");
            return 0;
        }

        // Making the link is not among these: it runs at start-up, before the window is shown,
        // and may wait for a stopped EchoLink as for a starting one.
        const std::map<QString, std::function<void()>> calls = {
            { QStringLiteral("requestCallsign"), [&] { link->requestCallsign(); } },
            { QStringLiteral("SendChatText"), [&] { link->SendChatText(QStringLiteral("CQ CQ")); } },
            { QStringLiteral("BusyFlagA"), [&] { link->BusyFlagA(true); } },
            { QStringLiteral("BusyFlagB"), [&] { link->BusyFlagB(true); } },
        };
        std::map<QString, double> longest;
        for (int round = 0; round < Rounds; ++round) {
            StoppedPeer stopped(pid_t(pid.value()));
            for (const auto &[name, call] : calls)
                longest[name] = std::max(longest[name], msOf(call));
            // The unanswered callsign request times out meanwhile, so the next round sends a new one.
            processEvents(300);
        }
        processEvents(200);

        double worst = 0;
        QString detail;
        for (const auto &[name, ms] : longest) {
            worst = std::max(worst, ms);
            detail += QStringLiteral(" %1 %2 ms,").arg(name).arg(ms, 0, 'f', 1);
        }
        detail.chop(1);
        std::printf("# link: longest wait of each call over %d rounds with the simulator stopped:%s\n",
            Rounds, qPrintable(detail));
        std::printf("link_stall_ms_hung_peer: %.1f ms\n", worst);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    // The simulator ends by itself when its bus goes away.
    bus.terminate();
    bus.waitForFinished(2000);
    return 0;
}
