// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the longest time the user-interface thread waits in a call of the D-Bus link while
// EchoLink (the station simulator, on a private bus of our own) is stopped with SIGSTOP.
#include "platform/dbusecholink.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

namespace
{
constexpr int Rounds = 5;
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
