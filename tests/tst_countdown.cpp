// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/countdownengine.h"
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"
#include "support/recordingtone.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
// An engine on a fake clock, started the way start-up leaves it.
struct Fixture {
    Settings settings;
    FakeClock clock;
    RecordingTone tone;
    // A pointer because the engine is built only after the settings are filled in. Declared last,
    // it is destroyed before the objects it was given.
    std::unique_ptr<CountdownEngine> engine;

    // The default of three minutes is 180 s, or two seconds for each of the 90 bar segments.
    explicit Fixture(int h = 0, int m = 3, int s = 0)
    {
        settings.applyDefaults();
        settings.TimerH = int16_t(h);
        settings.TimerM = int16_t(m);
        settings.TimerS = int16_t(s);
        engine = std::make_unique<CountdownEngine>(settings, clock, tone);
        engine->loadConfiguredTime();
        // The first tick shows the configured time without counting any of it, so the next
        // second() is the first to be counted.
        engine->tick();
    }
    // One tick a clock second later: a processed second.
    void second()
    {
        // The clock moves before the tick, since a tick within a clock second already processed
        // does not count down.
        clock.advanceMs(1000);
        engine->tick();
    }
    QString digits() const
    {
        const MonitorDisplay &d = engine->display();
        return d.hh + QLatin1Char(':') + d.mm + QLatin1Char(':') + d.ss;
    }
    // Counts the segments of any colour but Silver, so it gives the length of the bar and says
    // nothing about which colours it has.
    int litSegments() const
    {
        const BarColors &bar = engine->barColors();
        return int(
            std::count_if(bar.begin(), bar.end(), [](const QColor &c) { return c != MonitorColor::Silver; }));
    }
};
} // namespace

// Time passes only when a test advances the fake clock and calls tick(), so nothing waits and
// results do not depend on the machine's speed. The tests press the engine's buttons or feed it
// transmit and receive events, then read its state, display and bar.
class CountdownTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstTickShowsConfiguredTime()
    {
        Fixture f;
        QCOMPARE(f.digits(), QStringLiteral("00:03:00"));
        QCOMPARE(f.engine->state().TotalSeconds, 180);
        QCOMPARE(f.litSegments(), 90); // the designed, full bar until the first PaintBar
    }

    void barLevel_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("level");
        // The level is the elapsed share of 90 with the fraction dropped: 1 × 90 / 180 is 0.5 and
        // gives 0; with 177 left, 3 × 90 / 180 is 1.5 and gives 1.
        QTest::newRow("180 s, 179 left -> 0") << 180 << 179 << 0;
        QTest::newRow("180 s, 178 left -> 1") << 180 << 178 << 1;
        QTest::newRow("180 s, 177 left -> 1") << 180 << 177 << 1;
        QTest::newRow("180 s, 176 left -> 2") << 180 << 176 << 2;
        QTest::newRow("180 s, 175 left -> 2") << 180 << 175 << 2;
        QTest::newRow("180 s, 174 left -> 3") << 180 << 174 << 3;
        // Exact arithmetic would give 70 × 90 / 180 = 35, but the expected level is 34. Rewriting
        // the calculation in integers would change this result.
        QTest::newRow("180 s, 110 left -> 34") << 180 << 110 << 34;
        QTest::newRow("359999 s, 179999 left -> 45") << 359999 << 179999 << 45;
        QTest::newRow("60 s, 0 left -> 90") << 60 << 0 << 90;
        // A total of zero has no share to compute and gives an empty bar.
        QTest::newRow("total 0 -> 0") << 0 << 10 << 0;
        // A negative level is passed on, not cut to 0: (60 - 120) × 90 / 60 is -90.
        QTest::newRow("more left than total -> negative") << 60 << 120 << -90;
        // (1 - 1000) × 90 is -89910, which does not fit 16 bits, so the level falls back to 0.
        QTest::newRow("beyond 16 bits -> 0") << 1 << 1000 << 0;
    }
    void barLevel()
    {
        QFETCH(int, total);
        QFETCH(int, remaining);
        QFETCH(int, level);
        // Splits the seconds the way the engine keeps them: 179999 becomes 49:59:59.
        const auto h = int16_t(remaining / 3600), m = int16_t(remaining / 60 % 60),
                   s = int16_t(remaining % 60);
        // The leading :: is needed, because inside the class the plain name means this test slot.
        QCOMPARE(int(::barLevel({ .h = h, .m = m, .s = s }, total)), level);
    }

    void levelsOfFirstSecondsAfterTransmitStart()
    {
        Fixture f;
        f.engine->onTX(true);
        QList<int> lit;
        for (int i = 0; i < 6; ++i) {
            f.second();
            lit << f.litSegments();
        }
        // With 179 to 174 seconds left, these are the first six levels of the barLevel() rows. The
        // first processed second therefore empties the bar, which was full until then.
        QCOMPARE(lit, (QList<int> { 0, 1, 1, 2, 2, 3 }));
    }

    void twoTicksInOneClockSecondProcessOnce()
    {
        Fixture f;
        int scheduleChecks = 0;
        // Set after the fixture's own first tick, which is therefore not in the count.
        f.engine->setScheduleCheck([&] { ++scheduleChecks; });
        f.engine->setCaptionBase(QStringLiteral("KVT Ver.0.1.8 "));
        f.engine->enterManualMode();
        // Created after the switch to manual mode, so only captions from start() and the two ticks
        // are counted.
        QSignalSpy captions(f.engine.get(), &CountdownEngine::captionChanged);
        f.engine->start();
        f.clock.advanceMs(1000);
        f.engine->tick();
        // 400 ms later the clock still shows the same second. The countdown stays at 02:59, while
        // the schedule check and the caption run on each tick.
        f.clock.advanceMs(400);
        f.engine->tick();
        QCOMPARE(f.digits(), QStringLiteral("00:02:59"));
        QCOMPARE(scheduleChecks, 2);
        QCOMPARE(captions.count(), 2);
    }

    void blockedThreeSecondsAdvancesOne()
    {
        Fixture f;
        f.engine->start();
        // Missed seconds are not caught up: one late tick takes off one second, however far the
        // clock has moved.
        f.clock.advanceMs(3000);
        f.engine->tick();
        QCOMPARE(f.digits(), QStringLiteral("00:02:59"));
    }

    void repeatedClockTextIsNotProcessed()
    {
        Fixture f;
        f.engine->start();
        f.second();
        // A change of the clock's second counts in either direction. The clock goes 12:00:01,
        // 12:00:00, 12:00:01, which makes three processed seconds and takes 03:00 to 02:57.
        f.clock.advanceMs(-1000); // the clock set back one second, then forward again
        f.engine->tick();
        f.second();
        QCOMPARE(f.digits(), QStringLiteral("00:02:57"));
    }

    // "Over !!" is told once, when it shows (the window asks for attention then).
    void lastSecondFillsBarThenOver()
    {
        Fixture f(0, 0, 1);
        QSignalSpy timeUp(f.engine.get(), &CountdownEngine::timeUp);
        f.engine->start();
        f.second();
        // Zero is shown for a whole second with "On Air" and a full bar; the time is over only at
        // the next processed second.
        QCOMPARE(f.digits(), QStringLiteral("00:00:00"));
        QCOMPARE(f.litSegments(), 90);
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("On Air"));
        QCOMPARE(timeUp.count(), 0);
        f.second();
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("Over !!"));
        QCOMPARE(f.engine->display().mesgFore, MonitorColor::Red);
        QVERIFY(!f.engine->state().Running);
        // One more second after the end, to show that timeUp is not sent again.
        f.second();
        QCOMPARE(timeUp.count(), 1);
    }

    void buttons_data()
    {
        QTest::addColumn<bool>("transmitting");
        QTest::addColumn<int>("seconds"); // configured seconds (0 = nothing to count)
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("mesg");
        QTest::newRow("Start idle") << false << 30 << "Start" << true << "On Air";
        // "On Air" appears even though nothing starts to count.
        QTest::newRow("Start with nothing left") << false << 0 << "Start" << false << "On Air";
        QTest::newRow("Pause idle") << false << 30 << "Pause" << false << "Pause";
        // During a transmission Pause and Reset stop the counting but leave "On Air", as the
        // station is still sending.
        QTest::newRow("Pause while transmitting") << true << 30 << "Pause" << false << "On Air";
        QTest::newRow("Reset idle") << false << 30 << "Reset" << false << "";
        QTest::newRow("Reset while transmitting") << true << 30 << "Reset" << false << "On Air";
    }
    void buttons()
    {
        QFETCH(bool, transmitting);
        QFETCH(int, seconds);
        QFETCH(QString, button);
        Fixture f(0, 0, seconds);
        if (transmitting)
            f.engine->onTX(true);
        // Read after the transmission has started and before the button, because the buttons must
        // leave the lamp alone.
        const QColor lamp = f.engine->display().led;
        if (button == QLatin1String("Start"))
            f.engine->start();
        else if (button == QLatin1String("Pause"))
            f.engine->pause();
        else
            f.engine->reset();
        // QTEST compares with the named column of the current row, so that column needs no QFETCH.
        QTEST(f.engine->state().Running, "running");
        QTEST(f.engine->display().mesgText, "mesg");
        QCOMPARE(f.engine->display().led, lamp);
        // Standby is armed by a transmission, not by the Start button.
        QCOMPARE(f.engine->state().StandbyOn, transmitting);
    }

    // Start only sets Running when there is time left; a countdown already running goes on to
    // "Over !!" instead of stopping silently.
    void startWithNothingLeftKeepsTheCountdown_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("Start while 00:00:00 shows") << "last second shown";
        QTest::newRow("Start after a zero timeout was applied while counting") << "zero applied";
        QTest::newRow("Start while transmitting with a zero timeout") << "zero transmit";
    }
    void startWithNothingLeftKeepsTheCountdown()
    {
        QFETCH(QString, situation);
        // Two seconds leave room for one processed second before the case splits; the transmit
        // case needs a zero timeout from the beginning.
        Fixture f(0, 0, situation == QLatin1String("zero transmit") ? 0 : 2);
        if (situation == QLatin1String("zero transmit")) {
            f.engine->onTX(true);
        } else {
            f.engine->start();
            f.second();
        }
        if (situation == QLatin1String("last second shown")) {
            f.second();
            QCOMPARE(f.digits(), QStringLiteral("00:00:00"));
        } else if (situation == QLatin1String("zero applied")) {
            f.settings.TimerS = 0;
            // The changed setting reaches the running countdown only through this call, which sets
            // the time left to zero without stopping it.
            f.engine->loadConfiguredTime();
        }
        // Checked before Start as well, to show that the countdown was still running with nothing
        // left.
        QVERIFY(f.engine->state().Running);
        f.engine->start();
        QVERIFY(f.engine->state().Running);
        f.second();
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("Over !!"));
        QVERIFY(!f.engine->state().Running);
    }

    void pauseAndResumeWhileTransmitting()
    {
        Fixture f;
        f.engine->onTX(true);
        f.second();
        f.engine->pause();
        // A second passes while paused, even though the transmission goes on, and the digits stay.
        // Start then resumes from 02:59 and does not reload the time.
        f.second();
        QCOMPARE(f.digits(), QStringLiteral("00:02:59"));
        f.engine->start();
        f.second();
        QCOMPARE(f.digits(), QStringLiteral("00:02:58"));
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("On Air"));
    }

    void resetReloadsAndEmptiesBar()
    {
        Fixture f;
        f.engine->onTX(true);
        for (int i = 0; i < 10; ++i)
            f.second();
        f.engine->reset();
        // The bar is emptied by reset() itself, before another tick. The second that follows must
        // not count down, since reset also stops the countdown.
        QCOMPARE(f.litSegments(), 0);
        f.second();
        QCOMPARE(f.digits(), QStringLiteral("00:03:00"));
    }

    void standbyAfterTransmission_data()
    {
        QTest::addColumn<int>("stanby");
        QTest::addColumn<QStringList>("seconds"); // Mesg and digits of each processed second after the end
        // The first second after the end already takes one off, so 5 gives four "Wait" lines from
        // 4 to 1. At zero the configured time returns with an empty message.
        QTest::newRow("Stanby 5") << 5
                                  << QStringList { "Wait 00:00:04", "Wait 00:00:03", "Wait 00:00:02",
                                         "Wait 00:00:01", " 00:03:00", " 00:03:00" };
        // One second is used up by the first tick, so no "Wait" is seen at all.
        QTest::newRow("Stanby 1") << 1 << QStringList { " 00:03:00", " 00:03:00" };
        QTest::newRow("Stanby 0") << 0 << QStringList { " 00:03:00" };
    }
    void standbyAfterTransmission()
    {
        QFETCH(int, stanby);
        QFETCH(QStringList, seconds);
        Fixture f;
        // Set before the transmission starts, since that is when the standby time is loaded.
        f.settings.Stanby = int16_t(stanby);
        f.engine->onTX(true);
        f.second();
        f.second();
        f.engine->onTX(false);
        QCOMPARE(f.engine->display().led, MonitorColor::Grey);
        QStringList seen;
        for (int i = 0; i < seconds.size(); ++i) {
            f.second();
            // An empty message leaves only the blank in front of the digits, as in the expected "
            // 00:03:00".
            seen << f.engine->display().mesgText + QLatin1Char(' ') + f.digits();
            if (f.engine->display().mesgText == QLatin1String("Wait")) {
                QCOMPARE(f.engine->display().led, MonitorColor::Yellow);
                // While waiting, the bar shows one segment for each second left, not a share of
                // 90.
                QCOMPARE(f.litSegments(), f.engine->state().StandbyLeft);
            }
        }
        QCOMPARE(seen, seconds);
        QCOMPARE(f.engine->display().led, MonitorColor::Grey);
        QCOMPARE(f.litSegments(), 0);
        QVERIFY(!f.engine->state().StandbyOn);
    }

    void transmitDuringWaitRearmsStandby()
    {
        Fixture f;
        f.engine->onTX(true);
        f.engine->onTX(false);
        f.second();
        f.second();
        QCOMPARE(f.engine->state().StandbyLeft, 3);
        f.engine->onTX(true);
        // A new transmission loads the full standby time again, whatever was left of the last
        // wait.
        QCOMPARE(f.engine->state().StandbyLeft, 5);
        f.second();
        // The countdown starts from the configured time, not from the digits of the interrupted
        // wait.
        QCOMPARE(f.digits(), QStringLiteral("00:02:59"));
    }

    void startDuringWaitShowsOneSecondLess()
    {
        Fixture f;
        f.engine->onTX(true);
        f.engine->onTX(false);
        f.second(); // Wait 4
        f.engine->start();
        f.second();
        // Standby goes from 4 to 3, and the running countdown takes one more from the digits that
        // show it.
        QCOMPARE(f.digits(), QStringLiteral("00:00:02"));
        f.second();
        f.second();
        f.second(); // standby over: counting goes on from the configured time
        // Standby has gone from 3 to 0, which reloads 03:00, and the countdown takes a second off
        // in the same tick.
        QCOMPARE(f.digits(), QStringLiteral("00:02:59"));
        QCOMPARE(f.engine->display().mesgText, QString());
    }

    void receiveEndClearsTransmit()
    {
        Fixture f;
        f.engine->onTX(true);
        // The end of a reception alone clears the transmit state and stops the countdown, without
        // onTX(false).
        f.engine->onRX(false);
        QVERIFY(!f.engine->state().TxOn);
        QVERIFY(!f.engine->state().Running);
    }

    void receiveColours()
    {
        Fixture f;
        f.engine->onRX(true);
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("Receive"));
        QCOMPARE(f.engine->display().mesgFore, MonitorColor::Green);
        QCOMPARE(f.engine->display().led, MonitorColor::LightGreen);
    }

    void eventsIgnoredWithoutSync()
    {
        Fixture f;
        // Changed after the engine was built, so the engine has to read these settings when an
        // event arrives.
        f.settings.SyncTx = false;
        f.settings.SyncRx = false;
        f.engine->onTX(true);
        f.engine->onRX(true);
        QVERIFY(!f.engine->state().Running);
        QVERIFY(!f.engine->state().TxOn && !f.engine->state().RxOn);
        QCOMPARE(f.engine->display().mesgText, QString());
    }

    void eventStormLeavesLastEventsState()
    {
        Fixture f;
        for (int i = 0; i < 10000; ++i) {
            f.engine->onTX(i % 2 == 0);
            f.engine->onRX(i % 3 == 0);
        }
        // The loop ends with i = 9999, which is odd and divisible by 3, so it leaves transmit off
        // and receive on. The final transmit start must therefore win over a reception.
        f.engine->onTX(false); // a transmit end without a start
        f.engine->onTX(true);
        QVERIFY(f.engine->state().TxOn);
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("On Air"));
        QCOMPARE(f.engine->display().led, MonitorColor::Red);
    }

    void digitsShowLargeAndLongTimes_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("shown");
        QTest::newRow("99:59:59") << 99 << "99:59:58";
        // Hours are neither wrapped nor cut to two digits, and the total of 446399 seconds is
        // beyond 16 bits.
        QTest::newRow("hours above 99") << 123 << "123:59:58";
    }
    void digitsShowLargeAndLongTimes()
    {
        QFETCH(int, hours);
        Fixture f(hours, 59, 59);
        f.engine->start();
        f.second();
        QTEST(f.digits(), "shown");
    }

    void zeroTimeoutIsOverAtOnce()
    {
        Fixture f(0, 0, 0);
        QCOMPARE(f.engine->state().TotalSeconds, 0);
        // A transmission runs the countdown even with a total of zero, so the next processed
        // second can report the end.
        f.engine->onTX(true);
        f.second();
        QCOMPARE(f.engine->display().mesgText, QStringLiteral("Over !!"));
    }

    void optionsAppliedWhileCounting()
    {
        Fixture f;
        f.engine->start();
        f.second();
        f.settings.TimerM = 10;
        // Replaces the time left, 02:59, with the new 10:00 and leaves Running set, so the next
        // second shows 09:59.
        f.engine->loadConfiguredTime();
        f.second();
        QCOMPARE(f.digits(), QStringLiteral("00:09:59"));
        QVERIFY(f.engine->state().Running);
    }

    void captionShowsCallsignWhenItArrives()
    {
        Fixture f;
        FakeEchoLink link;
        f.engine->setEcho(&link);
        f.engine->setCaptionBase(QStringLiteral("KVT Ver.0.1.8 "));
        QSignalSpy captions(f.engine.get(), &CountdownEngine::captionChanged);
        f.second();
        QCOMPARE(captions.count(), 1);
        const QString caption = captions.last().at(0).toString();
        QVERIFY(caption.startsWith(QStringLiteral("KVT Ver.0.1.8 ")));
        // The fake clock starts at 12:00:00, so one second later gives 12:00:01. Only the two ends
        // of the caption are checked, not what stands between them.
        QVERIFY(caption.endsWith(QStringLiteral(" 12:00:01  <JA1ZZZ>")));

        link.answersCallsign = false; // EchoLink not answering: the caption keeps its text
        f.second();
        QCOMPARE(captions.count(), 1);
    }

    void captionCallsignIsBounded_data()
    {
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<QString>("shown");
        const QString longest(EchoLink::MaxCallsign, QLatin1Char('A'));
        QTest::newRow("64 characters stay whole") << longest << longest;
        // 16 << 20 is 16777216 characters.
        QTest::newRow("16 MiB cut to 64") << QString(16 << 20, QLatin1Char('A')) << longest;
        // A character outside the 16-bit range that would be cut in half goes whole.
        const QString split = QString(63, QLatin1Char('A')) + QStringLiteral("\U0001F600B");
        QTest::newRow("no half character") << split << split.first(63);
    }

    void captionCallsignIsBounded()
    {
        QFETCH(QString, callsign);
        QFETCH(QString, shown);
        Fixture f;
        FakeEchoLink link;
        link.callsign = callsign;
        f.engine->setEcho(&link);
        f.engine->setCaptionBase(QStringLiteral("KVT Ver.0.1.8 "));
        QSignalSpy captions(f.engine.get(), &CountdownEngine::captionChanged);
        f.second();
        QCOMPARE(captions.count(), 1);
        // The brackets are part of the comparison, so a call sign that is longer or shorter than
        // expected fails.
        QVERIFY(captions.last().at(0).toString().endsWith(QStringLiteral("  <") + shown + QLatin1Char('>')));
    }

    void manualCaptionTail()
    {
        Fixture f;
        f.engine->enterManualMode();
        QSignalSpy captions(f.engine.get(), &CountdownEngine::captionChanged);
        f.second();
        // In manual mode the tail has a fixed text in place of the call sign, and no link is
        // needed for it.
        QVERIFY(captions.last().at(0).toString().endsWith(QStringLiteral(" 12:00:01 < Manual Mode>")));
    }
};

// No window is created here: this macro makes a QCoreApplication only, so the test runs without a
// display.
QTEST_GUILESS_MAIN(CountdownTest)
#include "tst_countdown.moc"
