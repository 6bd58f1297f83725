// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window against station-sim on a private bus, while the simulator is stopped
// (SIGSTOP) and after it has been killed: the window keeps ticking and answering input, and
// the countdown stays right.
#include "platform/clock.h"
#include "platform/dbusecholink.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingtone.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace
{
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");

pid_t simulatorPid()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    call << Service;
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() ? pid_t(reply.value()) : 0;
}

void raiseTX(bool on)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/Control"),
        QStringLiteral("Kovanti.StationSim.Control"), QStringLiteral("RaiseTX"));
    call << on;
    QDBusConnection::sessionBus().call(call);
}

struct Fixture {
    Settings settings;
    ScheduleFlags schedule;
    SystemClock clock;
    RecordingTone tone;
    MainWindow window { settings, schedule, clock, tone };
    MainWindowControls ui { window };
    std::unique_ptr<EchoLink> echo;
    int ticks = 0;

    Fixture()
    {
        settings.applyDefaults();
        echo = DBusEchoLinkFactory().create();
        window.setEcho(echo.get());
        window.engine().setCaptionBase(QStringLiteral("KVT "));
        window.engine().recomputeTotalSeconds();
        window.engine().loadConfiguredTime();
        QObject::connect(ui.Timer1, &QTimer::timeout, [this] { ++ticks; });
        ui.Timer1->start(500);
        window.show();
    }
    int remaining() const
    {
        const MonitorState &s = const_cast<MainWindow &>(window).engine().state();
        return s.RemainH * 3600 + s.RemainM * 60 + s.RemainS;
    }
};
} // namespace

class HungPeerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        QTest::qWait(3000);
        const int elapsedSeconds = int(stopped.elapsed() / 1000);
        QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton); // sends both flags to the stopped peer
        QTest::mouseClick(f.ui.PauseBtn, Qt::LeftButton);
        QVERIFY(!f.window.engine().state().Running);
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
        QTest::qWait(2000);
        QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton);
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Free"));
        QVERIFY(afterKill - f.remaining() >= 1);
        QVERIFY(f.window.engine().state().Running);
    }
};

QTEST_MAIN(HungPeerTest)
#include "tst_hungpeer.moc"
