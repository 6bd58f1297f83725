// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/countdownengine.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tone.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "shell/aboutbox.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// The real main window, shown and active, with helpers to open the box, look it up and let it go.
// Each test that opens the box builds its own, so no box, focus or window position carries over to
// the next.
struct Fixture : WindowFixture {

    // The window is placed away from the screen's origin before it is shown, so a box left at 0,0
    // fails the comparisons with the window's position.
    Fixture()
    {
        settings.applyDefaults();
        window.setOuterTwips(QRect(1500, 1200, 5640, 8460));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Looks among the window's children at each call, so it gives null once a closed box has been
    // destroyed, and no pointer is kept here that could outlive it.
    AboutBox *box() { return window.findChild<AboutBox *>(); }
    AboutBox *openByMenu()
    {
        ui.mnuAbout->trigger();
        return box();
    }
    // Closing destroys the box once control is back in the event loop.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first box is made, so that fonts are looked up with the substitutions
    // in place; everyLabelTextFits measures with the result.
    void initTestCase() { Fonts::registerSubstitutions(); }

    void fillStep()
    {
        Fixture f;
        AboutBox *box = f.openByMenu();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("Kovanti Version Info."));
        QCOMPARE(box->lblTitle->text(), QStringLiteral("Kovanti"));
        QCOMPARE(box->lblVersion->text(), QStringLiteral("Ver. 0.1.8"));
        QCOMPARE(box->lblDescription->text(), QStringLiteral("Transmit timeout prevent monitor Utility"));
        QCOMPARE(box->readme->text(), QStringLiteral("HELP File is [ Readme.txt ]"));
        QCOMPARE(box->lblDisclaimer->text(), QStringLiteral("Message:  Enjoy EchoLink Life!!"));
        QVERIFY(!box->Thanks->text().isEmpty());
        QVERIFY(!box->copyright->text().isEmpty());
        QCOMPARE(box->cmdOK->text(), QStringLiteral("OK"));
        QVERIFY(box->cmdOK->isDefault());
        // The Enter row further down sends its key to the box's focus widget, so it depends on the
        // focus starting on OK.
        QCOMPARE(box->focusWidget(), box->cmdOK);
        QCOMPARE(box->size(), Twips::size(4440, 2595));
        QCOMPARE(box->pos(), f.window.pos());
    }

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // One row per entry of the box's own layout table, so an entry added there is tested
        // without a change here.
        for (const FormWidgets::DesignedPlace &designed : AboutBox::layout())
            QTest::newRow(designed.name) << QString::fromLatin1(designed.name) << designed.twips;
    }
    void controlsStandWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QVERIFY(!twips.isEmpty());
        Fixture f;
        QWidget *control = f.openByMenu()->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), Twips::rect(twips));
    }

    void ruleUnderTheHelpLine()
    {
        Fixture f;
        AboutBox *box = f.openByMenu();
        QWidget *grey = box->findChild<QWidget *>(QStringLiteral("Line1(1)"));
        QWidget *white = box->findChild<QWidget *>(QStringLiteral("Line1(0)"));
        // Both lines start at the same height and are equally long, but the grey is one pixel high
        // and the white two: where the grey lies on top, one white row shows beneath it.
        QCOMPARE(grey->geometry(), QRect(0, Twips::toPixels(1140), Twips::toPixels(4380), 1));
        QCOMPARE(white->geometry(), QRect(0, Twips::toPixels(1140), Twips::toPixels(4380), 2));
        QCOMPARE(grey->palette().color(QPalette::Window), QColor(128, 128, 128));
        QCOMPARE(white->palette().color(QPalette::Window), QColor(255, 255, 255));
    }

    void openingTwiceOnlyRaises()
    {
        Fixture f;
        AboutBox *first = f.openByMenu();
        const QPoint at = first->pos();
        // Moved by 40 and 30 pixels, so that a second opening which placed the box afresh would
        // miss the position remembered above.
        f.window.move(f.window.pos() + QPoint(40, 30));
        QCOMPARE(f.openByMenu(), first);
        QCOMPARE(f.window.findChildren<AboutBox *>().size(), 1);
        QCOMPARE(first->pos(), at);

        first->cmdOK->click();
        // Needed before the lookup: until the deferred deletion has run, the closed box is still a
        // child of the window and would be found.
        f.settle();
        QVERIFY(!f.box());
        QCOMPARE(f.openByMenu()->pos(), f.window.pos()); // reopened: the new corner
    }

    void enterAndEscapeCloseAndFocusTheInput_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void enterAndEscapeCloseAndFocusTheInput()
    {
        QFETCH(int, key);
        Fixture f;
        // The focus starts away from sInput, so that finding it there at the end is the work of
        // the close.
        f.ui.StartBtn->setFocus();
        AboutBox *box = f.openByMenu();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box->focusWidget(), Qt::Key(key));
        f.settle();
        QVERIFY(!f.box());
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
    }

    void closeBoxLeavesTheFocus()
    {
        Fixture f;
        f.ui.StartBtn->setFocus();
        f.openByMenu()->close();
        f.settle();
        QVERIFY(!f.box());
        QCOMPARE(f.window.focusWidget(), f.ui.StartBtn);
    }

    // In manual mode even the OK button leaves the focus on StartBtn, where the Enter key in
    // normal mode passes it to sInput.
    void manualModeOpensAndCloses()
    {
        Fixture f;
        f.program.enterManualMode();
        f.ui.StartBtn->setFocus();
        AboutBox *box = f.openByMenu();
        QVERIFY(box->isVisible());
        box->cmdOK->click();
        f.settle();
        QVERIFY(!f.box());
        QCOMPARE(f.window.focusWidget(), f.ui.StartBtn);
    }

    // Each text drawn in the box's own face fits the label it stands in; a cut text shows
    // only part of the program's description.
    void everyLabelTextFits_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
            { "lblTitle", "lblVersion", "lblDescription", "readme", "lblDisclaimer", "Thanks", "copyright" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyLabelTextFits()
    {
        QFETCH(QString, name);
        Fixture f;
        AboutBox *box = f.openByMenu();
        auto *label = box->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->font().family(), Fonts::PGothic);
        const QFontMetrics metrics(label->font());
        const QString text = label->text();
        // The text is measured as a single line, so a label passes only when it needs no wrapping.
        QVERIFY2(metrics.horizontalAdvance(text) <= label->width(),
            qPrintable(QStringLiteral("%1 px of text in %2 px")
                           .arg(metrics.horizontalAdvance(text))
                           .arg(label->width())));
        QVERIFY(metrics.height() <= label->height());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
