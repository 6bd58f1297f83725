// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/busyswitch.h"
#include "monitor/dailyschedule.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
// Drives the daily schedule check with a fake clock and watches what the busy switch does. The
// fixture joins default settings, schedule flags, a fake link and the switch; one tickAt sets the
// time and runs one check, as one timer tick would. Tests arm a flag, set window times, tick, and
// then compare the switch's state with the messages recorded by the link, where a change to busy
// sends A:1 and B:1 and a change to free sends A:0 and B:0. The order of those messages matters,
// since it shows turns that the final state hides.
struct Fixture {
    Settings settings;
    ScheduleFlags flags;
    FakeClock clock;
    FakeEchoLink link;
    // Declared after link, so it is destroyed first, while the link it was given still exists.
    BusySwitch busy;

    Fixture()
    {
        settings.applyDefaults();
        busy.setEcho(&link);
    }
    void tickAt(const char *time)
    {
        clock.setTime(QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm:ss")));
        checkSchedule(flags, settings, clock, busy);
    }
};
} // namespace

class ScheduleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void applyOnlyOnChange()
    {
        Fixture f;
        QSignalSpy shown(&f.busy, &BusySwitch::shown);
        QSignalSpy focus(&f.busy, &BusySwitch::focusInput);
        f.busy.setBusy(false); // already Free: nothing runs
        QCOMPARE(shown.count(), 0);
        f.busy.setBusy(true);
        f.busy.setBusy(true);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.last().at(0).toBool(), true);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(f.link.sent, (QStringList { "A:1", "B:1" }));
    }

    void windowAppliesOncePerSecondEvenWithTwoTicks()
    {
        Fixture f;
        f.flags.ScheduleOn01 = 1;
        f.settings.Timer01Start = QStringLiteral("12:00:00");
        f.settings.Timer01End = QStringLiteral("13:00:00");
        f.tickAt("11:59:59");
        f.tickAt("12:00:00");
        f.tickAt("12:00:00");
        QVERIFY(f.busy.isBusy());
        f.busy.setBusy(false); // the operator clicks Free inside the window
        f.tickAt("12:30:00");
        QVERIFY(!f.busy.isBusy());
        f.busy.setBusy(true);
        f.tickAt("13:00:00");
        f.tickAt("13:00:00");
        QVERIFY(!f.busy.isBusy());
        // Four changes, two messages each: the start at 12:00:00, the click to Free, the test's
        // own setBusy(true) and the end at 13:00:00. The repeated ticks and the one at 12:30:00
        // add nothing.
        QCOMPARE(f.link.sent, (QStringList { "A:1", "B:1", "A:0", "B:0", "A:1", "B:1", "A:0", "B:0" }));
    }

    void startEqualToEndEndsFreeOnEveryTick()
    {
        Fixture f;
        f.flags.ScheduleOn01 = 1;
        // Relies on the default start and end of window 1 both being midnight, so a single tick
        // meets the start check and then the end check.
        f.tickAt("00:00:00");
        f.tickAt("00:00:00");
        QVERIFY(!f.busy.isBusy());
        QCOMPARE(f.link.sent, (QStringList { "A:1", "B:1", "A:0", "B:0", "A:1", "B:1", "A:0", "B:0" }));
    }

    void overlappingWindowsLaterCheckWins_data()
    {
        QTest::addColumn<QStringList>("windows"); // start 1, end 1, start 2, end 2
        QTest::addColumn<bool>("busyBefore");
        QTest::addColumn<bool>("busyAfter");
        // At 10:00:00 window 1 ends and window 2 starts: the start check of window 2 runs later.
        QTest::newRow("2 starts where 1 ends")
            << QStringList { "09:00:00", "10:00:00", "10:00:00", "11:00:00" } << true << true;
        // At 10:00:00 window 1 starts and window 2 ends: the end check of window 2 runs last.
        QTest::newRow("2 ends where 1 starts")
            << QStringList { "10:00:00", "12:00:00", "08:00:00", "10:00:00" } << false << false;
    }
    void overlappingWindowsLaterCheckWins()
    {
        QFETCH(QStringList, windows);
        QFETCH(bool, busyBefore);
        Fixture f;
        f.flags = { 1, 1 };
        f.settings.Timer01Start = windows[0];
        f.settings.Timer01End = windows[1];
        f.settings.Timer02Start = windows[2];
        f.settings.Timer02End = windows[3];
        f.busy.setBusy(busyBefore);
        // Drops the messages of the preparation, so that the count below covers the tick alone.
        f.link.sent.clear();
        f.tickAt("10:00:00");
        QTEST(f.busy.isBusy(), "busyAfter");
        QCOMPARE(f.link.sent.size(), 4); // turned once each way
    }

    void missedOrMalformedOrDisarmedWindowsDoNothing_data()
    {
        QTest::addColumn<int>("armed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("tick");
        // The start is matched to the exact second: a tick at 12:00:01 does not catch up on
        // 12:00:00.
        QTest::newRow("missed second") << 1 << "12:00:00"
                                       << "12:00:01";
        // A start without seconds does not match, although it names the same moment as the tick.
        QTest::newRow("other form") << 1 << "12:00"
                                    << "12:00:00";
        QTest::newRow("not armed") << 0 << "12:00:00"
                                   << "12:00:00";
        QTest::newRow("flag 2 is not armed") << 2 << "12:00:00"
                                             << "12:00:00";
    }
    void missedOrMalformedOrDisarmedWindowsDoNothing()
    {
        QFETCH(int, armed);
        QFETCH(QString, start);
        QFETCH(QString, tick);
        Fixture f;
        f.flags.ScheduleOn01 = int16_t(armed);
        f.settings.Timer01Start = start;
        f.settings.Timer01End = QStringLiteral("13:00:00");
        f.tickAt("11:59:59");
        // The temporary byte array lives until the call returns, so the pointer stays valid
        // throughout tickAt.
        f.tickAt(tick.toLatin1().constData());
        QVERIFY(!f.busy.isBusy());
        QVERIFY(f.link.sent.isEmpty());
    }

    void withoutEchoLinkTheSwitchStillShows()
    {
        BusySwitch busy;
        QSignalSpy shown(&busy, &BusySwitch::shown);
        busy.setBusy(true);
        QCOMPARE(shown.count(), 1);
        FakeEchoLink gone;
        // A link whose calls fail must not keep the switch from changing and emitting shown a
        // second time.
        gone.failing = true;
        busy.setEcho(&gone);
        busy.setBusy(false);
        QCOMPARE(shown.count(), 2);
    }
};

QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
