// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon: the title bars' sizes from the start, every size once the main window
// has first painted.
#include "shell/programicon.h"

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <QWidget>

class TestProgramIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeSizesFollowTheFirstPaint()
    {
        QWidget window;
        window.resize(200, 100);
        installProgramIcon(window);
        const QList<QSize> small { { 16, 16 }, { 32, 32 }, { 48, 48 } };
        QCOMPARE(QApplication::windowIcon().availableSizes(), small);
        QCOMPARE(window.windowIcon().availableSizes(), small);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<QSize> all = small + QList<QSize> { { 64, 64 }, { 128, 128 }, { 256, 256 } };
        QTRY_COMPARE(QApplication::windowIcon().availableSizes(), all);
        QCOMPARE(window.windowIcon().availableSizes(), all);
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
