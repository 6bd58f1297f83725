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
#include "shell/mainwindow.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"
#include "support/recordingtone.h"
#include "support/windowfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Runs the countdown engine, the whole window and the daily log through a day, a burst of events
// and a change of date, on a fake clock that moves only when a test advances it. A step of time is
// a clock advance paired with one call of tick or checkSchedule; the results are then read from
// the engine, the window's labels, the log files or the count of beeps. Each test builds its own
// settings and clock, so none depends on another. The two day-long tests also compare resident
// memory early and at the end, to catch growth too slow for a short run to show.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For a line such as "VmRSS:   5120 kB", mid(6) drops the label, and trimming and
        // splitting leave 5120. Without such a line the result is 0, as for a file that cannot be
        // opened.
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
        engine.loadConfiguredTime();
        engine.onTX(true);
        // Read after the setup, so that only what the ticks leave behind counts towards the 1024
        // KiB allowed.
        [[maybe_unused]] const long before = residentKiB(); // unread where AddressSanitizer runs
        for (int tick = 0; tick < 172800; ++tick) { // 24 hours of ticks, twice a second
            clock.advanceMs(500);
            engine.tick();
        }
        QCOMPARE(engine.display().mesgText, QStringLiteral("Over !!"));
        // No end was signalled, so the engine still holds the transmission as on although its
        // countdown has stopped.
        QVERIFY(engine.state().TxOn);
        QVERIFY(!engine.state().Running);
        // Joined so that one comparison shows the count resting at zero in all three fields, not
        // running on below it.
        QCOMPARE(engine.display().hh + engine.display().mm + engine.display().ss, QStringLiteral("000000"));
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory back on purpose; its leak check covers that build.
        QVERIFY2(residentKiB() - before < 1024, qPrintable(QString::number(residentKiB() - before)));
#endif
    }

    // A day of traffic through the link into the whole window: every five minutes a transmission
    // of 40 s, a received chat line and a reception held past the timeout, with EchoLink leaving
    // some call-sign questions unanswered. Each phase shows what it should, every time.
    void dayOfTransmitAndReceiveThroughTheLink()
    {
        CountingTone tone;
        WindowFixture w(nullptr, &tone);
        const QTemporaryDir &dir = w.dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Logs")));
        FakeClock &clock = w.clock;
        // Starting at noon puts midnight halfway through the cycles, so the log has to change
        // files during the run.
        clock.set(QDateTime(QDate(2026, 12, 31), QTime(12, 0, 0)));
        Settings &settings = w.settings;
        settings.applyDefaults();
        settings.TimerM = 1; // one minute, short enough for the alarm to beep
        settings.Alarm = true;
        settings.LogFile = true;
        const MainWindow &window = w.window;
        const MainWindowControls &ui = w.ui;
        FakeEchoLink link;
        w.program.attach(&link);
        w.program.showChatToggleSettings();
        CountdownEngine &engine = w.engine;
        engine.setCaptionBase(QStringLiteral("KVT "));
        engine.loadConfiguredTime();

        // Each second is two ticks of 500 ms. They call the engine directly and do not turn the
        // event loop.
        const auto seconds = [&](int count) {
            for (int tick = 0; tick < 2 * count; ++tick) {
                clock.advanceMs(500);
                engine.tick();
            }
        };
        // Message and time are joined so that one comparison covers both. An empty message leaves
        // a leading space, as in " 00:01:00".
        const auto shown = [&] {
            return ui.Mesg->text() + QLatin1Char(' ') + ui.txtHH->text() + QLatin1Char(':') + ui.txtMM->text()
                + QLatin1Char(':') + ui.txtSS->text();
        };
        // A day holds 288 cycles of five minutes. The seconds spent in the loop must add up to 300
        // per cycle, or the end time and the split between the two log files no longer come out.
        constexpr int Cycles = 24 * 12;
        [[maybe_unused]] long settled = 0; // unread where AddressSanitizer runs
        int beepsPerCycle = 0;
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            // Unanswered, the caption keeps its text; answered, it shows the new second.
            link.answersCallsign = cycle % 7 != 3;
            // Kept from before the second passes, for comparison with the title after it. Cycles
            // 3, 10, 17 and so on are the unanswered ones.
            const QString caption = window.windowTitle();
            seconds(1);
            QCOMPARE(window.windowTitle() == caption, !link.answersCallsign);
            // The call sign stays in the title even when the latest question got no answer.
            QVERIFY(window.windowTitle().endsWith(QStringLiteral("  <JA1ZZZ>")));
            // Answered again for the rest of the cycle, so that the next comparison starts from an
            // up-to-date title.
            link.answersCallsign = true;

            Q_EMIT link.TX(true);
            seconds(30);
            // 30 of the 60 seconds are used.
            QCOMPARE(shown(), QStringLiteral("On Air 00:00:30"));
            QCOMPARE(ui.Mesg->palette().color(QPalette::WindowText), MonitorColor::DarkRed);
            seconds(10);
            Q_EMIT link.TX(false);
            seconds(1);
            // One second after the transmission ends, 4 seconds of waiting are left; once they
            // pass, the full minute is back and the message is empty.
            QCOMPARE(shown(), QStringLiteral("Wait 00:00:04"));
            seconds(4);
            QCOMPARE(shown(), QStringLiteral(" 00:01:00"));
            QVERIFY(!engine.state().Running && !engine.state().StandbyOn);

            // The number differs in each cycle, so a line left from an earlier one cannot satisfy
            // the check.
            const QString line = QStringLiteral("line %1").arg(cycle);
            Q_EMIT link.ChatTextReceived(line);
            QCoreApplication::processEvents(); // received chat is shown once the event loop turns
            QVERIFY(ui.lChat->toPlainText().endsWith(line));

            Q_EMIT link.RX(true);
            seconds(60);
            // The minute is used up and shows zero, but the message changes only with the next
            // second.
            QCOMPARE(shown(), QStringLiteral("Receive 00:00:00"));
            seconds(1);
            QCOMPARE(shown(), QStringLiteral("Over !! 00:00:00"));
            QVERIFY(engine.state().RxOn && !engine.state().Running);
            seconds(20);
            QCOMPARE(shown(), QStringLiteral("Over !! 00:00:00"));
            Q_EMIT link.RX(false);
            seconds(5);
            QCOMPARE(shown(), QStringLiteral(" 00:01:00"));
            QVERIFY(!engine.state().RxOn && !engine.state().TxOn && !engine.state().StandbyOn);
            // The phases above take 1 + 30 + 10 + 1 + 4 + 60 + 1 + 20 + 5 = 132 s; a change to one
            // of them has to be made here too.
            seconds(300 - 132);

            // The alarm sounds the same in every cycle, all day.
            if (cycle == 0)
                beepsPerCycle = tone.beeps;
            // Cycle 0 sets the measure and cycles 1 to 287 are held to it. The count is then
            // cleared so that each cycle is counted alone.
            QCOMPARE(tone.beeps, beepsPerCycle);
            tone.beeps = 0;
            if (cycle == 24) // two hours in: what grows with use has grown by now
                settled = residentKiB();
        }
        QCOMPARE(clock.now(), QDateTime(QDate(2027, 1, 1), QTime(12, 0, 0)));
        // Without this a silent day would pass, since 0 beeps equal 0 in each cycle.
        QVERIFY(beepsPerCycle > 0);
        // A file that cannot be opened gives -1, which cannot equal the expected 144, so a missing
        // log fails the test.
        const auto logLines = [&](const char *name) {
            QFile file(dir.filePath(QStringLiteral("Logs/") + QLatin1String(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("\r\n") : -1;
        };
        // The chat line comes 46 s into its cycle: cycle 143 logs at 23:55:46 and cycle 144 at
        // 00:00:46, which gives each date 144 lines.
        QCOMPARE(logLines("20261231.txt"), Cycles / 2);
        QCOMPARE(logLines("20270101.txt"), Cycles / 2);
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY2(residentKiB() - settled < 1024, qPrintable(QString::number(residentKiB() - settled)));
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
        engine.loadConfiguredTime();
        int mostInOnePaint = 0;
        // Transmit flips with each i and receive is on at each seventh; at i = 70 both are on when
        // the tick comes. One second passes per ten rounds, so 20 calls fall between two ticks and
        // 1000 seconds pass in the whole loop.
        for (int i = 0; i < 10000; ++i) {
            engine.onTX(i % 2 == 0);
            engine.onRX(i % 7 == 0);
            if (i % 10 == 0) {
                clock.advanceMs(1000);
                // Cleared right before the tick, so the count belongs to that tick alone and
                // leaves out beeps from the calls before it.
                tone.beeps = 0;
                engine.tick();
                mostInOnePaint = std::max(mostInOnePaint, tone.beeps);
            }
        }
        // The last round, i = 9999, left both levels off: it is odd, and 9999 % 7 is 3. Transmit
        // is now the one level on, and the engine has to show it whatever came before.
        engine.onRX(false);
        engine.onTX(true);
        QVERIFY(engine.state().TxOn && !engine.state().RxOn && engine.state().Running);
        QCOMPARE(engine.display().mesgText, QStringLiteral("On Air"));
        QCOMPARE(engine.display().led, MonitorColor::Red);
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
        log.appendLogLines({ { QStringLiteral("old year"), clock.now() } });

        ScheduleFlags flags;
        flags.ScheduleOn01 = 1;
        settings.Timer01Start = QStringLiteral("00:00:00");
        settings.Timer01End = QStringLiteral("06:00:00");
        BusySwitch busy;
        int applied = 0;
        connect(&busy, &BusySwitch::shown, this, [&] { ++applied; });
        // Tick 2 falls on 00:00:00.0, where the window opens. Tick 3 is still within that second
        // and must not apply the switch again, hence the expected count of 1.
        for (int tick = 0; tick < 4; ++tick) { // 23:59:59.0 .. 00:00:00.5
            checkSchedule(flags, settings, clock, busy);
            if (tick == 2)
                log.appendLogLines({ { QStringLiteral("new year"), clock.now() } });
            clock.advanceMs(500);
        }
        QCOMPARE(applied, 1);
        QVERIFY(busy.isBusy());

        // A missing file reads as empty, which differs from both expected texts.
        auto read = [&](const char *name) {
            QFile file(dir.filePath(QStringLiteral("Logs/") + QLatin1String(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Whole contents are compared, so a line written twice or under the wrong date fails as
        // well.
        QCOMPARE(read("20261231.txt"), QByteArray("[23:59:59]old year\r\n"));
        QCOMPARE(read("20270101.txt"), QByteArray("[00:00:00]new year\r\n"));
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
