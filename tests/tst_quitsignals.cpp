// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, attached to station-sim on a private bus, ended from outside: by the
// system (a desktop logout sends SIGTERM) and by EchoLink's Closing. Each way it saves
// kvt.ini, and every chat line EchoLink raised before is in the log, however many still
// waited their turn.
#include "privateopt.h"
#include "support/settingsfixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

namespace
{
constexpr int WaitMs = 20000;

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(WaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Whether the process catches all three signals yet: its handlers come once start-up is over.
bool catchesQuitSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        const auto bit = [](int signal) { return 1ULL << (signal - 1); };
        const qulonglong wanted = bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT);
        return (caught & wanted) == wanted;
    }
    return false;
}

QDBusMessage control(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("EchoLink.EchoLinkApp"),
        QStringLiteral("/Control"), QStringLiteral("Kovanti.StationSim.Control"), method);
    call.setAutoStartService(false);
    return call;
}

// Line number and letters, length units in all.
QString chatLine(int number, int length)
{
    const QString front = QString::number(number) + QLatin1Char(' ');
    return front + QString(length - front.size(), QLatin1Char('x'));
}

// The simulator raises the lines as fast as the bus takes them, then Closing when asked; true
// once it has raised them all.
bool raiseChat(int lines, int length, bool closing = false)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < lines; ++i) {
        QDBusMessage raise = control(QStringLiteral("RaiseChat"));
        raise << chatLine(i, length);
        bus.send(raise);
    }
    if (closing)
        bus.send(control(QStringLiteral("RaiseClosing")));
    // Handled after them: its answer comes once the simulator has raised everything before.
    return bus.call(control(QStringLiteral("Received")), QDBus::Block, 120000).type()
        == QDBusMessage::ReplyMessage;
}

// The program copied into a folder of its own with a kvt.ini that logs (written with LF ends,
// which the reader takes and every save turns into CR LF), started in normal mode on the bus
// with its own runtime folder, until its quit signals are caught.
struct RunningProgram {
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    QStringList lines = Ini::goodLines(folder);
    QProcess kovanti;

    explicit RunningProgram(const QProcessEnvironment &display = QProcessEnvironment())
    {
        if (!QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")))
            return;
        Ini::write(kvtIni(), Ini::bytes(lines, "\n"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        for (const QString &name : display.keys())
            environment.insert(name, display.value(name));
        kovanti.setProcessEnvironment(environment);
        kovanti.setProcessChannelMode(QProcess::ForwardedChannels);
        // EchoLink's folder is there, so no question comes and the program attaches to the bus.
        PrivateOpt::start(
            kovanti, folder + QStringLiteral("kovanti"), { QStringLiteral("/opt/Quorvel/EchoLink") });
    }
    ~RunningProgram()
    {
        kovanti.kill();
        kovanti.waitForFinished();
    }
    QString kvtIni() const { return folder + QStringLiteral("kvt.ini"); }
    bool started()
    {
        return kovanti.waitForStarted()
            && waitUntil([this] { return catchesQuitSignals(kovanti.processId()); })
            && QFileInfo(folder + QStringLiteral("Logs")).isDir(); // it runs in normal mode
    }
    bool endedWith(int exitCode)
    {
        return kovanti.waitForFinished(WaitMs) && kovanti.exitStatus() == QProcess::NormalExit
            && kovanti.exitCode() == exitCode;
    }
    // The texts of the day's log lines, without their stamps.
    QStringList logged() const
    {
        QStringList texts;
        const QDir logs(folder + QStringLiteral("Logs"));
        for (const QString &name : logs.entryList(QDir::Files)) {
            const QByteArray bytes = Ini::read(logs.filePath(name));
            for (const QByteArray &line : bytes.split('\n')) {
                if (!line.isEmpty())
                    texts << QString::fromUtf8(line.mid(10).chopped(1));
            }
        }
        return texts;
    }
};

bool loggedInOrder(const QStringList &logged, int lines, int length)
{
    if (logged.size() != lines) {
        qWarning("logged %lld of %d lines", qlonglong(logged.size()), lines);
        return false;
    }
    for (int i = 0; i < lines; ++i) {
        if (logged[i] != chatLine(i, length))
            return false;
    }
    return true;
}

} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalSavesKvtIniAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalSavesKvtIniAndEnds()
    {
        QFETCH(int, signal);
        RunningProgram program;
        QVERIFY(program.started());
        ::kill(pid_t(program.kovanti.processId()), signal);
        QVERIFY2(program.endedWith(0), "the signal did not end the program as its close box does");
        QCOMPARE(Ini::read(program.kvtIni()), Ini::bytes(program.lines));
    }

    // Lines EchoLink raised just before it closes, or before the system ends the program, are
    // logged before the end, also when most of them still wait their turn: Closing comes behind
    // them, and SIGTERM comes once the simulator has raised them all.
    void everyLineBeforeTheEndIsLogged_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("closing"); // else SIGTERM
        QTest::newRow("100 lines of 1,000, then Closing") << 100 << 1000 << true;
        QTest::newRow("5,000 lines of 300, then Closing") << 5000 << 300 << true;
        QTest::newRow("300 lines of 30,000, then SIGTERM") << 300 << 30'000 << false;
    }
    void everyLineBeforeTheEndIsLogged()
    {
        QFETCH(int, lines);
        QFETCH(int, length);
        QFETCH(bool, closing);
        RunningProgram program;
        QVERIFY(program.started());
        QVERIFY(raiseChat(lines, length, closing));
        if (!closing)
            ::kill(pid_t(program.kovanti.processId()), SIGTERM);
        QVERIFY2(program.endedWith(0), "the program did not end as its close box ends it");
        QCOMPARE(Ini::read(program.kvtIni()), Ini::bytes(program.lines));
        QVERIFY(loggedInOrder(program.logged(), lines, length));
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "tst_quitsignals.moc"
