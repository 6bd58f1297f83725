// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window against station-sim on a private bus, while the simulator is slow, stopped
// (SIGSTOP) and after it has been killed: the window keeps ticking and answering input, the
// countdown stays right, and the operator's own chat lines are kept.
#include "platform/clock.h"
#include "platform/dbusecholink.h"
#include "platform/linefiles.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "shell/program.h"
#include "support/windowfixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace
{
// Runs a complete window against the simulator process on the session bus, then slows, stops or
// kills that process and checks what the window shows, logs and counts. The fixture's first
// control call starts the simulator; after that the tests steer it by further control calls and by
// signals to the process id the bus reports. Typed lines go in through the real input box, and
// results are read back from the chat text, the day's log, the caption and the simulator's own
// record. The simulator can outlive a test, so its delay, its record and its stopped state have to
// be put right between tests.
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");

// Asks the bus daemon, not the simulator, so the answer comes even while the simulator is stopped.
// When nobody owns the name the reply is an error and the result is 0. Callers must test for that
// before signalling, because kill() with pid 0 signals the test's own process group.
pid_t simulatorPid()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    call << Service;
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() ? pid_t(reply.value()) : 0;
}

// Only the first call of a test may start the simulator.
QDBusMessage control(const QString &method, const QVariantList &arguments = {}, bool start = false)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        Service, QStringLiteral("/Control"), QStringLiteral("Kovanti.StationSim.Control"), method);
    call.setArguments(arguments);
    // With auto-start off, a call after SIGKILL comes back as an error instead of making the bus
    // launch a fresh simulator, which would undo what the test has just set up.
    call.setAutoStartService(start);
    // Blocks for up to 10 s without running the event loop, so Timer1 does not tick during a
    // control call.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

void raiseTX(bool on)
{
    control(QStringLiteral("RaiseTX"), { on });
}

QStringList received()
{
    const QDBusReply<QStringList> reply = control(QStringLiteral("Received"));
    // A failed call yields an empty list, which a comparison with expected lines then reports.
    return reply.value();
}

const SystemClock systemClock;

struct Fixture : WindowFixture {
    std::unique_ptr<EchoLink> echo;
    int ticks = 0;

    Fixture()
        : WindowFixture(&systemClock)
    {
        settings.applyDefaults();
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        control(QStringLiteral("SetCallsign"), { QStringLiteral("JA1KVT-L") }, true);
        echo = DBusEchoLinkFactory().create();
        // As in the program, the window shows before the first call sign is in; the tests start
        // once it is (a link without it fails their check of echo).
        if (!QTest::qWaitFor([this] { return echo && !echo->lastCallsign().isEmpty(); }, 10000))
            echo.reset();
        program.attach(echo.get());
        engine.setCaptionBase(QStringLiteral("KVT "));
        engine.loadConfiguredTime();
        QObject::connect(&program.tickTimer(), &QTimer::timeout, [this] { ++ticks; });
        program.startTicking();
        window.show();
    }
    ~Fixture() { control(QStringLiteral("SetAnswerDelay"), { 0u }); }
    void send(const QString &line)
    {
        QTest::keyClicks(ui.sInput, line);
        QTest::keyClick(ui.sInput, Qt::Key_Return);
    }
    QByteArray log()
    {
        QFile file(program.chat().dailyLog().todayPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int remaining() const
    {
        const MonitorState &s = engine.state();
        return s.RemainH * 3600 + s.RemainM * 60 + s.RemainS;
    }
};
} // namespace

class HungPeerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // A stopped simulator still owns its bus name, so without SIGCONT the next fixture's call
        // would wait for an answer that never comes. A running process is not disturbed by the
        // signal.
        if (const pid_t pid = simulatorPid())
            ::kill(pid, SIGCONT);
    }

    // Each line EchoLink takes is shown and logged after the call sign the caption shows at
    // once, however long EchoLink takes to answer; once EchoLink is gone, it stays typed.
    void ownLinesAreKept_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("answering in 300 ms") << "slow" << true;
        QTest::newRow("stopped") << "stopped" << true;
        QTest::newRow("killed without Closing") << "killed" << false;
    }
    void ownLinesAreKept()
    {
        QFETCH(QString, peer);
        QFETCH(bool, taken);
        Fixture f;
        QVERIFY(f.echo);
        QTest::mouseClick(f.ui.chkLog, Qt::LeftButton);
        QVERIFY(f.ui.chkLog->isChecked());
        control(QStringLiteral("ClearReceived"));
        const pid_t pid = simulatorPid();
        QVERIFY(pid > 0);
        if (peer == QLatin1String("slow")) {
            control(QStringLiteral("SetAnswerDelay"), { 300u });
        } else if (peer == QLatin1String("stopped")) {
            QCOMPARE(::kill(pid, SIGSTOP), 0);
        } else {
            QSignalSpy lost(f.echo.get(), &EchoLink::lost);
            QCOMPARE(::kill(pid, SIGKILL), 0);
            QVERIFY(lost.wait(5000));
        }

        const QStringList lines = { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") };
        QString history;
        QString log;
        for (const QString &line : lines) {
            f.send(line);
            history += QStringLiteral("\r\n\r\nJA1KVT-L>") + line;
            log += QStringLiteral("JA1KVT-L>") + line + QStringLiteral("\r\n");
        }
        if (!taken) {
            QCOMPARE(f.program.chat().text(), QString());
            QCOMPARE(f.log(), QByteArray());
            QCOMPARE(f.ui.sInput->text(), lines.join(QString()));
            return;
        }
        QCOMPARE(f.program.chat().text(), history);
        const QRegularExpression stamp(
            QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\]"), QRegularExpression::MultilineOption);
        QCOMPARE(QString::fromUtf8(f.log()).remove(stamp), log);
        QCOMPARE(f.ui.sInput->text(), QString());
        ::kill(pid, SIGCONT);
        QStringList sent;
        for (const QString &line : lines)
            sent << QStringLiteral("SendChatText ") + line;
        QCOMPARE(received(), sent);
    }

    // Whatever EchoLink answers, the caption, the own line and its log line carry a bounded
    // call sign.
    void hugeCallsignIsBoundedEverywhere()
    {
        Fixture f;
        QVERIFY(f.echo);
        QTest::mouseClick(f.ui.chkLog, Qt::LeftButton);
        const QString huge(1'000'000, u'W');
        control(QStringLiteral("SetCallsign"), { huge });
        const QString bounded(EchoLink::MaxCallsign, u'W');
        // A million characters take the sanitized build seconds to carry and bound.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.window.windowTitle().endsWith(QStringLiteral("  <") + bounded + QLatin1Char('>')), 30000);
        f.send(QStringLiteral("hi"));
        QCOMPARE(f.program.chat().text(), QStringLiteral("\r\n\r\n") + bounded + QStringLiteral(">hi"));
        const QByteArray log = f.log();
        QCOMPARE(log.size(), qsizetype(10 + EchoLink::MaxCallsign + 5));
        QVERIFY(log.endsWith(bounded.toUtf8() + ">hi\r\n"));
    }

    // The program as main() makes it, on the simulator's bus: with no EchoLink folder it
    // starts without the question, and EchoLink killed without Closing is told, once.
    void killedEchoLinkIsToldOnce()
    {
        QTemporaryDir dir;
        SystemClock clock;
        RecordingTone tone;
        FakeFolders folders;
        folders.program = dir.path();
        const QString kvtDir = dir.path() + QLatin1Char('/');
        Ini::write(kvtDir + QStringLiteral("kvt.ini"), Ini::bytes(Ini::goodLines(kvtDir)));
        DiskLineFiles files;
        ScriptedMessageBox messages;
        ScriptedFileDialog fileDialog;
        FakeInstanceLock lock;
        DBusEchoLinkFactory factory;
        Program program { { clock, tone, folders, files, messages, fileDialog, lock, factory } };
        Startup &startup = program.startup();
        MainWindowControls ui { program.window() };
        const auto texts = [&messages] {
            QStringList out;
            for (const auto &shown : messages.shown)
                out << shown.title + QStringLiteral(": ") + shown.text;
            return out;
        };

        QCOMPARE(startup.run(), Startup::Outcome::Normal);
        QCOMPARE(texts(), QStringList());
        const pid_t pid = simulatorPid();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        const QStringList lost = { QStringLiteral("Kovanti: EchoLink Connection Lost!!") };
        QTRY_COMPARE(texts(), lost);
        // Ticks that find EchoLink gone tell nothing more.
        QSignalSpy ticks(&program.tickTimer(), &QTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 2);
        QCOMPARE(texts(), lost);
        QVERIFY(program.tickTimer().isActive());
    }

    void stoppedAndKilledPeerNeverStopTheWindow()
    {
        Fixture f;
        QVERIFY(f.echo);
        raiseTX(true);
        QTRY_COMPARE(f.ui.Mesg->text(), QStringLiteral("On Air"));
        QTRY_VERIFY(f.window.windowTitle().endsWith(QLatin1Char('>')));
        const pid_t pid = simulatorPid();
        QVERIFY(pid > 0);

        QCOMPARE(::kill(pid, SIGSTOP), 0);
        const QString caption = f.window.windowTitle();
        const int ticksBefore = f.ticks;
        const int remainingBefore = f.remaining();
        QElapsedTimer stopped;
        stopped.start();
        QTest::qWait(3000); // the stretch whose ticks and seconds are counted
        const int elapsedSeconds = int(stopped.elapsed() / 1000);
        QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton); // sends both flags to the stopped peer
        QTest::mouseClick(f.ui.PauseBtn, Qt::LeftButton);
        QVERIFY(!f.engine.state().Running);
        QVERIFY(f.ticks - ticksBefore >= 4);
        // One second counted for every second of the clock, give or take the second it began in.
        const int counted = remainingBefore - f.remaining();
        QVERIFY2(counted >= elapsedSeconds - 1 && counted <= elapsedSeconds + 1,
            qPrintable(QStringLiteral("%1 counted in %2 s").arg(counted).arg(elapsedSeconds)));
        QCOMPARE(f.window.windowTitle(), caption); // no answer, so the caption keeps its text
        QTest::mouseClick(f.ui.StartBtn, Qt::LeftButton);

        QCOMPARE(::kill(pid, SIGKILL), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        const int afterKill = f.remaining();
        QTRY_VERIFY_WITH_TIMEOUT(afterKill - f.remaining() >= 1, 5000);
        QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton);
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Free"));
        QVERIFY(f.engine.state().Running);
    }
};

QTEST_MAIN(HungPeerTest)
#include "tst_hungpeer.moc"
