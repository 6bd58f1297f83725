// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on Wayland, where a client never learns where its window stands: the place
// stored is the one the settings file gave, while the size still follows the window.
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/fakeclock.h"
#include "support/recordingtone.h"

#include <QGuiApplication>
#include <QTest>

class TestWaylandPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
            qPrintable(QGuiApplication::platformName()));
        Fonts::registerSubstitutions();
    }

    void placeReadIsThePlaceStored()
    {
        Settings settings;
        settings.applyDefaults();
        ScheduleFlags schedule;
        FakeClock clock;
        RecordingTone tone;
        MainWindow window(settings, schedule, clock, tone);
        window.setPlacementTwips({ 1500, 1500, 6000, 8010 });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Once the frame is known and the placement applied again; until then the frame comes
        // on top of the size.
        QTRY_COMPARE(window.placementTwips(), (WindowPlacement { 1500, 1500, 6000, 8010 }));

        window.resize(window.size() + QSize(30, 60));
        QTRY_COMPARE(window.placementTwips(), (WindowPlacement { 1500, 1500, 6450, 8910 }));
    }
};

QTEST_MAIN(TestWaylandPlace)
#include "tst_waylandplace.moc"
