// SPDX-License-Identifier: GPL-3.0-or-later
// Runs in a real X window (Xvfb at 96 DPI): 15 twips a pixel.
#include "monitor/lamp.h"
#include "monitor/segmentbar.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/countdowndisplay.h"
#include "shell/mainwindow.h"
#include "shell/resizerule.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// Each test that needs a window builds its own fixture, so settings, clock and window state do not
// carry over from one test to the next.
struct Fixture : WindowFixture {

    // Placing the window before show() means it first appears with its designed size. The wait for
    // activation matters to the focus tests: QApplication::focusWidget() names a widget only while
    // one of the program's windows is active.
    Fixture()
    {
        settings.applyDefaults();
        window.setOuterTwips(QRect(100, 100, 5640, 8460));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QWidget *control(const char *name) { return window.findChild<QWidget *>(QLatin1String(name)); }
};

// Integer division drops any remainder, so this suits places that are multiples of 15: { 60, 1380,
// 5355, 5895 } becomes { 4, 92, 357, 393 }.
QRect px(const QRect &twips)
{
    return { twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15 };
}
} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the substitutions are in place before a fixture builds
    // its window.
    void initTestCase() { Fonts::registerSubstitutions(); }

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // These three are placed from the window's size, so their designed places are left out
        // here and they get rows of their own below.
        const QStringList followTheWindow { "lChat", "sInput", "B_Send" };
        for (const FormWidgets::Layout layout : { MainWindow::layout(), CountdownDisplay::layout() }) {
            for (const FormWidgets::DesignedPlace &designed : layout) {
                if (!followTheWindow.contains(QLatin1String(designed.name)))
                    QTest::newRow(designed.name) << designed.name << px(designed.twips);
            }
        }
        QTest::newRow("bar") << "Shape1" << px(SegmentBar::barTwips());
        // The chat controls follow the 5640 x 8460 window.
        QTest::newRow("lChat") << "lChat" << px({ 60, 1380, 5355, 5895 });
        // The controls meet edge to edge: lChat ends at 1380 + 5895 = 7275, the top of this row;
        // sInput ends at 60 + 4800 = 4860, where B_Send begins; B_Send ends at 5415, the right
        // edge of lChat (60 + 5355).
        QTest::newRow("sInput") << "sInput" << px({ 60, 7275, 4800, 360 });
        QTest::newRow("B_Send") << "B_Send" << px({ 4860, 7275, 555, 315 });
    }
    void controlsStandWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        Fixture f;
        // The temporary byte array lives until the end of this statement, which is long enough for
        // the lookup. An unknown name gives null, caught before the geometry is read.
        QWidget *w = f.control(name.toLatin1().constData());
        QVERIFY(w);
        QCOMPARE(w->geometry(), place);
    }

    void designedState()
    {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Kovanti"));
        // The size divides evenly: 5640 / 15 = 376 and 8460 / 15 = 564.
        QCOMPARE(f.window.frameGeometry(), QRect(7, 7, 376, 564)); // 100 twips round to 7 pixels
        QCOMPARE(f.ui.txtHH->text(), QStringLiteral("00"));
        QCOMPARE(f.ui.Mesg->text(), QString());
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Free"));
        QCOMPARE(f.ui.StartBtn->text(), QStringLiteral("▼"));
        for (const char *toggle : { "chkDate", "chkTime", "chkLog", "chkBusy" })
            QVERIFY(!static_cast<QPushButton *>(f.control(toggle))->isChecked());
        QStringList menus;
        for (QAction *a : f.window.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList { "File(&F)", "About(&A)" }));
        QCOMPARE(f.ui.mnuExit->text(), QStringLiteral("Exit(&E)"));
    }

    // Segments start 60 twips apart but are 75 wide, so neighbours share 15 twips, one pixel.
    // Segment 80 starts at 60 + 79 * 60 = 4800. Segment 81 starts there too, and from it nine more
    // steps lead to 5340 for segment 90, whose right edge is 5415.
    void segmentsOverlapAsDesigned()
    {
        QCOMPARE(SegmentBar::segmentTwips(1), QRect(60, 600, 75, 255));
        QCOMPARE(SegmentBar::segmentTwips(80).left(), 4800);
        QCOMPARE(SegmentBar::segmentTwips(81).left(), 4800);
        QCOMPARE(SegmentBar::segmentTwips(90).left() + 75, 5415);
    }

    void focusStartsOnStartButtonAndSpacePressesIt()
    {
        Fixture f;
        QCOMPARE(QApplication::focusWidget(), f.ui.StartBtn);
        QTest::keyClick(f.ui.StartBtn, Qt::Key_Space);
        QCOMPARE(f.engine.display().mesgText, QStringLiteral("On Air"));
    }

    void tabOrderFollowsDesign()
    {
        Fixture f;
        QStringList order;
        QWidget *w = f.ui.StartBtn;
        // Walks Qt's circular focus chain from the start button, passing over widgets that are
        // hidden or refuse focus. The inner loop ends because at least StartBtn itself qualifies.
        for (int i = 0; i < 12; ++i) {
            order << w->objectName();
            w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
                w = w->nextInFocusChain();
        }
        QCOMPARE(order,
            (QStringList { "StartBtn", "PauseBtn", "RstBtn", "lChat", "sInput", "B_Send", "chkTime", "chkLog",
                "chkDate", "cmdClr", "btnView", "chkBusy" }));
    }

    // Sizes are outer twips. The width is held at 5640 or more in both modes. The normal height
    // stops at 3000, while in manual mode a height such as 2500 falls back to the compact 1800.
    void resizeRule_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("got");
        QTest::newRow("normal, too narrow") << false << QSize(4500, 8460) << QSize(5640, 8460);
        QTest::newRow("normal, too low") << false << QSize(5640, 2000) << QSize(5640, 3000);
        QTest::newRow("normal, larger") << false << QSize(9000, 9000) << QSize(9000, 9000);
        QTest::newRow("manual, too narrow") << true << QSize(4500, 1800) << QSize(5640, 1800);
        QTest::newRow("manual, 2500 snaps back") << true << QSize(5640, 2500) << QSize(5640, 1800);
        QTest::newRow("manual, 3200 stays") << true << QSize(5640, 3200) << QSize(5640, 3200);
    }
    void resizeRule()
    {
        QFETCH(bool, manual);
        QFETCH(QSize, asked);
        QFETCH(QSize, got);
        Fixture f;
        // The mode has to be set before the resize, since it decides which height rule the new
        // size meets.
        if (manual) {
            f.program.enterManualMode();
        }
        f.window.resize(asked / 15);
        // The window system answers a resize later and the rule may then correct it, so the size
        // is polled rather than read once.
        QTRY_COMPARE(f.window.frameGeometry().size(), got / 15);
        QCOMPARE(f.ui.lChat->isVisible(), !manual);
    }

    void smallestWindowWorkedValues()
    {
        // At height 3000 the chat gets what the fixed parts leave: 3000 - 2565 = 435, just as 8460
        // - 2565 = 5895. The input row keeps 1185 above the bottom edge: 3000 - 1185 = 1815, which
        // is also 1380 + 435.
        const ResizeLayout layout = applyResizeRule(5640, 3000, false);
        QCOMPARE(layout.chat->lChat.height(), 435);
        QCOMPARE(layout.chat->sInput.top(), 1815);
        // 2999 is one twip under the limit and so still snaps to 1800. The manual layout carries
        // no chat part, so chat must be tested before it is dereferenced.
        const ResizeLayout manual = applyResizeRule(5000, 2999, true);
        QCOMPARE(QSize(manual.width, manual.height), QSize(5640, 1800));
        QVERIFY(!manual.chat);
    }

    void maximiseAndMinimiseKeepLayoutRight()
    {
        Fixture f;
        f.window.showMaximized();
        QTRY_VERIFY(f.window.isMaximized());
        // B_Send is 555 / 15 = 37 pixels wide and adjoins sInput, so their right edges differ by
        // 37 at whatever width the screen gives.
        QTRY_COMPARE(f.ui.B_Send->geometry().right(), f.ui.sInput->geometry().right() + 37);
        f.window.showMinimized();
        f.window.showNormal();
        QTRY_COMPARE(f.ui.lChat->width(), f.window.frameGeometry().width() - 285 / 15);
    }

    void engineDrivesTheDisplay()
    {
        Fixture f;
        f.settings.TimerS = 5;
        // The engine takes its time from the settings here, so TimerS must be set first. The test
        // clock is moved by hand; one second on, the tick shows 04 of the 5.
        f.engine.loadConfiguredTime();
        f.engine.onTX(true);
        f.clock.advanceMs(1000);
        f.engine.tick();
        QCOMPARE(f.ui.Mesg->text(), QStringLiteral("On Air"));
        QCOMPARE(f.ui.monLED->fill(), MonitorColor::Red);
        QCOMPARE(f.ui.txtSS->text(), QStringLiteral("04"));
        QCOMPARE(f.ui.Shape1->colors(), f.engine.barColors());
    }

    void busySwitchRecoloursChat()
    {
        Fixture f;
        // The colour of the free state is taken before the click, as the palette changes with it.
        const QColor free = f.ui.lChat->palette().color(QPalette::Base);
        QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton);
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Busy"));
        QVERIFY(f.ui.lChat->palette().color(QPalette::Base) != free);
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
        // The schedule throws it back at an armed window's end.
        f.settings.Timer01End = QStringLiteral("12:00:05");
        // Arms the window whose end was just set. The clock is then put on exactly that second, so
        // a single tick brings the switch back.
        f.schedule.ScheduleOn01 = 1;
        f.clock.setTime(QTime(12, 0, 5));
        f.engine.tick();
        QVERIFY(!f.ui.chkBusy->isChecked());
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Free"));
    }

    // The settings file gets back what it gave while the window keeps it, to the pixel, even
    // where twips fall between pixels; the compact height of manual mode is never stored.
    void storedPlacement_data()
    {
        QTest::addColumn<QRect>("given");
        QTest::addColumn<bool>("manual");
        QTest::newRow("multiples of 15") << QRect(150, 150, 6000, 8010) << false;
        // 100 twips are shown at 7 pixels, which read back as 105. The window therefore has to
        // return the 100 it was given, not a value worked out from its pixels.
        QTest::newRow("between pixels") << QRect(100, 100, 5640, 8460) << false;
        QTest::newRow("manual mode, compact") << QRect(150, 150, 6000, 8010) << true;
        QTest::newRow("manual mode, between pixels") << QRect(100, 100, 5640, 8461) << true;
    }
    void storedPlacement()
    {
        QFETCH(QRect, given);
        QFETCH(bool, manual);
        Fixture f;
        f.window.setPlacementTwips({ given.x(), given.y(), given.width(), given.height() });
        // Waits until the compact height of 120 pixels is in force; only then does the reading
        // below show that it stays out of the stored placement.
        if (manual) {
            f.program.enterManualMode();
            QTRY_COMPARE(f.window.frameGeometry().height(), 1800 / 15);
        }
        QCOMPARE(f.window.placementTwips(),
            (WindowPlacement { given.x(), given.y(), given.width(), given.height() }));
    }

    // The placement the window starts from keeps it wholly on the screen (1280 x 1024 here): moved
    // in, and cut where it is larger; one that fits is kept as it is.
    void firstPlaceLiesWhollyOnTheScreen_data()
    {
        QTest::addColumn<QRect>("given");
        QTest::addColumn<QRect>("outer"); // pixels
        QTest::addColumn<bool>("stored"); // the settings file gets back what it gave
        // The limits follow from the 376 x 564 pixel window: its left edge can be at most 1280 -
        // 376 = 904 and its top at most 1024 - 564 = 460. The bottom-edge row hits that exactly
        // with 6900 / 15 = 460.
        QTest::newRow("fits: kept") << QRect(100, 100, 5640, 8460) << QRect(7, 7, 376, 564) << true;
        QTest::newRow("fits at the bottom edge")
            << QRect(0, 6900, 5640, 8460) << QRect(0, 460, 376, 564) << true;
        QTest::newRow("below the screen: moved up")
            << QRect(100, 12000, 5640, 8460) << QRect(7, 460, 376, 564) << false;
        QTest::newRow("right of it, on a screen now gone: moved in")
            << QRect(30000, 100, 5640, 8460) << QRect(904, 7, 376, 564) << false;
        QTest::newRow("left of and above it: moved in")
            << QRect(-3000, -3000, 5640, 8460) << QRect(0, 0, 376, 564) << false;
        QTest::newRow("taller than the screen, as at 200 %: cut")
            << QRect(100, 100, 5640, 17000) << QRect(7, 0, 376, 1024) << false;
    }
    void firstPlaceLiesWhollyOnTheScreen()
    {
        QFETCH(QRect, given);
        QFETCH(QRect, outer);
        QFETCH(bool, stored);
        Fixture f;
        f.window.setPlacementTwips({ given.x(), given.y(), given.width(), given.height() });
        QTRY_COMPARE(f.window.frameGeometry(), outer);
        // A window that was moved or cut must report a different placement, so the result of the
        // comparison is itself compared with the expected flag.
        QCOMPARE(f.window.placementTwips()
                == (WindowPlacement { given.x(), given.y(), given.width(), given.height() }),
            stored);
    }

    // A size the operator gives the window is stored as the window has it, in both modes.
    void resizedWindowStoresItsSize()
    {
        Fixture f;
        // 3300 is above the heights that snap to compact, so manual mode lets it stand. The
        // position was not touched and still reads 100, although the window stands at pixel 7.
        f.program.enterManualMode();
        f.window.resize(6300 / 15, 3300 / 15);
        QTRY_COMPARE(f.window.placementTwips(), (WindowPlacement { 100, 100, 6300, 3300 }));
    }

    void stampTogglesMoveFocusToInput()
    {
        Fixture f;
        QTest::mouseClick(f.ui.chkTime, Qt::LeftButton);
        QVERIFY(f.ui.chkTime->isChecked());
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
    }
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
