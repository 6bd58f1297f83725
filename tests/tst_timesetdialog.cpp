// SPDX-License-Identifier: GPL-3.0-or-later
// The time-window dialog driven through its widgets, offscreen at 96 DPI (15 twips a pixel),
// with the real settings file in a temporary folder.
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/tone.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowholder.h"
#include "shell/mainwindow.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace
{
// Drives the time-window dialog by key and mouse and compares the outcome in the boxes, the
// settings, the schedule flags and the saved kvt.ini. A fixture starts the program either on
// in-memory defaults or through a real start-up, opens the dialog from the menu and moves the
// clock by hand. Set checks the boxes, then stores times and flags, writes the file and gives the
// window up; Cancel and the close box give it up without storing. The dialog object outlives that
// until the event loop runs, so tests hold it in a QPointer and wait.
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
// 100001 characters, far beyond the 32767 a QLineEdit accepts by default.
const QString LongText = QStringLiteral("1") + QString(100000, QLatin1Char('0'));

// Adds the time-window parts to the common window fixture. The references and the spy bind to
// objects inside program, which the base class has already built by the time these members are
// initialised.
struct Fixture : WindowFixture {
    TimeWindowHolder &timeWindow = program.timeWindow();
    Startup &startup = program.startup();
    QSignalSpy ended { &startup, &Startup::programEnded };

    Fixture()
    {
        // Lets start-up find the EchoLink folder among the existing ones.
        folders.existing.insert(Startup::EchoLinkDir);
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        // A real icon, since two empty icons have equal cache keys and the icon comparisons would
        // then prove nothing.
        window.setWindowIcon(QIcon(icon));
    }

    // Without start-up: the in-memory defaults, four distinct window times, the main window
    // at a known place.
    void showWithoutStartup()
    {
        settings.KVTDir = kvtDir;
        settings.applyDefaults();
        settings.Timer01Start = QStringLiteral("01:02:03");
        settings.Timer01End = QStringLiteral("04:05:06");
        settings.Timer02Start = QStringLiteral("07:08:09");
        settings.Timer02End = QStringLiteral("10:11:12");
        // The dialog's expected position is worked out from this corner, so the placement tests
        // depend on 1500 and 1200.
        window.setOuterTwips(QRect(1500, 1200, 5640, 8460));
        show();
    }

    // Start-up reading kvt.ini; the tick is driven by hand from here on.
    void start(const QStringList &ini)
    {
        Ini::write(iniPath(), Ini::bytes(ini));
        // A file rejected for a wrong value also has to end in normal mode here, as the
        // rejected-file test starts this way. qFatal aborts the whole run, because no test can go
        // on from a failed start.
        if (startup.run() != Startup::Outcome::Normal)
            qFatal("start-up did not reach normal mode");
        // With the timer running, a tick of its own could switch Busy between two checks.
        program.tickTimer().stop();
        show();
    }
    void start() { start(Ini::goodLines(kvtDir)); }

    void show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("main window not exposed");
    }

    // Goes through the menu action as the operator does. If a dialog is already open the same one
    // comes back; otherwise the result is the window the holder has just shown.
    TimeSetDialog *open()
    {
        ui.mnuTSet->trigger();
        return timeWindow.window();
    }
    // The dialog's window, shown or hidden.
    bool windowExists() { return timeWindow.window() || program.timeWindowState().exists(); }

    // Sets the clock first and then runs exactly one tick, so the engine sees this time and none
    // in between.
    void tickAt(const char *time)
    {
        clock.setTime(QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm:ss")));
        engine.tick();
    }

    bool busy() const { return ui.chkBusy->isChecked(); }

    QString iniPath() const { return kvtDir + QStringLiteral("kvt.ini"); }
    // Line n (1 to 13) of kvt.ini as it is on disk now, without its CR LF.
    QByteArray savedLine(int n) const
    {
        // Splitting at LF leaves the CR on the end of each line, which chopped(1) removes. A file
        // with fewer than n pieces gives an empty array, which no expected line equals.
        const QList<QByteArray> lines = Ini::read(iniPath()).split('\n');
        return lines.size() < n ? QByteArray() : lines[n - 1].chopped(1);
    }
    // In the order start and end of Timer01, start and end of Timer02; the tests use the same 0 to
    // 3 as an index.
    QStringList windowTimes() const
    {
        return { settings.Timer01Start, settings.Timer01End, settings.Timer02Start, settings.Timer02End };
    }
};

// Replaces a box's text as the operator would; a very long or non-ASCII text is pasted.
void enter(QLineEdit *box, const QString &text)
{
    // Selecting all and pressing Backspace empties the box first, so an empty text really leaves
    // it empty instead of keeping the old value.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // Typing sends one key event per character, too slow for LongText, and full-width digits have
    // no plain key; those go in by insert().
    const bool typable = text.size() <= 64
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (typable)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

// time is 0 to 3 for Timer01 start, Timer01 end, Timer02 start and Timer02 end. The parts are
// entered as given, so "2" stays one digit until Set pads it.
void enterTime(TimeSetDialog *dlg, int time, const char *hh, const char *mm, const char *ss)
{
    QLineEdit *const boxes[4][3]
        = { { dlg->inH00, dlg->inM00, dlg->inS00 }, { dlg->inH01, dlg->inM01, dlg->inS01 },
              { dlg->inH02, dlg->inM02, dlg->inS02 }, { dlg->inH03, dlg->inM03, dlg->inS03 } };
    enter(boxes[time][0], QLatin1String(hh));
    enter(boxes[time][1], QLatin1String(mm));
    enter(boxes[time][2], QLatin1String(ss));
}

void press(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The background of a box carries the verdict of the last Set: Yellow for a rejected entry, White
// otherwise.
QColor mark(QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

// Three boxes per time, in hour, minute, second order. The position divided by 3 therefore gives
// the time's index, which checkTable relies on.
QList<QLineEdit *> boxes(TimeSetDialog *dlg)
{
    return { dlg->inH00, dlg->inM00, dlg->inS00, dlg->inH01, dlg->inM01, dlg->inS01, dlg->inH02, dlg->inM02,
        dlg->inS02, dlg->inH03, dlg->inM03, dlg->inS03 };
}

// The twelve texts in the order of boxes(), so mid(0, 6) is the first window.
QStringList texts(TimeSetDialog *dlg)
{
    QStringList out;
    for (QLineEdit *b : boxes(dlg))
        out << b->text();
    return out;
}
} // namespace

// Each test that opens the dialog builds its own Fixture, so settings, clock, folder and windows
// start afresh and the tests do not depend on their order.
class TimeSetDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests. Fonts and DPI have to be settled before a
    // fixture builds windows, because the expected sizes are computed at 96 DPI.
    void initTestCase()
    {
        Fonts::registerSubstitutions();
        Twips::setDpiForTesting(96);
    }

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        // The expected rectangle comes from the dialog's own layout table, so a row checks that
        // the built widget follows the table.
        auto row = [](const QString &name, const QString &text, double pt) {
            QTest::newRow(qPrintable(name))
                << name << FormWidgets::designedTwips(TimeSetDialog::layout(), name) << text << pt;
        };
        // At 96 DPI these are whole pixel heights: 9 points are 12 pixels, 14.25 are 19 and 11.25
        // are 15.
        const double form = 9, box = 14.25, big = 11.25;
        row("Label6", "Start Time", form);
        row("Label7", "End Time", form);
        row("Label3", "Timer01", big);
        row("chkT00", "", form);
        row("Label1", "～", form);
        row("Label4", "Timer02", big);
        row("chkT01", "", form);
        row("Label2", "～", form);
        row("btnCancel", "Cancel", big);
        row("btnSet", "Set", big);
        const char *names[3] = { "inH", "inM", "inS" };
        // The number is padded to two digits, giving the object names inH00 to inS03 that
        // findChild looks up.
        for (int time = 0; time < 4; ++time)
            for (int field = 0; field < 3; ++field)
                row(QStringLiteral("%1%2")
                        .arg(QLatin1String(names[field]))
                        .arg(time, 2, 10, QLatin1Char('0')),
                    "", box);
        // The ":" separators, centred on the gaps between the boxes.
        for (int i = 0; i < 8; ++i)
            row(QStringLiteral("Label5(%1)").arg(i), ":", form);
    }
    void controlsStandWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // Guards the geometry check below, which would mean little against an empty rectangle.
        QVERIFY(!twips.isEmpty());
        QFETCH(QString, text);
        QFETCH(double, points);
        Fixture f;
        f.showWithoutStartup();
        TimeSetDialog *dlg = f.open();
        QVERIFY(dlg);
        auto *w = dlg->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), Twips::rect(twips));
        // Labels and buttons have their text compared; an edit box matches neither cast, so the
        // empty text in its row is not checked.
        if (auto *label = qobject_cast<QLabel *>(w))
            QCOMPARE(label->text(), text);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(b->text(), text);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().family(), Fonts::PGothic);
    }

    void timeBoxesAreCentredWithoutLengthLimit()
    {
        Fixture f;
        // Only the defaults are applied here, not the four distinct times, so every box must read
        // "00".
        f.settings.applyDefaults();
        f.show();
        TimeSetDialog *dlg = f.open();
        for (QLineEdit *b : boxes(dlg)) {
            QCOMPARE(int(b->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
            QCOMPARE(b->text(), QStringLiteral("00"));
        }
        // Passes only if the box's length limit is lifted, since a default QLineEdit would cut the
        // text at 32767 characters.
        enter(dlg->inS03, LongText);
        QCOMPARE(dlg->inS03->text(), LongText);
    }

    void windowIsAModelessOwnedDialogPlacedByTheMainWindow()
    {
        Fixture f;
        f.showWithoutStartup();
        TimeSetDialog *dlg = f.open();
        QVERIFY(dlg);
        QCOMPARE(dlg->objectName(), QStringLiteral("frmTimeSet"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("SetTime"));
        QVERIFY(dlg->isWindow());
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->parentWidget(), &f.window);
        QCOMPARE(dlg->windowModality(), Qt::NonModal);
        QVERIFY(!(dlg->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dlg->windowFlags() & Qt::WindowCloseButtonHint);
        // 4485 by 2025 twips are 299 by 135 pixels, measured with the window frame.
        QCOMPARE(dlg->frameGeometry().size(), Twips::size(4485, 2025));
        // The dialog sits 250 twips right of and 2100 below the main window's outer corner, at
        // 1750, 3300.
        QCOMPARE(dlg->frameGeometry().topLeft(), Twips::point(1500 + 250, 1200 + 2100));
        QCOMPARE(dlg->windowIcon().cacheKey(), f.window.windowIcon().cacheKey());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.window.isEnabled());
    }

    // The place is taken when the window is created; a hidden window keeps it when it opens.
    void aWindowCreatedHiddenOpensWhereItWasPlaced()
    {
        Fixture f;
        f.showWithoutStartup();
        // Saving needs the toggles the dialog holds, so it creates the dialog's state hidden,
        // while the main window still stands at 1500, 1200.
        f.program.saveSettings();
        QVERIFY(f.program.timeWindowState().exists());
        QVERIFY(!f.timeWindow.window()); // made hidden: nothing on the screen
        // Had the place been taken on opening, the dialog would come up at 3250, 2700 instead of
        // 1750, 3300.
        f.window.setOuterTwips(QRect(3000, 600, 5640, 8460));
        QPointer<TimeSetDialog> hidden = f.open();
        QCOMPARE(hidden->frameGeometry().topLeft(), Twips::point(1500 + 250, 1200 + 2100));
        // The icon is the owner's, even one given after the window was made.
        QPixmap other(16, 16);
        other.fill(Qt::blue);
        f.window.setWindowIcon(QIcon(other));
        QCOMPARE(hidden->windowIcon().cacheKey(), f.window.windowIcon().cacheKey());
    }

    void fillStepSplitsTheWindowTimesAndTakesTheFlags()
    {
        Fixture f;
        f.showWithoutStartup();
        // Set before opening, because the flags are read when the dialog is filled. Only the
        // second is on, so a swap of the two toggles would show.
        f.schedule.ScheduleOn02 = 1;
        TimeSetDialog *dlg = f.open();
        QCOMPARE(texts(dlg),
            QStringList({ "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12" }));
        QCOMPARE(dlg->chkT00->checkState(), Qt::Unchecked);
        QCOMPARE(dlg->chkT01->checkState(), Qt::Checked);
        for (QLineEdit *b : boxes(dlg))
            QCOMPARE(mark(b), White);
    }

    void enterAndEscapeDoNothing_data()
    {
        // The keys are tried from both buttons, the first and last box and a toggle, as the
        // focused widget gets the key first.
        QTest::addColumn<QString>("focus");
        for (const char *name : { "btnSet", "btnCancel", "inH00", "inS03", "chkT00" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void enterAndEscapeDoNothing()
    {
        QFETCH(QString, focus);
        Fixture f;
        f.showWithoutStartup();
        QPointer<TimeSetDialog> dlg = f.open();
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        QVERIFY(!dlg->btnSet->isDefault() && !dlg->btnSet->autoDefault());
        QVERIFY(!dlg->btnCancel->isDefault() && !dlg->btnCancel->autoDefault());
        // An edit that a stray Set would store as 05:02:03, which the check on Timer01Start below
        // would catch.
        enter(dlg->inH00, QStringLiteral("05"));
        auto *w = dlg->findChild<QWidget *>(focus);
        w->setFocus();
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape })
            QTest::keyClick(w, key);
        // Lets queued events run, so that a close put off until later would show as well.
        QCoreApplication::processEvents();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("01:02:03"));
        QVERIFY(f.files.replaced.isEmpty());
    }

    // Text comparison against "00".."23" for hours and "00".."59" for minutes and seconds; a box
    // of one character gets its leading zero, one of three or more fails.
    void checkTable_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored"); // the window time after Set; empty when it fails
        // The limits are compared as text, before the zero is added. "2" lies between "00" and
        // "23" and becomes "02", but "3" sorts after "23" and fails, although "03" would pass. "0"
        // sorts before "00" and fails too. "023" lies within the range and fails on its length
        // alone, while "0a" lies between "00" and "59" and is accepted.
        const struct {
            const char *box;
            const char *name;
            QString entry;
            const char *stored;
        } cases[] = {
            { "inH00", "00", QStringLiteral("00"), "00:02:03" },
            { "inH00", "23", QStringLiteral("23"), "23:02:03" },
            { "inH00", "24", QStringLiteral("24"), "" },
            { "inH00", "99", QStringLiteral("99"), "" },
            { "inH00", "one digit 2 gets its zero", QStringLiteral("2"), "02:02:03" },
            { "inH00", "one digit 1 gets its zero", QStringLiteral("1"), "01:02:03" },
            { "inH00", "one digit 3", QStringLiteral("3"), "" },
            { "inH00", "one digit 0", QStringLiteral("0"), "" },
            { "inH00", "three characters 023", QStringLiteral("023"), "" },
            { "inH00", "three characters 100", QStringLiteral("100"), "" },
            { "inH00", "empty", QString(), "" },
            { "inH00", "blanks", QStringLiteral("  "), "" },
            { "inH00", "leading blank", QStringLiteral(" 2"), "" },
            { "inH00", "minus sign", QStringLiteral("-1"), "" },
            { "inH00", "plus sign", QStringLiteral("+1"), "" },
            { "inH00", "letters", QStringLiteral("ab"), "" },
            { "inH00", "one letter", QStringLiteral("a"), "" },
            { "inH00", "full-width digits", QStringLiteral("１２"), "" },
            { "inH00", "full-width digit", QStringLiteral("２"), "" },
            { "inH00", "very long", LongText, "" },
            { "inH03", "23 in the last hour box", QStringLiteral("23"), "23:11:12" },
            { "inH03", "24 in the last hour box", QStringLiteral("24"), "" },
            { "inH02", "2 in the second window", QStringLiteral("2"), "02:08:09" },
            { "inM01", "59", QStringLiteral("59"), "04:59:06" },
            { "inM01", "60", QStringLiteral("60"), "" },
            { "inM01", "one digit 5 gets its zero", QStringLiteral("5"), "04:05:06" },
            { "inM01", "one digit 6", QStringLiteral("6"), "" },
            { "inM01", "one digit 0", QStringLiteral("0"), "" },
            { "inM01", "three characters 590", QStringLiteral("590"), "" },
            { "inM01", "0a passes as a text", QStringLiteral("0a"), "04:0a:06" },
            { "inM01", "full-width digits", QStringLiteral("５９"), "" },
            { "inS03", "59", QStringLiteral("59"), "10:11:59" },
            { "inS03", "60", QStringLiteral("60"), "" },
            { "inS03", "one digit 1 gets its zero", QStringLiteral("1"), "10:11:01" },
            { "inS03", "one digit 9", QStringLiteral("9"), "" },
            { "inS03", "empty", QString(), "" },
            { "inS00", "00", QStringLiteral("00"), "01:02:00" },
            { "inS00", "very long", LongText, "" },
        };
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QLatin1String(c.box) + QLatin1Char(' ') + QLatin1String(c.name)))
                << QString::fromLatin1(c.box) << c.entry << QString::fromLatin1(c.stored);
    }
    void checkTable()
    {
        QFETCH(QString, box);
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        Fixture f;
        f.showWithoutStartup();
        const QStringList before = f.windowTimes();
        QPointer<TimeSetDialog> dlg = f.open();
        auto *edit = dlg->findChild<QLineEdit *>(box);
        enter(edit, entry);
        // Gives each row a flag change to watch: ScheduleOn01 must become 1 with an accepted entry
        // and stay 0 with a rejected one.
        dlg->chkT00->setChecked(true);
        press(dlg->btnSet);
        // inM01 is at position 4, and 4 / 3 is 1, the end of Timer01. The dialog can still be read
        // after a successful Set because its deletion waits for the event loop.
        const int time = boxes(dlg).indexOf(edit) / 3;
        QCOMPARE(mark(edit), stored.isEmpty() ? Yellow : White);
        // A rejected entry leaves the window open and changes no time, no flag and no file.
        if (stored.isEmpty()) {
            QVERIFY(dlg->isVisible());
            QCOMPARE(f.windowTimes(), before);
            QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
            QVERIFY(f.files.replaced.isEmpty());
            return;
        }
        QVERIFY(!f.windowExists());
        QStringList after = before;
        // Only the edited time may differ; the other three must come through Set as they were.
        after[time] = stored;
        QCOMPARE(f.windowTimes(), after);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        // Times 0 and 1 are saved in the Timer01 line, the 12th, and times 2 and 3 in the Timer02
        // line, the 13th.
        const QByteArray line = f.savedLine(time < 2 ? 12 : 13);
        // "Timer01=" is 8 characters; two times of 8, two commas and one flag digit make the other
        // 19.
        QCOMPARE(line.size(), 8 + 19);
        QVERIFY(line.contains(stored.toUtf8()));
    }

    // All twelve boxes are examined on every Set and each is marked anew.
    void everyBoxIsReMarked()
    {
        Fixture f;
        f.showWithoutStartup();
        TimeSetDialog *dlg = f.open();
        enter(dlg->inH00, QStringLiteral("24"));
        enter(dlg->inS01, QStringLiteral("60"));
        // A single 7 sorts after "59", so it is refused as seconds.
        enter(dlg->inS03, QStringLiteral("7"));
        press(dlg->btnSet);
        const QList<QLineEdit *> all = boxes(dlg);
        for (QLineEdit *b : all)
            QCOMPARE(mark(b), (b == dlg->inH00 || b == dlg->inS01 || b == dlg->inS03) ? Yellow : White);
        // Corrects one box and spoils another: inH00 must turn white again and inM02 yellow, while
        // the two left uncorrected stay yellow.
        enter(dlg->inH00, QStringLiteral("23"));
        enter(dlg->inM02, QStringLiteral("99"));
        press(dlg->btnSet);
        for (QLineEdit *b : all)
            QCOMPARE(mark(b), (b == dlg->inS01 || b == dlg->inS03 || b == dlg->inM02) ? Yellow : White);
        QVERIFY(dlg->isVisible());
    }

    // A Timer01 line ending in 1: the window is not armed after start-up; the dialog shows the
    // toggle on, and Set arms it.
    void fileFlagShowsInTheDialogAndSetArms()
    {
        Fixture f;
        f.start();
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
        // The start time passes with the window unarmed, so Busy must stay off although the file's
        // flag is 1.
        f.tickAt("08:00:00");
        QVERIFY(!f.busy());
        QPointer<TimeSetDialog> dlg = f.open();
        QVERIFY(dlg->isVisible());
        QCOMPARE(texts(dlg).mid(0, 6), QStringList({ "08", "00", "00", "17", "00", "00" }));
        QCOMPARE(dlg->chkT00->checkState(), Qt::Checked);
        QCOMPARE(dlg->chkT01->checkState(), Qt::Unchecked);
        // Puts the focus elsewhere first, so that finding it in sInput afterwards shows that Set
        // moved it there.
        f.ui.StartBtn->setFocus();
        press(dlg->btnSet);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        QCOMPARE(f.schedule.ScheduleOn02, int16_t(0));
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,1"));
        QCOMPARE(f.savedLine(13), QByteArray("Timer02=12:00:00,13:00:00,0"));
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
        QVERIFY(!f.windowExists());
        // The window is given up at once but deleted later; QTRY_VERIFY runs the event loop until
        // the pointer clears.
        QTRY_VERIFY(dlg.isNull());
        // Now armed, the window switches Busy on at its start and off at its end.
        f.tickAt("08:00:00");
        QVERIFY(f.busy());
        f.tickAt("17:00:00");
        QVERIFY(!f.busy());
    }

    void neverOpenedTheShutdownSaveKeepsTheFileFlag()
    {
        Fixture f;
        f.start();
        // The save at exit takes the flag from the hidden dialog, filled while the file was read,
        // and not from ScheduleOn01, which start-up leaves at 0.
        f.ui.mnuExit->trigger();
        QCOMPARE(f.ended.count(), 1);
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,1"));
    }

    // The recreated window takes its toggle from ScheduleOn01, which is still 0.
    void openedAndCancelledTheShutdownSaveWritesZero()
    {
        Fixture f;
        f.start();
        QPointer<TimeSetDialog> dlg = f.open();
        QVERIFY(dlg->chkT00->isChecked());
        f.ui.StartBtn->setFocus();
        press(dlg->btnCancel);
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
        QVERIFY(!f.windowExists());
        QTRY_VERIFY(dlg.isNull());
        // Cancel writes no file; the zero appears only with the save at exit.
        QVERIFY(f.files.replaced.isEmpty());
        f.ui.mnuExit->trigger();
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,0"));
    }

    // Closing drops the edits as Cancel does, but the focus stays on StartBtn where Cancel would
    // move it to sInput.
    void closeBoxIsCancelWithoutTheFocus()
    {
        Fixture f;
        f.start();
        QPointer<TimeSetDialog> dlg = f.open();
        enter(dlg->inH00, QStringLiteral("09"));
        f.ui.StartBtn->setFocus();
        dlg->close();
        QVERIFY(!f.windowExists());
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(f.window.focusWidget(), f.ui.StartBtn);
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("08:00:00"));
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
        // The next opening is filled again: the edit and the file's toggle are gone.
        TimeSetDialog *again = f.open();
        QCOMPARE(again->inH00->text(), QStringLiteral("08"));
        QVERIFY(!again->chkT00->isChecked());
    }

    // A file rejected for a wrong value elsewhere: the hidden dialog, filled during the read,
    // still shows the file's times and flags, and Set applies what it shows.
    void rejectedFileLeavesTheHiddenDialogAsRead()
    {
        Fixture f;
        QStringList ini = Ini::goodLines(f.kvtDir);
        // The list counts from 0 and savedLine from 1, so ini[2] is the third line and ini[12] the
        // line savedLine(13) reads.
        ini[2] = QStringLiteral("Stanby=99");
        ini[12] = QStringLiteral("Timer02=12:00:00,13:00:00,1");
        f.start(ini);
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=00:00:00,00:00:00,0")); // the default file
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
        TimeSetDialog *dlg = f.open();
        QCOMPARE(texts(dlg),
            QStringList({ "08", "00", "00", "17", "00", "00", "12", "00", "00", "13", "00", "00" }));
        QVERIFY(dlg->chkT00->isChecked());
        QVERIFY(dlg->chkT01->isChecked());
        enter(dlg->inM02, QStringLiteral("30"));
        press(dlg->btnSet);
        // Set stores all twelve boxes, so the times of the rejected file come back into the
        // settings together with the one edit.
        QCOMPARE(f.windowTimes(), QStringList({ "08:00:00", "17:00:00", "12:30:00", "13:00:00" }));
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        QCOMPARE(f.schedule.ScheduleOn02, int16_t(1));
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,1"));
        QCOMPARE(f.savedLine(13), QByteArray("Timer02=12:30:00,13:00:00,1"));
    }

    void rejectedSetChangesNothing()
    {
        Fixture f;
        f.start();
        press(f.open()->btnSet); // arms the first window with the file's times
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        // The first Set has already saved, so the check below compares against this count instead
        // of expecting none.
        const int saves = f.files.replaced.size();
        TimeSetDialog *dlg = f.open();
        enterTime(dlg, 0, "07", "00", "00");
        // The one bad box among otherwise valid edits; neither the new start 07:00:00 nor the
        // swapped toggles may be taken over in part.
        enter(dlg->inM01, QStringLiteral("60"));
        dlg->chkT00->setChecked(false);
        dlg->chkT01->setChecked(true);
        press(dlg->btnSet);
        QCOMPARE(mark(dlg->inM01), Yellow);
        QVERIFY(dlg->isVisible());
        QCOMPARE(f.windowTimes(), QStringList({ "08:00:00", "17:00:00", "12:00:00", "13:00:00" }));
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        QCOMPARE(f.schedule.ScheduleOn02, int16_t(0));
        QCOMPARE(f.files.replaced.size(), saves);
        // The refused start must not fire and the old one at 08:00:00 still must, which shows that
        // the running schedule is untouched.
        f.tickAt("07:00:00");
        QVERIFY(!f.busy());
        f.tickAt("08:00:00");
        QVERIFY(f.busy());
    }

    void setWithBothTogglesOffDisarmsBothAndSavesTheTimes()
    {
        Fixture f;
        f.start();
        TimeSetDialog *dlg = f.open();
        // The first toggle is already on from the file, so this Set arms both windows.
        dlg->chkT01->setChecked(true);
        press(dlg->btnSet);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(1));
        QCOMPARE(f.schedule.ScheduleOn02, int16_t(1));
        dlg = f.open();
        QVERIFY(dlg->chkT00->isChecked() && dlg->chkT01->isChecked());
        press(dlg->chkT00);
        press(dlg->chkT01);
        enterTime(dlg, 2, "21", "15", "00");
        // Single digits are padded on Set, and the end is stored as 02:05:01. It lies before the
        // start 21:15:00, and Set accepts that.
        enterTime(dlg, 3, "2", "5", "1");
        press(dlg->btnSet);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
        QCOMPARE(f.schedule.ScheduleOn02, int16_t(0));
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,0"));
        QCOMPARE(f.savedLine(13), QByteArray("Timer02=21:15:00,02:05:01,0"));
        f.tickAt("08:00:00");
        QVERIFY(!f.busy());
    }

    // The schedule goes on with the old times and flags while the dialog is open.
    void scheduleFiresWithTheOldTimesUntilSet()
    {
        Fixture f;
        f.start();
        // Arms 08:00:00 to 17:00:00 from the file's times.
        press(f.open()->btnSet);
        TimeSetDialog *dlg = f.open();
        enterTime(dlg, 0, "09", "00", "00");
        enterTime(dlg, 1, "10", "00", "00");
        f.tickAt("08:00:00");
        QVERIFY(f.busy());
        // 10:00:00 is so far only the end typed into the dialog, so Busy stays on. After Set the
        // same tick switches it off.
        f.tickAt("10:00:00");
        QVERIFY(f.busy());
        QVERIFY(dlg->isVisible());
        press(dlg->btnSet);
        f.tickAt("10:00:00");
        QVERIFY(!f.busy());
        f.tickAt("17:00:00");
        // Busy is off by now, so only the new start can switch it on.
        f.tickAt("09:00:00");
        QVERIFY(f.busy());
    }

    void openingAgainShowsTheWindowAsItIs()
    {
        Fixture f;
        f.showWithoutStartup();
        TimeSetDialog *dlg = f.open();
        enter(dlg->inH00, QStringLiteral("05"));
        enter(dlg->inM00, QStringLiteral("77"));
        // Refused because of the 77, which keeps the window open with its mark and edits.
        press(dlg->btnSet);
        QCOMPARE(mark(dlg->inM00), Yellow);
        press(dlg->chkT01);
        // Changed behind the open window. Opening again must return the same dialog without
        // filling it anew, so neither the new time nor the flag may appear.
        f.settings.Timer01Start = QStringLiteral("11:11:11");
        f.schedule.ScheduleOn01 = 1;
        QCOMPARE(f.open(), dlg);
        QCOMPARE(dlg->inH00->text(), QStringLiteral("05"));
        QCOMPARE(mark(dlg->inM00), Yellow);
        QVERIFY(!dlg->chkT00->isChecked());
        QVERIFY(dlg->chkT01->isChecked());
    }

    // A dimmed toggle from the file shows dimmed, does not arm, and is saved back as 2 while the
    // window exists; a click turns it on.
    void dimmedToggle()
    {
        Fixture f;
        QStringList ini = Ini::goodLines(f.kvtDir);
        // 2 is the saved form of the dimmed state, Qt::PartiallyChecked.
        ini[11] = QStringLiteral("Timer01=08:00:00,17:00:00,2");
        ini[12] = QStringLiteral("Timer02=12:00:00,13:00:00,2");
        f.start(ini);
        TimeSetDialog *dlg = f.open();
        QCOMPARE(dlg->chkT00->checkState(), Qt::PartiallyChecked);
        // The second toggle goes from dimmed to on to off and is saved as 0; the first is left
        // alone and keeps its 2.
        press(dlg->chkT01);
        QCOMPARE(dlg->chkT01->checkState(), Qt::Checked);
        press(dlg->chkT01);
        QCOMPARE(dlg->chkT01->checkState(), Qt::Unchecked);
        press(dlg->btnSet);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0));
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,2"));
        QCOMPARE(f.savedLine(13), QByteArray("Timer02=12:00:00,13:00:00,0"));
        // Set gave the window up, so the save at exit makes a new one from ScheduleOn01, which is
        // 0, and the 2 is lost.
        f.ui.mnuExit->trigger();
        QCOMPARE(f.savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,0"));
    }

    void setPressedTwiceQuickly()
    {
        Fixture f;
        f.start();
        QPointer<TimeSetDialog> dlg = f.open();
        enter(dlg->inH00, QStringLiteral("06"));
        press(dlg->btnSet);
        // The first Set has let go of the dialog, but the object lives until the event loop runs,
        // so a second click can still reach it.
        QVERIFY(dlg);
        const int saves = f.files.replaced.size();
        // click() needs no window on the screen, unlike the simulated mouse in press(). The second
        // Set must not save again.
        dlg->btnSet->click();
        QCOMPARE(f.files.replaced.size(), saves);
        // Opened before the old object is deleted, it has to be a new window, filled with the
        // times and flag the first Set stored.
        TimeSetDialog *again = f.open();
        QVERIFY(again != dlg.data());
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(again->inH00->text(), QStringLiteral("06"));
        QVERIFY(again->chkT00->isChecked());
    }

    // Exit saves the toggles as the open window shows them and applies none of its times; the
    // window goes when the program's objects do, still without applying anything.
    void openDialogAtExitDisappearsWithoutApplying()
    {
        // Held by pointer so that the test can destroy the whole program itself and look at the
        // dialog afterwards.
        auto f = std::make_unique<Fixture>();
        f->start();
        QPointer<TimeSetDialog> dlg = f->open();
        enterTime(dlg, 0, "09", "30", "00");
        // Turns on a toggle that was off, so the saved Timer02 flag becomes 1 while ScheduleOn02
        // stays 0.
        press(dlg->chkT01);
        f->ui.mnuExit->trigger();
        QCOMPARE(f->ended.count(), 1);
        QVERIFY(!f->window.isVisible());
        QCOMPARE(f->settings.Timer01Start, QStringLiteral("08:00:00"));
        QCOMPARE(f->schedule.ScheduleOn01, int16_t(0));
        QCOMPARE(f->schedule.ScheduleOn02, int16_t(0));
        // The saved times are the old ones, with 08:00:00 and not the typed 09:30:00; only the
        // flags come from the open window.
        QCOMPARE(f->savedLine(12), QByteArray("Timer01=08:00:00,17:00:00,1"));
        QCOMPARE(f->savedLine(13), QByteArray("Timer02=12:00:00,13:00:00,1"));
        // main() returns once the event loop has stopped, and its objects take the window along.
        f.reset();
        QVERIFY(dlg.isNull());
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TimeSetDialogTest)
#include "tst_timesetdialog.moc"
