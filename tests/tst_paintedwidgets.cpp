// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator sees of the timer display, read from the pixels of the real main window as
// the screen has it (offscreen at 96 DPI, 15 twips a pixel), so a control that is not repainted
// shows its old look here too: the bar's segments as the time is used up, the lamp, the status
// word's colour and the digits. The window is driven as in a transmission: EchoLink's events
// and the tick, with a fake clock.
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tone.h"
#include "settings/scheduleflags.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"

#include "monitor/lamp.h"
#include "monitor/segmentbar.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace
{
const QColor BorderGrey(128, 128, 128);

struct Fixture : WindowFixture {

    explicit Fixture(int timerH = 0, int timerM = 3, int timerS = 0)
    {
        settings.applyDefaults();
        settings.TimerH = int16_t(timerH);
        settings.TimerM = int16_t(timerM);
        settings.TimerS = int16_t(timerS);
        engine.loadConfiguredTime();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Processed seconds: the clock's text changes before every tick.
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceMs(1000);
            engine.tick();
        }
    }
    // The window as the screen shows it once pending repaints are done, and the place of one of
    // its controls in that picture.
    QImage picture()
    {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage();
    }
    QRect placeOf(const QWidget *control) const
    {
        return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
    }
};

QString colorName(const QColor &c)
{
    static const QList<std::pair<QColor, const char *>> names {
        { QColor(0, 255, 0), "green" },
        { QColor(255, 255, 0), "yellow" },
        { QColor(255, 0, 0), "red" },
        { QColor(192, 192, 192), "silver" },
        { QColor(128, 128, 128), "grey" },
        { QColor(128, 255, 128), "light green" },
        { QColor(192, 0, 0), "dark red" },
        { QColor(0, 192, 0), "dark green" },
        { QColor(192, 192, 0), "olive" },
    };
    for (const auto &[color, name] : names) {
        if (c == color)
            return QLatin1String(name);
    }
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The bar as the eye reads it along its middle: the grey borders part the segments, each
// inside is one colour. Segment 80 lies under 81, so 89 segments show: 1 to 79 and 81 to 90.
// Given as runs of segment numbers, "1-59 green, 60-74 yellow, 75 red, 76-90 silver", with the
// number of segments seen.
QString barAsSeen(const QImage &picture, const QRect &bar)
{
    QList<QColor> insides;
    const int y = bar.center().y();
    QColor run;
    bool inside = false;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c == BorderGrey) {
            if (inside)
                insides << run;
            inside = false;
            continue;
        }
        if (inside && c != run)
            return QStringLiteral("a segment of two colours at x %1").arg(x - bar.left());
        run = c;
        inside = true;
    }
    if (inside)
        insides << run;

    QStringList parts;
    const auto segmentOf = [](int seen) { return seen <= 79 ? seen : seen + 1; };
    int start = 1;
    for (int seen = 2; seen <= insides.size() + 1; ++seen) {
        if (seen == insides.size() + 1 || insides[seen - 1] != insides[start - 1]) {
            const int from = segmentOf(start);
            const int to = segmentOf(seen - 1);
            parts << (from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to))
                    + QLatin1Char(' ') + colorName(insides[start - 1]);
            start = seen;
        }
    }
    return QStringLiteral("%1 seen: ").arg(insides.size()) + parts.join(QStringLiteral(", "));
}

// The colour in the middle of the lamp's circle.
QString lampAsSeen(Fixture &f)
{
    return colorName(f.picture().pixelColor(f.placeOf(f.ui.monLED).center()));
}

// The colours the status word is drawn in: its background, and the ink of its letters (the
// colour most of the pixels that are not background have, the letters' edges being blends).
QString mesgAsSeen(Fixture &f)
{
    const QImage picture = f.picture();
    const QRect place = f.placeOf(f.ui.Mesg);
    const QColor background = picture.pixelColor(place.topLeft() + QPoint(1, 1));
    QMap<QRgb, int> ink;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c != background)
                ++ink[c.rgb()];
        }
    }
    QRgb most = 0;
    for (auto it = ink.cbegin(); it != ink.cend(); ++it) {
        if (!ink.contains(most) || it.value() > ink[most])
            most = it.key();
    }
    const QString letters = ink.isEmpty() ? QStringLiteral("none") : colorName(QColor(most));
    return QStringLiteral("%1 on %2").arg(letters, colorName(background));
}

// The leftmost column of a label's box that holds ink (dark pixels), counted from the box's
// left edge; a number cut off at the box's left has ink in column 0.
int firstInkColumn(const QImage &picture, const QRect &box)
{
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (picture.pixelColor(x, y).lightness() < 96)
                return x - box.left();
        }
    }
    return -1;
}
} // namespace

class PaintedWidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::registerSubstitutions(); }

    // The default three minutes on air: an odd second gives the level half of the seconds
    // gone, rounded down, so each row stands clear of a level's edge.
    void barFillsAsTheTimeIsUsed_data()
    {
        QTest::addColumn<int>("secondsOnAir");
        QTest::addColumn<QString>("seen");
        QTest::newRow("as designed, before the first second")
            << 0 << "89 seen: 1-60 green, 61-75 yellow, 76-90 red";
        QTest::newRow("3 s: level 1") << 3 << "89 seen: 1 green, 2-90 silver";
        QTest::newRow("61 s: level 30") << 61 << "89 seen: 1-30 green, 31-90 silver";
        QTest::newRow("119 s: level 59") << 119 << "89 seen: 1-59 green, 60-90 silver";
        QTest::newRow("121 s: level 60") << 121 << "89 seen: 1-59 green, 60 yellow, 61-90 silver";
        QTest::newRow("151 s: level 75") << 151 << "89 seen: 1-59 green, 60-74 yellow, 75 red, 76-90 silver";
        QTest::newRow("179 s: level 89") << 179 << "89 seen: 1-59 green, 60-74 yellow, 75-89 red, 90 silver";
        QTest::newRow("180 s: full") << 180 << "89 seen: 1-59 green, 60-74 yellow, 75-90 red";
    }
    void barFillsAsTheTimeIsUsed()
    {
        QFETCH(int, secondsOnAir);
        Fixture f;
        f.engine.onTX(true);
        f.seconds(secondsOnAir);
        QTEST(barAsSeen(f.picture(), f.placeOf(f.ui.Shape1)), "seen");
    }

    void resetEmptiesTheBar()
    {
        Fixture f;
        f.engine.onTX(true);
        f.seconds(100);
        f.ui.RstBtn->click();
        QCOMPARE(barAsSeen(f.picture(), f.placeOf(f.ui.Shape1)), QStringLiteral("89 seen: 1-90 silver"));
    }

    // The lamp and the status word in each situation of a transmission or reception.
    void lampAndStatusWord_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("lamp");
        QTest::addColumn<QString>("mesg");
        QTest::newRow("idle") << "idle"
                              << "grey"
                              << "none on (224, 224, 224)";
        QTest::newRow("on air") << "on air"
                                << "red"
                                << "dark red on (224, 224, 224)";
        QTest::newRow("receive") << "receive"
                                 << "light green"
                                 << "dark green on (224, 224, 224)";
        QTest::newRow("wait") << "wait"
                              << "yellow"
                              << "olive on (224, 224, 224)";
        QTest::newRow("over, the lamp kept") << "over"
                                             << "red"
                                             << "red on (224, 224, 224)";
        QTest::newRow("after the wait") << "after the wait"
                                        << "grey"
                                        << "none on (224, 224, 224)";
    }
    void lampAndStatusWord()
    {
        QFETCH(QString, situation);
        Fixture f(0, 0, situation == QLatin1String("over") ? 2 : 30);
        CountdownEngine &engine = f.engine;
        if (situation == QLatin1String("receive"))
            engine.onRX(true);
        else if (situation != QLatin1String("idle"))
            engine.onTX(true);
        f.seconds(situation == QLatin1String("idle") ? 1 : 3);
        if (situation == QLatin1String("wait") || situation == QLatin1String("after the wait")) {
            engine.onTX(false);
            f.seconds(situation == QLatin1String("wait") ? 1 : 5);
        }
        QTEST(lampAsSeen(f), "lamp");
        QTEST(mesgAsSeen(f), "mesg");
    }

    // The digits show every figure of the hours, inside the digits' frame and clear of the
    // colon; two figures stand in the designed box as before.
    void hoursShowWhole_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100") << 100 << "100";
        QTest::newRow("123") << 123 << "123";
        QTest::newRow("32767") << 32767 << "32767";
    }
    void hoursShowWhole()
    {
        QFETCH(int, hours);
        QFETCH(QString, shown);
        Fixture f(hours, 3, 0);
        f.seconds(1);
        QLabel *txtHH = f.ui.txtHH;
        QCOMPARE(txtHH->text(), shown);
        QVERIFY2(txtHH->fontMetrics().horizontalAdvance(shown) <= txtHH->contentsRect().width(),
            qPrintable(QStringLiteral("%1 px of text in a %2 px label")
                           .arg(txtHH->fontMetrics().horizontalAdvance(shown))
                           .arg(txtHH->contentsRect().width())));
        // Within the frame (Line8 at 360 twips, 24 px) and ending where designed (855 twips).
        QVERIFY(txtHH->geometry().left() > 24);
        QCOMPARE(txtHH->geometry().right() + 1, 57);
        if (shown.size() == 2)
            QCOMPARE(txtHH->geometry(), QRect(32, 12, 25, 25));
        const int first = firstInkColumn(f.picture(), f.placeOf(txtHH));
        QVERIFY2(first > 0, qPrintable(QStringLiteral("ink from column %1").arg(first)));
    }
};

QTEST_MAIN(PaintedWidgetsTest)
#include "tst_paintedwidgets.moc"
