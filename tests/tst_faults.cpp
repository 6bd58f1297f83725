// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs and storms: a transmit end that never comes, thousands of events in a second,
// and midnight.
#include "chat/dailylog.h"
#include "monitor/busyswitch.h"
#include "monitor/countdownengine.h"
#include "monitor/dailyschedule.h"
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Counts the beeps of each PaintBar separately.
struct CountingTone : Tone {
    int beeps = 0;
    bool beep(int, int) override
    {
        ++beeps;
        return true;
    }
};
} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lostTransmitEndHoldsOverForADay()
    {
        Settings settings;
        settings.applyDefaults();
        settings.Alarm = true;
        FakeClock clock;
        RecordingTone tone;
        CountdownEngine engine(settings, clock, tone);
        engine.recomputeTotalSeconds();
        engine.loadConfiguredTime();
        engine.onTX(true);
        const long before = residentKiB();
        for (int tick = 0; tick < 172800; ++tick) { // 24 hours of ticks, twice a second
            clock.advanceMs(500);
            engine.Timer1();
        }
        QCOMPARE(engine.display().mesgText, QStringLiteral("Over !!"));
        QVERIFY(engine.state().TxOn);
        QVERIFY(!engine.state().Running);
        QCOMPARE(engine.display().hh + engine.display().mm + engine.display().ss, QStringLiteral("000000"));
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory back on purpose; its leak check covers that build.
        QVERIFY2(residentKiB() - before < 1024, qPrintable(QString::number(residentKiB() - before)));
#endif
    }

    void eventStormKeepsTheLastStateAndBoundsTheBeeps()
    {
        Settings settings;
        settings.applyDefaults();
        settings.Alarm = true;
        settings.TimerS = 5; // a short timeout, so that levels fall inside the alarm windows
        settings.TimerM = 0;
        FakeClock clock;
        CountingTone tone;
        CountdownEngine engine(settings, clock, tone);
        engine.recomputeTotalSeconds();
        int mostInOnePaint = 0;
        for (int i = 0; i < 10000; ++i) {
            engine.onTX(i % 2 == 0);
            engine.onRX(i % 7 == 0);
            if (i % 10 == 0) {
                clock.advanceMs(1000);
                tone.beeps = 0;
                engine.Timer1();
                mostInOnePaint = std::max(mostInOnePaint, tone.beeps);
            }
        }
        engine.onRX(false);
        engine.onTX(true);
        QVERIFY(engine.state().TxOn && !engine.state().RxOn && engine.state().Running);
        QCOMPARE(engine.display().mesgText, QStringLiteral("On Air"));
        QCOMPARE(engine.display().led, MonitorColor::LampRed);
        QVERIFY(mostInOnePaint <= 3);
    }

    void midnightSplitsTheLogAndFiresTheWindowOnce()
    {
        QTemporaryDir dir;
        Settings settings;
        settings.applyDefaults();
        settings.KVTDir = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkpath(QStringLiteral("Logs"));
        FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        DailyLog log(settings, clock);
        log.AppendLogLine(QStringLiteral("old year"));

        ScheduleFlags flags;
        flags.ScheduleOn01 = 1;
        settings.Timer01Start = QStringLiteral("00:00:00");
        settings.Timer01End = QStringLiteral("06:00:00");
        BusySwitch busy;
        int applied = 0;
        connect(&busy, &BusySwitch::shown, this, [&] { ++applied; });
        for (int tick = 0; tick < 4; ++tick) { // 23:59:59.0 .. 00:00:00.5
            CheckSchedule(flags, settings, clock, busy);
            if (tick == 2)
                log.AppendLogLine(QStringLiteral("new year"));
            clock.advanceMs(500);
        }
        QCOMPARE(applied, 1);
        QVERIFY(busy.isBusy());

        auto read = [&](const char *name) {
            QFile file(dir.filePath(QStringLiteral("Logs/") + QLatin1String(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QCOMPARE(read("20261231.txt"), QByteArray("[23:59:59]old year\r\n"));
        QCOMPARE(read("20270101.txt"), QByteArray("[00:00:00]new year\r\n"));
    }
};

QTEST_GUILESS_MAIN(FaultsTest)
#include "tst_faults.moc"
