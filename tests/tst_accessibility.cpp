// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is given of the main window and both dialogs, read through Qt's
// accessibility tree in process, offscreen: names, roles, values and states. (That the changes
// reach a screen reader, over AT-SPI, is read from outside the real window.)
#include "platform/syscolors.h"
#include "settings/optionsdialog.h"
#include "settings/optionsinstance.h"
#include "settings/timesetdialog.h"
#include "settings/timewindowholder.h"
#include "support/fakeecholink.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace
{
// The main window with a fake EchoLink attached, on a clock that moves only when told. Tests feed
// it events through the link's signals, mouse clicks and tick(), then read the outcome from Qt's
// accessibility interfaces. Nothing waits for real seconds, so 110 seconds of countdown pass at
// once.
struct Fixture : WindowFixture {
    FakeEchoLink link;
    TimeWindowHolder &timeWindow = program.timeWindow();

    Fixture()
    {
        settings.applyDefaults();
        // The defaults are in place before the engine loads its start values from the settings,
        // which gives the three minutes (00:03:00) that the countdown and bar tests reckon with.
        program.attach(&link);
        engine.loadStartValues();
        // Must come before options() is called, which reaches the dialog through this instance.
        program.createOptionsInstance();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // One second of program time. The clock moves first, so that the engine, when it ticks,
    // already reads the new time.
    void tick()
    {
        clock.advanceMs(1000);
        engine.tick();
    }
    OptionsDialog *options()
    {
        ui.mnuOpt->trigger();
        return program.optionsInstance()->window();
    }
    // Opens the dialog through its holder rather than a menu entry, then returns the window the
    // holder has made.
    TimeSetDialog *timeSet()
    {
        timeWindow.open();
        return timeWindow.window();
    }
};

// The interface belongs to Qt, which keeps it for the object's life, so callers must not delete
// it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// Every object of the tree under root, as "role name", depth first.
void collect(QAccessibleInterface *root, QStringList &out)
{
    // The role goes in as its number. countdownIsOneObjectNamedWithTheWholeTime builds its search
    // strings in the same form, so a change of format here must be made there too, or its search
    // would find nothing and pass.
    out << QStringLiteral("%1 %2").arg(int(root->role())).arg(root->text(QAccessible::Name));
    for (int i = 0; i < root->childCount(); ++i)
        collect(root->child(i), out);
}

enum class Where { Main, Options, TimeSet };
} // namespace
// Lets the type travel through test data columns and QFETCH. The macro specialises a template of
// the global namespace, so it has to stand outside the unnamed one above.
Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(QAccessible::Role)

class AccessibilityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsAreNamedAndHaveTheirRoles_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        // The object name serves as the row's tag and as the key for the lookup. It is not enough
        // by itself: chkDate, chkTime and chkLog exist in the main window as well as in the
        // options dialog, so where decides which is meant.
        const auto row = [](Where where, const char *object, QAccessible::Role role, const char *name) {
            QTest::addRow("%s", object)
                << where << QString::fromLatin1(object) << role << QString::fromUtf8(name);
        };
        row(Where::Main, "StartBtn", QAccessible::Button, "Start");
        row(Where::Main, "PauseBtn", QAccessible::Button, "Pause");
        row(Where::Main, "RstBtn", QAccessible::Button, "Reset");
        row(Where::Main, "Shape1", QAccessible::ProgressBar, "Time used");
        row(Where::Main, "monLED", QAccessible::Graphic, "idle");
        // A QPushButton by class, yet announced as a check box, which fits the checked state that
        // busyEveryWay reads from it.
        row(Where::Main, "chkBusy", QAccessible::CheckBox, "Busy");
        row(Where::Main, "lChat", QAccessible::EditableText, "Chat history");
        row(Where::Main, "sInput", QAccessible::EditableText, "Chat input");
        row(Where::Options, "frmOpt", QAccessible::Dialog, "Option Setting");
        row(Where::Options, "inHH", QAccessible::EditableText, "Timeout hours");
        row(Where::Options, "inMM", QAccessible::EditableText, "Timeout minutes");
        row(Where::Options, "inSS", QAccessible::EditableText, "Timeout seconds");
        row(Where::Options, "inFsize", QAccessible::EditableText, "FontSize");
        row(Where::Options, "inStby", QAccessible::EditableText, "Stanby (sec)");
        row(Where::Options, "chkTX", QAccessible::CheckBox, "Sync Transmit");
        row(Where::Options, "chkRX", QAccessible::CheckBox, "Sync Recive");
        row(Where::Options, "chkAlm", QAccessible::CheckBox, "Alarm");
        row(Where::Options, "chkDate", QAccessible::CheckBox, "Disp Date");
        row(Where::Options, "chkTime", QAccessible::CheckBox, "Disp Time");
        row(Where::Options, "chkLog", QAccessible::CheckBox, "Log File");
        row(Where::TimeSet, "frmTimeSet", QAccessible::Dialog, "SetTime");
        row(Where::TimeSet, "chkT00", QAccessible::CheckBox, "Timer01");
        row(Where::TimeSet, "chkT01", QAccessible::CheckBox, "Timer02");
        // The number in a box's name counts the times in order: 00 and 01 are start and end of
        // Timer01, 02 and 03 those of Timer02. So inM02 is the start minutes of Timer02. The four
        // rows touch each number once, and hours, minutes and seconds between them.
        row(Where::TimeSet, "inH00", QAccessible::EditableText, "Timer01 Start Time hours");
        row(Where::TimeSet, "inS01", QAccessible::EditableText, "Timer01 End Time seconds");
        row(Where::TimeSet, "inM02", QAccessible::EditableText, "Timer02 Start Time minutes");
        row(Where::TimeSet, "inS03", QAccessible::EditableText, "Timer02 End Time seconds");
    }
    void controlsAreNamedAndHaveTheirRoles()
    {
        QFETCH(Where, where);
        QFETCH(QString, object);
        Fixture f;
        // Only the chosen branch runs, so a dialog is opened just for the rows that need it. The
        // casts give the branches one common type.
        QWidget *root = where == Where::Main ? static_cast<QWidget *>(&f.window)
            : where == Where::Options        ? static_cast<QWidget *>(f.options())
                                             : static_cast<QWidget *>(f.timeSet());
        // findChild does not consider the object it is called on, so the rows for the dialogs
        // themselves, frmOpt and frmTimeSet, need the comparison with root.
        QWidget *control = root->objectName() == object ? root : root->findChild<QWidget *>(object);
        QVERIFY(control);
        QAccessibleInterface *iface = accessible(control);
        QTEST(iface->role(), "role");
        QTEST(iface->text(QAccessible::Name), "name");
    }

    // The time left is one object: its digits and colons are not read one by one.
    void countdownIsOneObjectNamedWithTheWholeTime()
    {
        Fixture f;
        f.tick();
        QWidget *countdown = f.ui.txtHH->parentWidget();
        QAccessibleInterface *iface = accessible(countdown);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("00:03:00"));
        QCOMPARE(iface->childCount(), 0);
        // Accessible rectangles are in screen coordinates, hence the mapping. The one object must
        // cover the place where the hour digits are drawn.
        QVERIFY(iface->rect().contains(f.ui.txtHH->mapToGlobal(f.ui.txtHH->rect().center())));
        QStringList tree;
        // Having no children is not enough: the digit labels could still turn up elsewhere, so the
        // whole window's tree is searched for them as static texts.
        collect(accessible(&f.window), tree);
        for (const QString &part : { QStringLiteral("00"), QStringLiteral("03"), QStringLiteral(":") })
            QVERIFY2(!tree.contains(QStringLiteral("%1 %2").arg(int(QAccessible::StaticText)).arg(part)),
                qPrintable(part));
    }

    // Each second the countdown's name says the new time and the status word.
    void countdownFollowsEachSecond()
    {
        Fixture f;
        f.settings.TimerS = 2;
        f.settings.TimerM = 0;
        // The fixture has already loaded three minutes into the engine; this replaces them with
        // the two seconds just set.
        f.engine.loadConfiguredTime();
        QWidget *countdown = f.ui.txtHH->parentWidget();
        f.tick();
        QTest::mouseClick(f.ui.StartBtn, Qt::LeftButton);
        // The first name is taken before any second has passed, so four ticks give five names.
        // Zero is reached at the second tick and still reads "On Air"; "Over !!" comes with the
        // third, and the fourth shows that the time stays at zero.
        QStringList names { nameOf(countdown) };
        for (int second = 0; second < 4; ++second) {
            f.tick();
            names << nameOf(countdown);
        }
        QCOMPARE(names,
            (QStringList { "00:00:02 On Air", "00:00:01 On Air", "00:00:00 On Air", "00:00:00 Over !!",
                "00:00:00 Over !!" }));
    }

    // The bar's value is the level painted, 0 to 90.
    void barValueIsTheLevel()
    {
        Fixture f;
        QAccessibleValueInterface *value = accessible(f.ui.Shape1)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 90);
        QCOMPARE(value->currentValue().toInt(), 90); // as designed, the bar starts out full
        // Brings the level from full to empty, so that the 55 read later can only come from the
        // seconds counted after it.
        QTest::mouseClick(f.ui.RstBtn, Qt::LeftButton);
        QCOMPARE(value->currentValue().toInt(), 0);
        Q_EMIT f.link.TX(true);
        // The level grows with the time used: after 110 of 180 seconds it is 90 * 110 / 180 = 55.
        for (int second = 0; second < 110; ++second)
            f.tick();
        QCOMPARE(value->currentValue().toInt(), 55); // 70 of 180 seconds left
    }

    void lampNamesItsState_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("state");
        QTest::newRow("transmit") << "TX"
                                  << "transmitting";
        QTest::newRow("receive") << "RX"
                                 << "receiving";
        // The end of a transmission starts the standby. One tick later the lamp still waits, while
        // the next row, with five ticks, sees it idle again.
        QTest::newRow("standby after a transmission") << "TX TX-end tick"
                                                      << "waiting";
        QTest::newRow("standby over") << "TX TX-end tick tick tick tick tick"
                                      << "idle";
    }
    void lampNamesItsState()
    {
        QFETCH(QString, events);
        Fixture f;
        // Each word is one step, played in order: "tick" passes a second, "TX" and "TX-end" emit
        // TX with true and false, and what remains is taken as the start of a reception.
        for (const QString &event : events.split(QLatin1Char(' '))) {
            if (event == QLatin1String("tick"))
                f.tick();
            else
                Q_EMIT event.startsWith(QLatin1String("TX"))
                    ? f.link.TX(!event.endsWith(QLatin1String("end")))
                    : f.link.RX(true);
        }
        QTEST(nameOf(f.ui.monLED), "state");
        // The description stays the same in each state, so the lamp can be told from other objects
        // while its name changes.
        QCOMPARE(accessible(f.ui.monLED)->text(QAccessible::Description), QStringLiteral("Status lamp"));
    }

    // A box turned yellow is described as invalid; once it passes, no longer.
    void wrongEntryIsDescribedInvalid_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("wrong");
        // Each wrong value is the first one past the range: minutes end at 59 and hours at 23.
        QTest::newRow("options, minutes 60") << Where::Options << "inMM"
                                             << "60";
        QTest::newRow("time window, hours 24") << Where::TimeSet << "inH02"
                                               << "24";
    }
    void wrongEntryIsDescribedInvalid()
    {
        QFETCH(Where, where);
        QFETCH(QString, box);
        QFETCH(QString, wrong);
        Fixture f;
        QWidget *dialog = where == Where::Options ? static_cast<QWidget *>(f.options()) : f.timeSet();
        auto *edit = dialog->findChild<QLineEdit *>(box);
        auto *set = dialog->findChild<QPushButton *>(where == Where::Options ? "OkBtn" : "btnSet");
        auto *other = dialog->findChild<QLineEdit *>(where == Where::Options ? "inSS" : "inS00");
        edit->setText(wrong);
        QTest::mouseClick(set, Qt::LeftButton);
        QCOMPARE(accessible(edit)->text(QAccessible::Description), QStringLiteral("invalid entry"));
        QCOMPARE(accessible(other)->text(QAccessible::Description), QString());
        // One box is put right and another spoiled before the same click, which shows that the
        // mark is taken off the first and set on the second in one check. 12 is valid both as
        // minutes and as hours, so it serves both rows.
        edit->setText(QStringLiteral("12"));
        other->setText(QStringLiteral("99"));
        QTest::mouseClick(set, Qt::LeftButton);
        QCOMPARE(accessible(edit)->text(QAccessible::Description), QString());
        QCOMPARE(accessible(other)->text(QAccessible::Description), QStringLiteral("invalid entry"));
    }

    // However Busy is thrown, EchoLink gets both flags and the pane its tint, as from a click;
    // the name stays "Busy" and the state says checked or not.
    void busyEveryWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("click") << "click";
        QTest::newRow("Space") << "Space";
        QTest::newRow("screen reader's toggle") << "toggle";
        QTest::newRow("screen reader's press") << "press";
    }
    void busyEveryWay()
    {
        QFETCH(QString, way);
        Fixture f;
        QAccessibleInterface *busy = accessible(f.ui.chkBusy);
        const auto throwIt = [&] {
            if (way == QLatin1String("click")) {
                QTest::mouseClick(f.ui.chkBusy, Qt::LeftButton);
            } else if (way == QLatin1String("Space")) {
                f.ui.chkBusy->setFocus();
                QTest::keyClick(f.ui.chkBusy, Qt::Key_Space);
            } else {
                // Both go through the action interface, as a screen reader would, without any
                // mouse or key event sent by the test.
                busy->actionInterface()->doAction(way == QLatin1String("toggle")
                        ? QAccessibleActionInterface::toggleAction()
                        : QAccessibleActionInterface::pressAction());
                // A press is an animated click, which comes a moment later.
                QTRY_VERIFY(!f.link.sent.isEmpty());
            }
        };
        // Reads the palette afresh at each call, so it can be compared after either throw.
        const auto paneTint = [&] { return f.ui.lChat->palette().color(QPalette::Base); };

        throwIt();
        QCOMPARE(f.link.sent, (QStringList { "A:1", "B:1" }));
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Busy"));
        QCOMPARE(paneTint(), systemColor(SystemColor::ScrollBar));
        QCOMPARE(busy->text(QAccessible::Name), QStringLiteral("Busy"));
        QVERIFY(busy->state().checked);

        // Has to be emptied before the second throw: the wait inside throwIt ends as soon as
        // anything has been sent, and old entries would end it before a press had taken effect.
        f.link.sent.clear();
        throwIt();
        QCOMPARE(f.link.sent, (QStringList { "A:0", "B:0" }));
        // The visible caption changes to "Free", but the accessible name must not follow it: a
        // reader would otherwise hear a changed name as well as a changed state.
        QCOMPARE(f.ui.chkBusy->text(), QStringLiteral("Free"));
        QCOMPARE(paneTint(), systemColor(SystemColor::Window));
        QCOMPARE(busy->text(QAccessible::Name), QStringLiteral("Busy"));
        QVERIFY(!busy->state().checked);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The include
// below it brings in the meta-object code, needed because the class is declared in a source file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
