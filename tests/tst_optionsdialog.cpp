// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog driven through its widgets, offscreen at 96 DPI (15 twips a pixel).
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tone.h"
#include "platform/twips.h"
#include "settings/optionsinstance.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/settingstable.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

namespace
{
// The base colour of a box tells the outcome of the last Set: yellow for a refused entry, white
// for one that passed or has not been judged.
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

// The instance is declared after the record it writes to, and the base class is built before both.
// Destruction runs the other way round, so the callbacks that capture this do not outlive the
// objects they reach.
struct Fixture : WindowFixture {
    // Gets one element for each write, so an empty vector proves that the file was not touched,
    // and the size shows how often it was.
    std::vector<SettingsFileValues> written;
    // mfrmT with a settings file that records what Set hands it; the program's own instance,
    // which the menu opens, writes kvt.ini.
    OptionsInstance instance { OptionsHost { settings, program.chatToggles(), &window,
        [this] { engine.loadConfiguredTime(); },
        [this](const SettingsFileValues &v) { written.push_back(v); }, [this] { window.focusInput(); } } };

    Fixture()
    {
        settings.applyDefaults();
        // Values that differ from the boxes' designed texts, so the fill step shows.
        settings.TimerH = 2;
        settings.TimerM = 3;
        settings.TimerS = 4;
        settings.FontSize = 10;
        settings.Stanby = 7;
        // Both coordinates are multiples of 15, so the window's corner falls on whole pixels (100,
        // 80).
        window.setOuterTwips(QRect(1500, 1200, 5640, 8460));
        // The window needs an icon of its own: two empty icons share the same cache key, and the
        // dialog's icon is compared by that key.
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        window.setWindowIcon(QIcon(icon));
        window.show();
        // qFatal ends the whole run, since the tests here all depend on a window that is shown.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("main window not exposed");
        // Must follow the settings above: it loads 02:03:04 into the engine, from which the
        // countdown tests start.
        engine.loadConfiguredTime();
    }

    // The result is the window the instance holds at that moment. Callers that close it keep a
    // QPointer, because the object is destroyed later by the event loop.
    OptionsDialog *open()
    {
        instance.open();
        return instance.window();
    }
    // The program's own instance, opened from the menu.
    OptionsDialog *openFromTheMenu()
    {
        // Gives null when the program has no instance, which is how a test sees that the menu
        // entry did nothing.
        ui.mnuOpt->trigger();
        return program.optionsInstance() ? program.optionsInstance()->window() : nullptr;
    }

    // The clock moves before the engine looks at it, so one call stands for one elapsed second.
    void tick()
    {
        clock.advanceMs(1000);
        engine.tick();
    }

    // Returns a reference into the settings, so a value wanted for a later comparison must be
    // copied before Set is pressed. A name not listed here ends at Stanby.
    int16_t &field(const QString &box)
    {
        if (box == QLatin1String("inHH"))
            return settings.TimerH;
        if (box == QLatin1String("inMM"))
            return settings.TimerM;
        if (box == QLatin1String("inSS"))
            return settings.TimerS;
        if (box == QLatin1String("inFsize"))
            return settings.FontSize;
        return settings.Stanby;
    }

    // The values stand in the order of the settings table, so the position of the box's entry is
    // also the index of its text. The name must occur in the table; otherwise the index would lie
    // just past its end.
    static QString writtenText(const SettingsFileValues &v, const QString &box)
    {
        const auto entry = std::find_if(std::begin(SettingsTable::Entries), std::end(SettingsTable::Entries),
            [&box](const SettingsTable::Entry &e) { return box == QLatin1String(e.control); });
        return v[size_t(entry - std::begin(SettingsTable::Entries))];
    }
};

// Replaces a box's text as the operator would; a very long or non-ASCII text is pasted in one
// go, since key clicks carry Latin-1 characters only.
void enter(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    // Emptying the box is a step of its own, because an empty text sends no keys and would leave
    // the old content standing.
    QTest::keyClick(box, Qt::Key_Backspace);
    // The length limit keeps the 100,000-character entries from being sent key by key. insert()
    // puts the text in at the cursor of the box just emptied.
    const bool typable = text.size() <= 64
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (typable)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

void press(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QColor mark(QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

QList<QLineEdit *> boxes(OptionsDialog *dlg)
{
    return { dlg->inHH, dlg->inMM, dlg->inSS, dlg->inFsize, dlg->inStby };
}

// Searches the top-level windows by object name, so it does not depend on a pointer from an
// instance, which may be null in the tests that ask.
bool isOptionsWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmOpt") && w->isVisible())
            return true;
    return false;
}

// A 1 with 100,000 zeros: it sorts before "99" as text, yet is far too large for a 16-bit field.
const QString LongNumber = QStringLiteral("1") + QString(100000, QLatin1Char('0'));
// Begins with the number 12, but the x's after it keep the whole text from being a number.
const QString LongTail = QStringLiteral("12") + QString(100000, QLatin1Char('x'));
} // namespace

// Tests that look at what is written use the fixture's recording instance; those that follow a Set
// into the main window create the program's own one and open it from the menu.
class OptionsDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Fonts::registerSubstitutions();
        // 1440 twips to the inch over 96 dots gives 15 twips a pixel, whatever the screen reports.
        // It must be set before the first window is laid out.
        Twips::setDpiForTesting(96);
    }

    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // Point sizes of the captions and boxes. The 0 marks controls whose font is not checked.
        const double box = 14.25, small = 11.25, none = 0;
        // Takes the expected place from the dialog's own layout table by name, so a row states
        // just the text and font. The test then shows that the built widget really stands where
        // the table puts it.
        auto row = [](const char *name, const char *text, double pt, bool bold = false) {
            QTest::newRow(name) << QString::fromLatin1(name)
                                << FormWidgets::designedTwips(OptionsDialog::layout(), QLatin1String(name))
                                << QString::fromLatin1(text) << pt << bold;
        };
        row("Label1(0)", ":", box, true);
        row("Label2", ":", box, true);
        row("inHH", "", box);
        row("inMM", "", box);
        row("inSS", "", box);
        row("inFsize", "", box);
        row("Label10", "FontSize", small);
        row("inStby", "", box);
        row("Label5", "Stanby (sec)", small);
        row("chkTX", "", none);
        row("Label3", "Sync Transmit", small);
        row("chkRX", "", none);
        row("Label4", "Sync Recive", small);
        row("chkAlm", "", none);
        row("Label6", "Alarm", small);
        row("chkDate", "", none);
        row("Label7", "Disp Date", small);
        row("chkTime", "", none);
        row("Label8", "Disp Time", small);
        row("chkLog", "", none);
        row("Label9", "Log File", small);
        row("btnCancel", "Cancel", small);
        row("OkBtn", "Set", small);
    }
    void controlsStandWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // An empty designed place would leave nothing meaningful to compare with the widget.
        QVERIFY(!twips.isEmpty());
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(bool, bold);
        Fixture f;
        OptionsDialog *dlg = f.open();
        QVERIFY(dlg);
        auto *w = dlg->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), Twips::rect(twips));
        // Text is checked on labels and buttons. For the edit boxes the row's empty text is not
        // used, since opening fills them from the settings.
        if (auto *label = qobject_cast<QLabel *>(w))
            QCOMPARE(label->text(), text);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(b->text(), text);
        if (points > 0) {
            QCOMPARE(w->font().pointSizeF(), points);
            QCOMPARE(w->font().bold(), bold);
            QCOMPARE(w->font().family(), Fonts::PGothic);
        }
    }

    // A QLineEdit takes 32,767 characters unless told otherwise. LongTail has 100,002, so it comes
    // back whole only if the dialog raised that limit.
    void boxesAlignAndHaveNoLengthLimit()
    {
        Fixture f;
        OptionsDialog *dlg = f.open();
        // The alignment is tested by bit, because the same value can also carry a vertical part.
        for (QLineEdit *b : { dlg->inHH, dlg->inMM, dlg->inSS })
            QVERIFY(b->alignment() & Qt::AlignHCenter);
        for (QLineEdit *b : { dlg->inFsize, dlg->inStby })
            QVERIFY(b->alignment() & Qt::AlignRight);
        enter(dlg->inFsize, LongTail);
        QCOMPARE(dlg->inFsize->text(), LongTail);
    }

    void windowIsAModelessOwnedDialog()
    {
        Fixture f;
        OptionsDialog *dlg = f.open();
        QVERIFY(dlg);
        QCOMPARE(dlg->objectName(), QStringLiteral("frmOpt"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Option Setting"));
        QVERIFY(dlg->isWindow());
        QVERIFY(dlg->isVisible());
        // A widget with a parent is normally drawn inside it. Together with isWindow() this shows
        // a separate window that still belongs to the main one.
        QCOMPARE(dlg->parentWidget(), &f.window);
        QCOMPARE(dlg->windowModality(), Qt::NonModal);
        const Qt::WindowFlags flags = dlg->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(dlg->windowIcon().cacheKey(), f.window.windowIcon().cacheKey());
        // In pixels this is 147 x 251. The left edge checked next lies at 1750 twips, or 116.67
        // pixels, so the expected corner goes through the same Twips conversion instead of a plain
        // division.
        QCOMPARE(dlg->frameGeometry().size(), Twips::size(2205, 3765));
        // 250 right of and 2100 below the main window's top-left corner.
        QCOMPARE(dlg->frameGeometry().topLeft(), Twips::point(1500 + 250, 1200 + 2100));
        // The main window stays usable.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.window.isEnabled());
    }

    void enterAndEscapeDoNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("OkBtn") << "OkBtn";
        QTest::newRow("btnCancel") << "btnCancel";
        QTest::newRow("inHH") << "inHH";
        QTest::newRow("chkTX") << "chkTX";
    }
    void enterAndEscapeDoNothing()
    {
        QFETCH(QString, focus);
        Fixture f;
        // The QPointer turns null if a key closes and destroys the dialog, so the checks below can
        // ask without touching a dead object.
        QPointer<OptionsDialog> dlg = f.open();
        // Both flags have to be off. A QDialog presses its default button on Enter, and an
        // auto-default button takes that role when it gets the focus.
        QVERIFY(!dlg->OkBtn->isDefault() && !dlg->OkBtn->autoDefault());
        QVERIFY(!dlg->btnCancel->isDefault() && !dlg->btnCancel->autoDefault());
        auto *w = dlg->findChild<QWidget *>(focus);
        w->setFocus();
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape })
            QTest::keyClick(w, key);
        // Lets anything the keys have queued take effect before the dialog is checked.
        QCoreApplication::processEvents();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QVERIFY(f.written.empty());
        QCOMPARE(f.settings.TimerM, int16_t(3));
    }

    void openingShowsCurrentValuesAndTheMainToggles()
    {
        Fixture f;
        f.settings.SyncTx = true;
        f.settings.SyncRx = false;
        f.settings.Alarm = true;
        // The main window's toggles, not DispDate, DispTime, LogFile.
        f.settings.DispDate = false;
        f.settings.DispTime = true;
        f.settings.LogFile = true;
        // For the date and the time the main window disagrees with the settings, so the boxes show
        // which of the two was read. The dialog is opened after this because it is filled at that
        // moment.
        f.ui.chkDate->setChecked(true);
        f.ui.chkTime->setChecked(false);
        f.ui.chkLog->setChecked(true);
        OptionsDialog *dlg = f.open();
        // Times are padded to two digits, while the font size and the standby time are shown as
        // plain numbers.
        QCOMPARE(dlg->inHH->text(), QStringLiteral("02"));
        QCOMPARE(dlg->inMM->text(), QStringLiteral("03"));
        QCOMPARE(dlg->inSS->text(), QStringLiteral("04"));
        QCOMPARE(dlg->inFsize->text(), QStringLiteral("10"));
        QCOMPARE(dlg->inStby->text(), QStringLiteral("7"));
        QVERIFY(dlg->chkTX->isChecked());
        QVERIFY(!dlg->chkRX->isChecked());
        QVERIFY(dlg->chkAlm->isChecked());
        QVERIFY(dlg->chkDate->isChecked());
        QVERIFY(!dlg->chkTime->isChecked());
        QVERIFY(dlg->chkLog->isChecked());
    }

    // Text comparison by character codes: "00" <= entry <= "99" for hours, "59" otherwise.
    void timeBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("after"); // the Settings field after a passing Set
        // Because text is compared, "5" lies between "00" and "99", but "0" is a prefix of "00"
        // and sorts before it. "1000" passes since '1' comes before '9', while "999" is "99" with
        // more behind it and fails. A blank and the signs come before '0', and full-width digits
        // after '9'.
        const struct {
            const char *name;
            QString entry;
            bool passes;
            // The conversion to a number is a separate step after the check. "5.5" becomes 6, the
            // even neighbour. "0x" and the very long number pass as text but do not convert, so
            // the fixture's 2 stays. Where passes is false, this value is not read.
            int after;
        } hours[] = {
            { "00", QStringLiteral("00"), true, 0 },
            { "42", QStringLiteral("42"), true, 42 },
            { "99", QStringLiteral("99"), true, 99 },
            { "one digit 5", QStringLiteral("5"), true, 5 },
            { "one digit 0", QStringLiteral("0"), false, 0 },
            { "100", QStringLiteral("100"), true, 100 },
            { "1000", QStringLiteral("1000"), true, 1000 },
            { "0x keeps the field", QStringLiteral("0x"), true, 2 },
            { "999", QStringLiteral("999"), false, 0 },
            { "empty", QString(), false, 0 },
            { "leading blank", QStringLiteral(" 5"), false, 0 },
            { "sign", QStringLiteral("-1"), false, 0 },
            { "plus", QStringLiteral("+5"), false, 0 },
            { "5.5 rounds to even", QStringLiteral("5.5"), true, 6 },
            { "full-width digits", QStringLiteral("１２"), false, 0 },
            { "very long number keeps the field", LongNumber, true, 2 },
        };
        for (const auto &c : hours)
            QTest::newRow(qPrintable(QStringLiteral("inHH ") + QLatin1String(c.name)))
                << "inHH" << c.entry << c.passes << c.after;
        // With "59" as the upper bound, "5" passes as its prefix, whereas "6", "7" and "9" sort
        // after it and fail. "590" fails as well, being "59" with one more character.
        const struct {
            const char *name;
            QString entry;
            bool passes;
            // Here -1 stands for a field that keeps its value. The rows serve both boxes, whose
            // starting values differ (3 minutes, 4 seconds), so no single number would do.
            int after;
        } minutes[] = {
            { "00", QStringLiteral("00"), true, 0 },
            { "59", QStringLiteral("59"), true, 59 },
            { "60", QStringLiteral("60"), false, 0 },
            { "99", QStringLiteral("99"), false, 0 },
            { "one digit 1", QStringLiteral("1"), true, 1 },
            { "one digit 5", QStringLiteral("5"), true, 5 },
            { "one digit 0", QStringLiteral("0"), false, 0 },
            { "one digit 6", QStringLiteral("6"), false, 0 },
            { "one digit 7", QStringLiteral("7"), false, 0 },
            { "one digit 9", QStringLiteral("9"), false, 0 },
            { "590", QStringLiteral("590"), false, 0 },
            { "45x keeps the field", QStringLiteral("45x"), true, -1 },
            { "0a keeps the field", QStringLiteral("0a"), true, -1 },
            { "empty", QString(), false, 0 },
            { "leading blank", QStringLiteral(" 5"), false, 0 },
            { "full-width digit", QStringLiteral("５"), false, 0 },
        };
        for (const char *box : { "inMM", "inSS" })
            for (const auto &c : minutes)
                QTest::newRow(qPrintable(QLatin1String(box) + QLatin1Char(' ') + QLatin1String(c.name)))
                    << QString::fromLatin1(box) << c.entry << c.passes << c.after;
    }
    // QFETCH reads the current row wherever it is called, so the shared body fetches the columns
    // itself.
    void timeBoxes() { checkOneBox(); }

    // The leading number decides the check; the whole-number conversion what reaches Settings;
    // the file is handed the text as typed.
    void numberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("after"); // -1: the field keeps its value
        // The font size must lie in 6 to 72 and the standby time in 0 to 59. A text without a
        // leading number counts as 0: an empty font size is therefore refused, while an empty
        // standby time passes.
        const struct {
            const char *box;
            const char *name;
            QString entry;
            // The number is judged before rounding. "72.5" and "5.99" fail although they would
            // round to 72 and 6, and "-0.5" fails although it would round to 0. "6e1" is read as
            // 60 and passes.
            bool passes;
            // A half goes to the even neighbour: "6.5" gives 6 and "7.5" gives 8. "12pt" passes on
            // its leading 12 but is no number as a whole, so the field keeps the fixture's 10.
            int after;
        } cases[] = {
            { "inFsize", "9", QStringLiteral("9"), true, 9 },
            { "inFsize", "6", QStringLiteral("6"), true, 6 },
            { "inFsize", "72", QStringLiteral("72"), true, 72 },
            { "inFsize", "5", QStringLiteral("5"), false, 0 },
            { "inFsize", "73", QStringLiteral("73"), false, 0 },
            { "inFsize", "12pt", QStringLiteral("12pt"), true, -1 },
            { "inFsize", "6.5 rounds to even", QStringLiteral("6.5"), true, 6 },
            { "inFsize", "7.5 rounds to even", QStringLiteral("7.5"), true, 8 },
            { "inFsize", "72.5", QStringLiteral("72.5"), false, 0 },
            { "inFsize", "5.99", QStringLiteral("5.99"), false, 0 },
            { "inFsize", "empty", QString(), false, 0 },
            { "inFsize", "letters", QStringLiteral("pt"), false, 0 },
            { "inFsize", "blanks around", QStringLiteral(" 12 "), true, 12 },
            { "inFsize", "plus sign", QStringLiteral("+12"), true, 12 },
            { "inFsize", "minus sign", QStringLiteral("-12"), false, 0 },
            { "inFsize", "exponent in range", QStringLiteral("6e1"), true, 60 },
            { "inFsize", "exponent too big", QStringLiteral("7e2"), false, 0 },
            { "inFsize", "full-width digits", QStringLiteral("１２"), false, 0 },
            { "inFsize", "very long tail", LongTail, true, -1 },
            { "inFsize", "very long number", LongNumber, false, 0 },
            { "inStby", "0", QStringLiteral("0"), true, 0 },
            { "inStby", "59", QStringLiteral("59"), true, 59 },
            { "inStby", "60", QStringLiteral("60"), false, 0 },
            { "inStby", "-1", QStringLiteral("-1"), false, 0 },
            { "inStby", "empty reads 0", QString(), true, -1 },
            { "inStby", "letters read 0", QStringLiteral("abc"), true, -1 },
            { "inStby", "5s", QStringLiteral("5s"), true, -1 },
            { "inStby", "58.5 rounds to even", QStringLiteral("58.5"), true, 58 },
            { "inStby", "59.5", QStringLiteral("59.5"), false, 0 },
            { "inStby", "-0", QStringLiteral("-0"), true, 0 },
            { "inStby", "-0.5", QStringLiteral("-0.5"), false, 0 },
            { "inStby", "blanks", QStringLiteral("   "), true, -1 },
            { "inStby", "exponent", QStringLiteral("5e1"), true, 50 },
            { "inStby", "full-width digit reads 0", QStringLiteral("３"), true, -1 },
            { "inStby", "very long tail", LongTail, true, -1 },
        };
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QLatin1String(c.box) + QLatin1Char(' ') + QLatin1String(c.name)))
                << QString::fromLatin1(c.box) << c.entry << c.passes << c.after;
    }
    void numberBoxes() { checkOneBox(); }

    // Each switch gets the state that the expected list shows as 1 or 0, in the order TX, RX,
    // alarm, date, time, log.
    void passingSetHandsTheFileTheTextsAndSwitches()
    {
        Fixture f;
        OptionsDialog *dlg = f.open();
        enter(dlg->inHH, QStringLiteral("12"));
        enter(dlg->inMM, QStringLiteral("30"));
        enter(dlg->inSS, QStringLiteral("00"));
        enter(dlg->inFsize, QStringLiteral("14"));
        enter(dlg->inStby, QStringLiteral("5"));
        dlg->chkTX->setChecked(false);
        dlg->chkRX->setChecked(true);
        dlg->chkAlm->setChecked(true);
        dlg->chkDate->setChecked(true);
        dlg->chkTime->setChecked(false);
        dlg->chkLog->setChecked(true);
        press(dlg->OkBtn);
        QCOMPARE(f.written.size(), size_t(1));
        const SettingsFileValues &v = f.written.front();
        const QStringList got(v.begin(), v.end());
        // The file gets the seconds as the typed "00", while the settings hold the number 0.
        QCOMPARE(got, QStringList({ "12", "30", "00", "14", "5", "0", "1", "1", "1", "0", "1" }));
        QCOMPARE(f.settings.TimerH, int16_t(12));
        QCOMPARE(f.settings.TimerM, int16_t(30));
        QCOMPARE(f.settings.TimerS, int16_t(0));
        QCOMPARE(f.settings.FontSize, int16_t(14));
        QCOMPARE(f.settings.Stanby, int16_t(5));
        QVERIFY(!f.settings.SyncTx && f.settings.SyncRx && f.settings.Alarm);
        QVERIFY(f.settings.DispDate && !f.settings.DispTime && f.settings.LogFile);
    }

    void idleCountdownShowsTheNewTimeAtTheNextSecond()
    {
        Fixture f;
        // One tick before the dialog opens puts the old time on the display, so the digits read
        // later must come from the Set.
        f.tick();
        QPointer<OptionsDialog> dlg = f.open();
        enter(dlg->inHH, QStringLiteral("12"));
        enter(dlg->inMM, QStringLiteral("30"));
        enter(dlg->inSS, QStringLiteral("00"));
        press(dlg->OkBtn);
        // After a passing Set the dialog is either already destroyed or hidden and waiting for it;
        // the null test must come first.
        QVERIFY(!dlg || !dlg->isVisible());
        const MonitorState &state = f.engine.state();
        QVERIFY(!state.Running);
        // The engine already holds 45,000 seconds here. The digits are read after the next tick.
        QCOMPARE(state.TotalSeconds, 12 * 3600 + 30 * 60);
        f.tick();
        QCOMPARE(f.ui.txtHH->text(), QStringLiteral("12"));
        QCOMPARE(f.ui.txtMM->text(), QStringLiteral("30"));
        QCOMPARE(f.ui.txtSS->text(), QStringLiteral("00"));
        const SettingsFileValues &v = f.written.front();
        QCOMPARE(Fixture::writtenText(v, "inHH") + ':' + Fixture::writtenText(v, "inMM") + ':'
                + Fixture::writtenText(v, "inSS"),
            QStringLiteral("12:30:00"));
    }

    void runningCountdownGoesOnFromTheNewTime()
    {
        Fixture f;
        f.ui.StartBtn->click();
        f.tick();
        f.tick();
        // Two ticks from 02:03:04 leave 02 in the seconds, which proves the countdown is running
        // before the dialog opens.
        QCOMPARE(f.ui.txtSS->text(), QStringLiteral("02"));
        OptionsDialog *dlg = f.open();
        enter(dlg->inHH, QStringLiteral("00"));
        enter(dlg->inMM, QStringLiteral("10"));
        enter(dlg->inSS, QStringLiteral("00"));
        press(dlg->OkBtn);
        const MonitorState &state = f.engine.state();
        QVERIFY(state.Running);
        // No tick has passed since the Set, so the full 600 seconds stand. The next tick shows
        // 09:59, which means the countdown was not stopped.
        QCOMPARE(state.TotalSeconds, 600);
        f.tick();
        QCOMPARE(f.ui.txtMM->text(), QStringLiteral("09"));
        QCOMPARE(f.ui.txtSS->text(), QStringLiteral("59"));
    }

    void wrongMinutesKeepTheDialogOpenWithTheTogglesApplied()
    {
        Fixture f;
        f.settings.SyncTx = true;
        OptionsDialog *dlg = f.open();
        // A first rejected Set marks every box yellow; the next one re-marks all five.
        for (QLineEdit *b : boxes(dlg))
            enter(b, QStringLiteral("999"));
        // 999 is refused by each box: as text it sorts after "99" and "59", and as a number it
        // exceeds 72 and 59.
        press(dlg->OkBtn);
        for (QLineEdit *b : boxes(dlg))
            QCOMPARE(mark(b), Yellow);
        enter(dlg->inHH, QStringLiteral("01"));
        enter(dlg->inMM, QStringLiteral("60"));
        enter(dlg->inSS, QStringLiteral("00"));
        enter(dlg->inFsize, QStringLiteral("12"));
        enter(dlg->inStby, QStringLiteral("3"));
        dlg->chkTX->setChecked(false);
        dlg->chkDate->setChecked(true);
        press(dlg->OkBtn);
        QCOMPARE(mark(dlg->inMM), Yellow);
        for (QLineEdit *b : { dlg->inHH, dlg->inSS, dlg->inFsize, dlg->inStby })
            QCOMPARE(mark(b), White);
        QVERIFY(dlg->isVisible());
        QCOMPARE(f.instance.window(), dlg);
        // A refused Set still stores the switches, but the numbers go in together or not at all:
        // the hour stays 2 and the font size 10, although "01" and "12" were valid entries.
        QVERIFY(!f.settings.SyncTx);
        QVERIFY(f.settings.DispDate);
        QCOMPARE(f.settings.TimerH, int16_t(2));
        QCOMPARE(f.settings.FontSize, int16_t(10));
        QCOMPARE(f.settings.Stanby, int16_t(7));
        QVERIFY(f.written.empty());
        // The main window learns nothing of a rejected Set.
        QVERIFY(!f.ui.chkDate->isChecked());
    }

    void cancelAfterARejectedSetKeepsTheToggles()
    {
        Fixture f;
        f.settings.SyncTx = true;
        QPointer<OptionsDialog> dlg = f.open();
        dlg->chkTX->setChecked(false);
        enter(dlg->inMM, QStringLiteral("99"));
        press(dlg->OkBtn);
        QCOMPARE(mark(dlg->inMM), Yellow);
        QVERIFY(!f.settings.SyncTx);
        // Cancel does not undo what the refused Set stored; it just closes the window.
        press(dlg->btnCancel);
        // The dialog is destroyed by the event loop some time after the press, so the test polls
        // for it.
        QTRY_VERIFY(dlg.isNull());
        QVERIFY(!f.settings.SyncTx);
        QVERIFY(f.written.empty());
        // A new dialog is filled from the settings, so its box shows the value the refused Set
        // left there.
        QVERIFY(!f.open()->chkTX->isChecked());
    }

    void passingSetUpdatesTheMainWindow()
    {
        Fixture f;
        // The menu entry works through this instance, which the program does not have until it is
        // created here.
        f.program.createOptionsInstance();
        // Puts the focus somewhere other than the input, so that its move there can be seen.
        f.ui.StartBtn->setFocus();
        QSignalSpy clicks(f.program.optionsInstance(), &OptionsInstance::applied);
        OptionsDialog *dlg = f.openFromTheMenu();
        QVERIFY(!dlg->chkDate->isChecked());
        dlg->chkDate->setChecked(true);
        enter(dlg->inFsize, QStringLiteral("20"));
        press(dlg->OkBtn);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(f.ui.chkDate->isChecked());
        QCOMPARE(f.ui.lChat->font().pointSize(), 20);
        // Asks the window for its own focus widget, which it remembers even while it is not the
        // active window.
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
        QVERIFY(!f.program.optionsInstance()->window());
        // The line breaks on both sides make this match a complete line, so a value like 200 would
        // not pass for 20.
        QVERIFY(Ini::read(f.kvtDir + QStringLiteral("kvt.ini")).contains("\r\nFontSize=20\r\n"));
    }

    void appliedMovesTheFocusOnlyWhenAToggleChanges()
    {
        Fixture f;
        f.program.createOptionsInstance();
        // Brings the three toggles in line with the settings, so the first signal finds nothing to
        // change and the focus must stay on the start button.
        f.ui.chkLog->setChecked(f.settings.LogFile);
        f.ui.chkTime->setChecked(f.settings.DispTime);
        f.ui.chkDate->setChecked(f.settings.DispDate);
        f.ui.StartBtn->setFocus();
        // Emitting the signal by hand runs the main window's reaction alone, without a dialog
        // taking part.
        Q_EMIT f.program.optionsInstance()->applied();
        QCOMPARE(f.window.focusWidget(), f.ui.StartBtn);
        f.settings.LogFile = !f.settings.LogFile;
        Q_EMIT f.program.optionsInstance()->applied();
        QCOMPARE(f.ui.chkLog->isChecked(), f.settings.LogFile);
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
    }

    void cancelAndTheCloseBoxApplyNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndTheCloseBoxApplyNothing()
    {
        QFETCH(bool, closeBox);
        Fixture f;
        f.settings.Alarm = false;
        QPointer<OptionsDialog> dlg = f.open();
        enter(dlg->inHH, QStringLiteral("07"));
        enter(dlg->inFsize, QStringLiteral("30"));
        dlg->chkAlm->setChecked(true);
        // Both ways out must end alike, so the checks after this do not ask which was used.
        if (closeBox)
            dlg->close();
        else
            press(dlg->btnCancel);
        // The instance lets go of the window at once, while the object itself lives until the
        // event loop destroys it. That is why the next line has to wait.
        QVERIFY(!f.instance.window());
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(f.settings.TimerH, int16_t(2));
        QCOMPARE(f.settings.FontSize, int16_t(10));
        QVERIFY(!f.settings.Alarm);
        QVERIFY(f.written.empty());
        // The next opening is filled from the settings, not from the edited texts.
        OptionsDialog *again = f.open();
        QCOMPARE(again->inHH->text(), QStringLiteral("02"));
        QCOMPARE(again->inFsize->text(), QStringLiteral("10"));
        QVERIFY(!again->chkAlm->isChecked());
        QCOMPARE(mark(again->inHH), White);
    }

    void openingAnOpenDialogOnlyRaisesIt()
    {
        Fixture f;
        OptionsDialog *dlg = f.open();
        enter(dlg->inHH, QStringLiteral("55"));
        // The setting changes behind the open dialog. A second fill would show 09, so the 55
        // proves that opening again left the boxes alone.
        f.settings.TimerH = 9;
        QCOMPARE(f.open(), dlg);
        QCOMPARE(dlg->inHH->text(), QStringLiteral("55"));
    }

    void setPressedTwiceQuickly()
    {
        Fixture f;
        QSignalSpy clicks(&f.instance, &OptionsInstance::applied);
        QPointer<OptionsDialog> dlg = f.open();
        enter(dlg->inMM, QStringLiteral("05"));
        press(dlg->OkBtn);
        // The second press reaches the window before the event loop has destroyed it.
        QVERIFY(dlg);
        // click() calls the button directly, so it works even though the window is already hidden.
        // The closed dialog has to ignore it: one write and one signal in total.
        dlg->OkBtn->click();
        QCOMPARE(f.written.size(), size_t(1));
        QCOMPARE(clicks.size(), 1);
        // Opening again at once gives a fresh window, not the one going away.
        OptionsDialog *again = f.open();
        QVERIFY(again != dlg.data());
        QTRY_VERIFY(dlg.isNull());
        QVERIFY(again->isVisible());
        QCOMPARE(again->inMM->text(), QStringLiteral("05"));
    }

    void optionDoesNothingWithoutTheInstance()
    {
        Fixture f;
        QVERIFY(!f.program.optionsInstance());
        // The fixture's own instance exists here too, but the menu does not know it, so no window
        // may appear.
        QVERIFY(!f.openFromTheMenu());
        QVERIFY(!isOptionsWindowShown());
    }

    void releasingTheInstanceTakesAnOpenWindowWithoutApplying()
    {
        Fixture f;
        f.program.createOptionsInstance();
        QPointer<OptionsDialog> dlg = f.openFromTheMenu();
        QVERIFY(dlg);
        enter(dlg->inHH, QStringLiteral("08"));
        dlg->chkAlm->setChecked(!f.settings.Alarm);
        // Read after the box was switched: changing the box alone must not reach the settings, and
        // releasing the instance must not carry it over either.
        const bool alarm = f.settings.Alarm;
        f.program.releaseOptionsInstance();
        // Checked without waiting, because the release destroys the window before it returns
        // instead of leaving that to the event loop.
        QVERIFY(dlg.isNull());
        QVERIFY(!f.program.optionsInstance());
        QCOMPARE(f.settings.TimerH, int16_t(2));
        QCOMPARE(f.settings.Alarm, alarm);
        // The program's own instance writes a real file, so here the absence of a write is seen
        // from the fixture's file record and not from the written vector.
        QVERIFY(f.files.replaced.isEmpty());
        f.ui.mnuOpt->trigger();
        QVERIFY(!isOptionsWindowShown());
    }

private:
    // Only the box under test is changed. The other four keep the valid values they were filled
    // with, so the entry alone decides whether Set passes.
    void checkOneBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, entry);
        QFETCH(bool, passes);
        QFETCH(int, after);
        Fixture f;
        // Copied before Set, since field() refers to the live setting.
        const int16_t before = f.field(box);
        QPointer<OptionsDialog> dlg = f.open();
        auto *edit = dlg->findChild<QLineEdit *>(box);
        enter(edit, entry);
        press(dlg->OkBtn);
        // After a passing Set the dialog is closed but not yet destroyed, so the box can still be
        // read as long as the event loop has not run again.
        QCOMPARE(mark(edit), passes ? White : Yellow);
        if (!passes) {
            QVERIFY(dlg->isVisible());
            QCOMPARE(f.field(box), before);
            QVERIFY(f.written.empty());
            return;
        }
        QVERIFY(!f.instance.window());
        QCOMPARE(f.field(box), after < 0 ? before : int16_t(after));
        QCOMPARE(f.written.size(), size_t(1));
        // The file receives the entry as typed, even where the setting was rounded or kept: "5.5"
        // is written although the hour became 6.
        QCOMPARE(Fixture::writtenText(f.written.front(), box), entry);
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "tst_optionsdialog.moc"
