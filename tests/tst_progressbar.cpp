// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/countdownengine.h"
#include "monitor/progressbar.h"
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/recordingtone.h"

#include <QTest>

namespace
{
// The colours of a table as runs: "1-59 green, 60-74 yellow, 75 red, 76-90 silver".
QString runs(const BarColors &colors)
{
    // A colour other than the three fills reads as "silver", so an unexpected colour in the table
    // would show up in the expected strings as silver too.
    auto name = [](const QColor &c) {
        return c == MonitorColor::BrightGreen ? "green"
            : c == MonitorColor::Yellow       ? "yellow"
            : c == MonitorColor::Red          ? "red"
                                              : "silver";
    };
    QStringList parts;
    int start = 1;
    // Segments are numbered from 1, so entry 0 is not looked at. The pass at 91 only closes the
    // last run: i == 91 is tested first, so no entry 91 is read.
    for (int i = 2; i <= 91; ++i) {
        if (i == 91 || colors[i - 1] != colors[start - 1]) {
            const QString span
                = start == i - 1 ? QString::number(start) : QStringLiteral("%1-%2").arg(start).arg(i - 1);
            parts << span + QLatin1Char(' ') + QLatin1String(name(colors[start - 1]));
            start = i;
        }
    }
    return parts.join(QStringLiteral(", "));
}
// Defaults with the alarm on and the total split into the three timer fields: 91 gives 0 h, 1 min,
// 31 s, and 3600 gives 1 h, 0 min, 0 s.
Settings alarmSettings(int total)
{
    Settings settings;
    settings.applyDefaults();
    settings.Alarm = true;
    settings.TimerH = int16_t(total / 3600);
    settings.TimerM = int16_t(total / 60 % 60);
    settings.TimerS = int16_t(total % 60);
    return settings;
}

// Runs the engine for the given processed seconds; the levels at which beeps sounded, "level×n".
QString beepLevels(CountdownEngine &engine, FakeClock &clock, const RecordingTone &tone, int seconds)
{
    QStringList beeps;
    for (int second = 0; second < seconds; ++second) {
        clock.advanceMs(1000);
        // Beeps are counted per tick because one level can lie in several alarm ranges and then
        // sounds once for each. The level is read after the tick, when the engine has stored it.
        const size_t before = tone.beeps.size();
        engine.tick();
        const size_t n = tone.beeps.size() - before;
        if (n > 0)
            beeps << QString::number(engine.state().LastBarLevel)
                    + (n > 1 ? QStringLiteral("x%1").arg(n) : QString());
    }
    return beeps.join(QLatin1Char(' '));
}
} // namespace

// Tests the bar at three depths: the colour table and the alarm ranges as plain functions, whole
// countdowns and waits through the engine on a fake clock, and single paintBar calls on a state
// set by hand.
class ProgressBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The level is the last segment lit, and each segment keeps the colour of its own zone. Levels
    // below 1 leave the bar empty, and levels above 90 look like 90.
    void colors_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("painted");
        QTest::newRow("-1") << -1 << "1-90 silver";
        QTest::newRow("0") << 0 << "1-90 silver";
        QTest::newRow("59") << 59 << "1-59 green, 60-90 silver";
        QTest::newRow("60") << 60 << "1-59 green, 60 yellow, 61-90 silver";
        QTest::newRow("75") << 75 << "1-59 green, 60-74 yellow, 75 red, 76-90 silver";
        QTest::newRow("90") << 90 << "1-59 green, 60-74 yellow, 75-90 red";
        QTest::newRow("95") << 95 << "1-59 green, 60-74 yellow, 75-90 red";
    }
    void colors()
    {
        QFETCH(int, level);
        QTEST(runs(barColorsFor(int16_t(level))), "painted");
    }

    // The designed look changes colour one segment later than a painted level: segment 60 is still
    // green and 75 still yellow here, while barColorsFor makes them yellow and red.
    void designedFills()
    {
        QCOMPARE(runs(designedBarColors()), QStringLiteral("1-60 green, 61-75 yellow, 76-90 red"));
    }

    // The upper ends follow the whole levels gained per second, 90 / total, but at least 1. With
    // that step they are 30 + (step - 1), 60 + 2 * (step - 1) and 75 + 10 * (step - 1): 30 s has
    // step 3, so 32, 64 and 95. A total of 0 gives upper ends below the lower ones, which no level
    // can match.
    void alarmWindows_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("windows");
        QTest::newRow("3600: held at the 90 s ranges") << 3600 << "30-30 60-60 75-75";
        QTest::newRow("180") << 180 << "30-30 60-60 75-75";
        QTest::newRow("91") << 91 << "30-30 60-60 75-75";
        QTest::newRow("90") << 90 << "30-30 60-60 75-75";
        QTest::newRow("46") << 46 << "30-30 60-60 75-75";
        QTest::newRow("45") << 45 << "30-31 60-62 75-85";
        QTest::newRow("31") << 31 << "30-31 60-62 75-85";
        QTest::newRow("30") << 30 << "30-32 60-64 75-95";
        QTest::newRow("1") << 1 << "30-119 60-238 75-965";
        QTest::newRow("0: all empty") << 0 << "30-0 60-0 75-0";
    }
    void alarmWindows()
    {
        QFETCH(int, total);
        QStringList ranges;
        for (const AlarmRange &r : alarmWindow(total))
            ranges << QStringLiteral("%1-%2").arg(r.lower).arg(r.upper);
        QTEST(ranges.join(QLatin1Char(' ')), "windows");
    }

    // A whole countdown, from EchoLink's transmit start or from StartBtn: the levels at which
    // beeps sounded, "level×n".
    void beepsOfACountdown_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<QString>("beeps");
        // Both ways of starting must give the same beeps, so each total is run once for each.
        for (const bool byHand : { false, true }) {
            const char *how = byHand ? "by hand" : "transmit";
            const auto row = [&](const char *name, int total, const char *beeps) {
                QTest::addRow("%s, %s", how, name) << total << byHand << QString::fromLatin1(beeps);
            };
            // Here a level lasts 40 seconds, yet each alarm level sounds once, not on every tick
            // spent at it.
            row("3600", 3600, "30 60 75");
            row("180", 180, "30 60 75");
            row("91", 91, "30 60 75");
            row("90", 90, "30 60 75");
            row("60: 1.5 a second", 60, "30 60 75");
            // Levels are rounded down and the ranges are one level wide, so a level can be jumped
            // over: seconds 15 and 16 give 29 and 31, seconds 38 and 39 give 74 and 76, but second
            // 31 gives 60.
            row("46: only 60", 46, "60");
            row("45", 45, "30 31 60 62 76 78 80 82 84");
            row("30", 30, "30 60 63 75 78 81 84 87 90");
            // The step is 18, so the ranges are 30-47, 60-94 and 75-245. Level 36 is in the first,
            // 54 in none, 72 in the second, and 90 in the second and third, hence two beeps.
            row("5", 5, "36 72 90x2");
            row("1", 1, "90x3");
        }
    }
    void beepsOfACountdown()
    {
        QFETCH(int, total);
        QFETCH(bool, byHand);
        Settings settings = alarmSettings(total);
        FakeClock clock;
        RecordingTone tone;
        CountdownEngine engine(settings, clock, tone);
        engine.loadStartValues();
        if (byHand)
            engine.start();
        else
            engine.onTX(true);
        // One tick more than the total, so a beep repeated after the bar is full would be caught.
        QTEST(beepLevels(engine, clock, tone, total + 1), "beeps");
        for (const auto &beep : tone.beeps)
            QVERIFY(beep.frequencyHz == 1000 && beep.durationMs == 100);
    }

    // The standby after a transmission paints its seconds left as the level: a long one passes
    // level 30, at which the alarm sounds as it does for any level, whatever the timeout.
    void beepsOfAWait_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("stanby");
        QTest::addColumn<QString>("beeps");
        QTest::newRow("180 s, Stanby 5") << 180 << 5 << "";
        QTest::newRow("180 s, Stanby 30: its seconds start below 30") << 180 << 30 << "";
        // The first tick of the wait already shows one second less, so 31 is the shortest wait
        // that reaches level 30.
        QTest::newRow("180 s, Stanby 31") << 180 << 31 << "30";
        QTest::newRow("3600 s, Stanby 59") << 3600 << 59 << "30";
        QTest::newRow("60 s, Stanby 59") << 60 << 59 << "30";
    }
    void beepsOfAWait()
    {
        QFETCH(int, total);
        QFETCH(int, stanby);
        Settings settings = alarmSettings(total);
        settings.Stanby = int16_t(stanby);
        FakeClock clock;
        RecordingTone tone;
        CountdownEngine engine(settings, clock, tone);
        engine.loadConfiguredTime();
        engine.onTX(true);
        QCOMPARE(beepLevels(engine, clock, tone, 2), QString()); // levels 0 and 1: no beep
        engine.onTX(false);
        // Counting starts afresh here, so only beeps of the wait itself are compared. The ticks
        // run past its end, which the StandbyOn check below confirms.
        QTEST(beepLevels(engine, clock, tone, stanby + 1), "beeps");
        QVERIFY(!engine.state().StandbyOn);
    }

    // paintBar returns the level to remember, and the caller stores it in the state. The second
    // call finds 30 there already and stays silent.
    void sameLevelTwiceBeepsOnce()
    {
        Settings settings;
        settings.applyDefaults();
        settings.Alarm = true;
        MonitorState state;
        state.TotalSeconds = 90;
        state.TxOn = true;
        RecordingTone tone;
        ProgressBar bar(state, settings, tone);
        state.LastBarLevel = bar.paintBar(30);
        state.LastBarLevel = bar.paintBar(30);
        QCOMPARE(tone.beeps.size(), size_t(1));
    }

    // Reception alone still fills the bar, but it neither sounds the alarm nor moves the
    // remembered level, which stays 0 although 30 was painted.
    void receivingWithoutSyncedTransmitNeverBeeps()
    {
        Settings settings;
        settings.applyDefaults();
        settings.Alarm = true;
        MonitorState state;
        state.TotalSeconds = 90;
        state.RxOn = true;
        RecordingTone tone;
        ProgressBar bar(state, settings, tone);
        state.LastBarLevel = bar.paintBar(30);
        QCOMPARE(tone.beeps.size(), size_t(0));
        QCOMPARE(state.LastBarLevel, int16_t(0));
        QCOMPARE(runs(bar.colors()), QStringLiteral("1-30 green, 31-90 silver"));
    }

    // The alarm is left as applyDefaults sets it, and the test relies on that being off. The other
    // conditions for a beep are met: transmitting, a 90 s total and level 30.
    void alarmOffKeepsLastLevel()
    {
        Settings settings;
        settings.applyDefaults();
        MonitorState state;
        state.TotalSeconds = 90;
        state.TxOn = true;
        RecordingTone tone;
        ProgressBar bar(state, settings, tone);
        state.LastBarLevel = bar.paintBar(30);
        QCOMPARE(tone.beeps.size(), size_t(0));
        QCOMPARE(state.LastBarLevel, int16_t(0));
    }
};

// No GUI application is needed, since the colours are compared as plain values and no widget is
// created.
QTEST_GUILESS_MAIN(ProgressBarTest)
#include "tst_progressbar.moc"
