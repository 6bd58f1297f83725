// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the window stops answering while EchoLink floods it with chat: lines at a
// steady rate, a burst sent as fast as the bus takes it, and single huge lines. Each case runs
// in a process of its own (the window, Kovanti's D-Bus link and the station simulator on a
// private bus), fed by a second process that makes the simulator raise the lines. The stall is
// the longest gap between the turns of a 10 ms timer beyond its 10 ms; peak RSS is the window
// process's own.
#include "platform/clock.h"
#include "platform/dbusecholink.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace
{
struct Case {
    const char *name;
    int lines;
    int perSecond; // 0: as fast as the bus takes them
    int length; // 0: a short chat line
    bool log;
};

const Case Cases[] = {
    { "10k_per_s", 30000, 10000, 0, false },
    { "20k_per_s", 60000, 20000, 0, false },
    { "20k_per_s_logged", 60000, 20000, 0, true },
    { "43k_per_s_of_20", 700000, 43000, 20, false },
    { "43k_per_s_of_20_logged", 700000, 43000, 20, true },
    { "burst_100k_lines_of_1000_logged", 100000, 0, 1000, true },
    { "burst_100k", 100000, 0, 0, false },
    { "burst_50_lines_of_100k", 50, 0, 100'000, false },
    { "line_500k", 1, 0, 500'000, false },
    { "line_10mb", 1, 0, 10'000'000, false },
    { "line_100mb", 1, 0, 100'000'000, false },
};

const Case *caseNamed(const QString &name)
{
    for (const Case &c : Cases) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

QString lineText(const Case &c, int i)
{
    if (c.length > 0)
        return QString(c.length, QLatin1Char('x'));
    return QStringLiteral("JA2AAA>flood line %1, こんにちは").arg(i);
}

long statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long countdownSeconds(const MainWindowControls &ui)
{
    return ui.txtHH->text().toLong() * 3600 + ui.txtMM->text().toLong() * 60 + ui.txtSS->text().toLong();
}

// The lines in the day's log files (a run may pass midnight).
long loggedLines(const QString &folder)
{
    long lines = 0;
    const QDir logs(folder + QStringLiteral("/Logs"));
    for (const QString &name : logs.entryList(QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += long(file.readAll().count('\n'));
    }
    return lines;
}

// The simulator raises each line; a blocking call at the end makes sure all were taken.
int send(const QString &address, const Case &c)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("flood"));
    if (!bus.isConnected())
        return 1;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < c.lines; ++i) {
        if (c.perSecond > 0) {
            while (clock.nsecsElapsed() < qint64(i) * 1'000'000'000 / c.perSecond)
                QThread::usleep(200);
        }
        QDBusMessage raise = QDBusMessage::createMethodCall(QStringLiteral("EchoLink.EchoLinkApp"),
            QStringLiteral("/Control"), QStringLiteral("Kovanti.StationSim.Control"),
            QStringLiteral("RaiseChat"));
        raise << lineText(c, i);
        raise.setAutoStartService(false);
        bus.send(raise);
    }
    bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("EchoLink.EchoLinkApp"), QStringLiteral("/EchoLinkApp"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
        QDBus::Block, 120000);
    return 0;
}

const SystemClock systemClock;

struct Window : WindowFixture {
    explicit Window(bool log)
        : WindowFixture(&systemClock)
    {
        settings.applyDefaults();
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        ui.chkTime->setChecked(true);
        ui.chkLog->setChecked(log);
        window.show();
        QApplication::processEvents();
    }
};

// A bus like a desktop's session bus, whose limits let a message of 100 MB through.
QString busConfig(const QTemporaryDir &dir)
{
    QFile test(QStringLiteral(KOVANTI_TEST_BUS_CONFIG));
    if (!test.open(QIODevice::ReadOnly))
        return QString();
    QByteArray config = test.readAll();
    config.replace("</busconfig>",
        "<limit name=\"max_message_size\">1000000000</limit>\n"
        "<limit name=\"max_incoming_bytes\">1000000000</limit>\n"
        "<limit name=\"max_outgoing_bytes\">1000000000</limit>\n</busconfig>");
    const QString path = dir.filePath(QStringLiteral("session.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return QString();
    return path;
}

int measure(const Case &c)
{
    QTemporaryDir busDir;
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + busConfig(busDir), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    if (!bus.waitForStarted() || !bus.waitForReadyRead(5000)) {
        std::printf("# flood: no private bus (dbus-daemon); %s skipped\n", c.name);
        return 0;
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    int received = 0;
    double stallMs = 0;
    long historyUnits = 0;
    long logged = 0;
    long countedSeconds = 0;
    long wallSeconds = 0;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("bench"));
        DBusEchoLinkFactory factory(connection);
        std::unique_ptr<EchoLink> link = factory.create();
        if (!link) {
            std::printf("# flood: the station simulator did not start; %s skipped\n", c.name);
            return 0;
        }
        Window w(c.log);
        w.program.attach(link.get());
        QObject::connect(link.get(), &EchoLink::ChatTextReceived, [&received] { ++received; });

        QElapsedTimer sinceTurn;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, double(sinceTurn.nsecsElapsed()) / 1e6 - 10);
            sinceTurn.start();
        });
        QProcess sender;
        sender.start(QCoreApplication::applicationFilePath(), { QStringLiteral("send"), address, c.name });
        sinceTurn.start();
        probe.start();
        // The countdown runs through the flood as with TX keyed: a held window would lose seconds.
        w.settings.TimerH = 1;
        w.engine.loadConfiguredTime();
        w.engine.start();
        w.program.startTicking();
        const long startSeconds = w.settings.TimerH * 3600L + w.settings.TimerM * 60L + w.settings.TimerS;
        QElapsedTimer total;
        total.start();
        // Until every line is in and the window has shown it, and a little longer.
        while ((received < c.lines || total.elapsed() < 500) && total.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        countedSeconds = startSeconds - countdownSeconds(w.ui);
        wallSeconds = long(total.elapsed() / 1000);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sender.waitForFinished(120000);
        historyUnits = long(w.program.chat().text().size());
        logged = loggedLines(w.dir.path());
        w.program.attach(nullptr);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    std::printf(
        "chat_flood_stall_ms_%s: %.0f ms (received %d of %d lines, logged %ld; countdown %ld s in %ld s; "
        "peak RSS %ld MiB; history %ld units)\n",
        c.name, stallMs, received, c.lines, logged, countedSeconds, wallSeconds, statusKib("VmHWM:") / 1024,
        historyUnits);
    bus.terminate();
    bus.waitForFinished(2000);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.size() == 3 && args[0] == QLatin1String("send") && caseNamed(args[2])) {
        QCoreApplication app(argc, argv);
        return send(args[1], *caseNamed(args[2]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (args.size() == 1 && caseNamed(args[0])) {
        QApplication app(argc, argv);
        return measure(*caseNamed(args[0]));
    }
    QCoreApplication app(argc, argv);
    for (const Case &c : Cases) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        run.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(c.name) });
        run.waitForFinished(300000);
    }
    return 0;
}
