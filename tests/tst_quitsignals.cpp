// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, attached to station-sim on a private bus, ended from outside: by the
// system (a desktop logout sends SIGTERM), by EchoLink's Closing, and by its display going
// away first (the X server or the Wayland compositor killed under it). Each way it saves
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

// A display server of the test's own, ended when the test asks or with the object.
class DisplayServer
{
public:
    DisplayServer(bool wayland, const QString &runtimeFolder)
    {
        if (!wayland) {
            // It prints its display's number once it takes connections.
            m_process.start(QStringLiteral("Xvfb"),
                { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp",
                    "-noreset" });
            if (m_process.waitForReadyRead(WaitMs))
                m_client.insert(QStringLiteral("DISPLAY"),
                    QLatin1Char(':') + QString::fromLatin1(m_process.readAllStandardOutput().trimmed()));
            m_client.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QString socket = QStringLiteral("kovanti-loss");
        m_process.start(QStringLiteral("weston"),
            { "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0" });
        if (!waitUntil([&] { return QFileInfo::exists(runtimeFolder + QLatin1Char('/') + socket); }))
            return;
        // A full path, as the program has a runtime folder of its own.
        m_client.insert(QStringLiteral("WAYLAND_DISPLAY"), runtimeFolder + QLatin1Char('/') + socket);
        m_client.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    }
    ~DisplayServer() { end(); }
    // What a client needs to reach it.
    const QProcessEnvironment &client() const { return m_client; }
    bool running() const { return m_process.state() == QProcess::Running && !m_client.isEmpty(); }
    void end()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QProcessEnvironment m_client;
};

// xdotool on the display given; true when it went through.
bool xdotool(const QProcessEnvironment &display, const QStringList &arguments, QString *out = nullptr)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(WaitMs) || tool.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromUtf8(tool.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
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

    // A display that goes away first ends the program as a session end does: kvt.ini takes the
    // toggles and the place the operator gave (where the window system tells the place), and
    // the lines still waiting are logged. The platform plugin's own exit status stays.
    void displayLostSavesAndLogs_data()
    {
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X server killed") << false;
        QTest::newRow("Wayland compositor killed") << true;
    }
    void displayLostSavesAndLogs()
    {
        QFETCH(bool, wayland);
        QTemporaryDir runtime;
        DisplayServer display(wayland, runtime.path());
        QVERIFY2(display.running(), "no display server of our own");
        RunningProgram program(display.client());
        QVERIFY(program.started());
        QStringList saved = program.lines;
        if (!wayland) {
            QString window;
            QVERIFY(xdotool(
                display.client(), { "search", "--sync", "--onlyvisible", "--name", "^KVT Ver" }, &window));
            QVERIFY(xdotool(display.client(), { "windowfocus", "--sync", window }));
            // From StartBtn, which has the focus at first, to chkTime, which goes down.
            QStringList keys(6, QStringLiteral("Tab"));
            keys << QStringLiteral("space");
            for (const QString &key : keys)
                QVERIFY(xdotool(display.client(), { "key", "--delay", "100", key }));
            QVERIFY(xdotool(display.client(), { "windowmove", "--sync", window, "300", "200" }));
            saved[7] = QStringLiteral("DispTime=1");
            saved[9] = QStringLiteral("Position= 4500, 3000, 6000, 8010");
        }
        constexpr int Lines = 1000;
        constexpr int Length = 30'000;
        QVERIFY(raiseChat(Lines, Length));
        display.end();
        QVERIFY2(program.endedWith(1), "the program did not end when its display went away");
        QCOMPARE(Ini::read(program.kvtIni()), Ini::bytes(saved));
        QVERIFY(loggedInOrder(program.logged(), Lines, Length));
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "tst_quitsignals.moc"
