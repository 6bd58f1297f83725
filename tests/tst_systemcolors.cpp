// SPDX-License-Identifier: GPL-3.0-or-later
// The system colours under the palettes operators run with, offscreen: Busy (the scroll-bar
// colour) stands out from Free (the window background) in light and dark ones alike.
#include "platform/syscolors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

// Checks the contrast formula against known values, then checks the scroll-bar and window colours
// under one button/base colour pair per data row. Each row installs its palette on the
// application, reads both system colours through it and puts the old palette back. The palette is
// state shared by the whole process, so the colours must be read between those two calls.
class SystemColorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contrastRatioAsWcagMeasuresIt()
    {
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(QColor(61, 61, 61), QColor(61, 61, 61)), 1.0);
        // Grey 239 has a relative luminance of about 0.863, so the ratio is 1.05 / 0.913, about
        // 1.15.
        QVERIFY(qAbs(contrastRatio(QColor(239, 239, 239), Qt::white) - 1.15) < 0.01);
    }

    void busyStandsOutFromFree_data()
    {
        QTest::addColumn<QColor>("button");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("keptAsIs");
        QTest::newRow("Qt's own light palette") << QColor(239, 239, 239) << QColor(255, 255, 255) << false;
        QTest::newRow("Windows' light palette") << QColor(240, 240, 240) << QColor(255, 255, 255) << false;
        QTest::newRow("qt6ct's darker scheme") << QColor(66, 66, 69) << QColor(61, 61, 61) << false;
        QTest::newRow("Qt's own dark palette") << QColor(60, 60, 60) << QColor(45, 45, 45) << false;
        QTest::newRow("button the window colour itself")
            << QColor(255, 255, 255) << QColor(255, 255, 255) << false;
        QTest::newRow("black on black") << QColor(0, 0, 0) << QColor(0, 0, 0) << false;
        // The one row whose button colour is already far enough from the base, so it must come
        // back unchanged.
        QTest::newRow("classic Windows scroll bar, distinct already")
            << QColor(200, 200, 200) << QColor(255, 255, 255) << true;
    }
    void busyStandsOutFromFree()
    {
        QFETCH(QColor, button);
        QFETCH(QColor, base);
        QFETCH(bool, keptAsIs);
        const QPalette before = QGuiApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::Base, base);
        QGuiApplication::setPalette(palette);
        const QColor busy = systemColor(SystemColor::ScrollBar);
        const QColor free = systemColor(SystemColor::Window);
        // Restored before the checks, because a failing check returns at once and would leave this
        // row's palette to the next.
        QGuiApplication::setPalette(before);

        QCOMPARE(free, base);
        QVERIFY2(contrastRatio(busy, free) >= ScrollBarContrast, qPrintable(busy.name()));
        // The least shade that does: one step less would not.
        QVERIFY(keptAsIs || contrastRatio(busy, free) < ScrollBarContrast + 0.1);
        QCOMPARE(busy == button, keptAsIs);
    }
};

QTEST_MAIN(SystemColorsTest)
#include "tst_systemcolors.moc"
