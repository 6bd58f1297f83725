// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "platform/tone.h"
#include "settings/optionsinstance.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timesetdialog.h"
#include "settings/timewindowholder.h"
#include "shell/mainwindow.h"
#include "shell/program.h"
#include "shell/programinfo.h"
#include "shell/startup.h"
#include "support/windowfixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{
// Each value stands for a state that outcomes() sets up in the fake folders. Untestable differs
// from Missing: the folder's existence cannot be determined, and start-up must then go on as if it
// were there, without asking the manual-mode question.
enum class EchoFolder { Present, Missing, Untestable };
enum class LogsFolder { Ready, CannotCreate, Untestable };

// Builds on WindowFixture's program and fakes, and leaves them so that a plain startup.run() ends
// as Normal; a test then changes only the condition it is about, before calling run(). The members
// initialise in declaration order, so the spy has to stay below the startup reference it listens
// to.
struct Fixture : WindowFixture {
    TimeWindowHolder &timeWindow = program.timeWindow();
    Startup &startup = program.startup();
    QSignalSpy ended { &startup, &Startup::programEnded };

    Fixture()
    {
        // The two things an undisturbed start needs: a folder that is found, and a readable
        // kvt.ini whose KVTDir is the folder the test runs in.
        folders.existing.insert(Startup::EchoLinkDir);
        Ini::write(iniPath(), Ini::bytes(Ini::goodLines(kvtDir)));
    }
    // No separator is added, so kvtDir must already end in a slash; the same holds for logs().
    QString iniPath() const { return kvtDir + QStringLiteral("kvt.ini"); }
    QString logs() const { return kvtDir + QStringLiteral("Logs"); }
    // Flattens the recorded messages to "title: text" in the order shown, so one list comparison
    // checks wording, order and count together. Yes/No boxes get a suffix, which keeps a question
    // from passing as a plain notice.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &m : messages.shown)
            out << m.title + QStringLiteral(": ") + m.text
                    + (m.buttons == MessageBox::Buttons::YesNo ? QStringLiteral(" [Yes No]") : QString());
        return out;
    }
    // Lines 7 to 9 of the saved file.
    QByteArray savedStamps() const
    {
        // The file ends its lines with CR LF. Splitting on LF leaves the CR on each piece, which
        // is why the expected stamps contain \r but no \n. With fewer than nine pieces the result
        // is empty, so a short file fails the comparison instead of being indexed past its end.
        const QList<QByteArray> lines = Ini::read(iniPath()).split('\n');
        return lines.size() < 9 ? QByteArray() : lines[6] + lines[7] + lines[8];
    }
};

// The texts here are compared character for character with what shown() returns, so their spelling
// has to match the program's messages exactly, oddities included.
const QString Question = QStringLiteral("Kovanti: Manual mode ? [Yes No]");
const QString Check = QStringLiteral("Kovanti: Please! Chek kvt.ini [KVTDir] session");
const QString Launch = QStringLiteral("missing!!: Launch EchoLink Faild!!");
const QString Running = QStringLiteral("Kovanti: already Running EchoLink Program");
const QString NoLock = QStringLiteral("Kovanti: Instance Lock Faild!!\n/run/user/1000");
// The toggles as the fixture's kvt.ini holds them: date on, time off, log on. A saved file that
// still has these values shows that no toggle was changed on the way.
const QByteArray FileStamps = "DispDate=1\rDispTime=0\rLogFile=1\r";
} // namespace

// Lets QTest carry these enums through its data table, where addColumn() and QFETCH pass values by
// meta-type. The macro has to stand at global scope, hence its place after the namespace closes.
Q_DECLARE_METATYPE(EchoFolder)
Q_DECLARE_METATYPE(LogsFolder)
Q_DECLARE_METATYPE(LockTest)
Q_DECLARE_METATYPE(Startup::Outcome)

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this once before the first test function, so the substitutions are in place
    // before a fixture builds its window.
    void initTestCase() { Fonts::registerSubstitutions(); }

    // The first five columns are the conditions, the last four what must follow. Read together,
    // the rows fix the order of decisions in run(): the folder test, then the question, then the
    // instance lock, then the EchoLink object, then the daily-log folder. A later step must not
    // happen once an earlier one has ended the start.
    void outcomes_data()
    {
        QTest::addColumn<EchoFolder>("echoFolder");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<LockTest>("lockTest");
        QTest::addColumn<bool>("echoFails");
        QTest::addColumn<LogsFolder>("logsFolder");
        QTest::addColumn<Startup::Outcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("lockAsked");
        QTest::addColumn<bool>("echoCreated");

        using O = Startup::Outcome;
        QTest::newRow("folder present: normal mode")
            << EchoFolder::Present << false << LockTest::Held << false << LogsFolder::Ready << O::Normal
            << QStringList() << true << true;
        // Yes leads straight to manual mode: the lock is not asked for and no EchoLink object is
        // made.
        QTest::newRow("folder missing, Yes: manual mode")
            << EchoFolder::Missing << true << LockTest::Held << false << LogsFolder::Ready << O::Manual
            << QStringList { Question } << false << false;
        QTest::newRow("manual mode is never refused")
            << EchoFolder::Missing << true << LockTest::OtherRunning << false << LogsFolder::Ready
            << O::Manual << QStringList { Question } << false << false;
        QTest::newRow("folder missing, No, EchoLink elsewhere: normal mode")
            << EchoFolder::Missing << false << LockTest::Held << false << LogsFolder::Ready << O::Normal
            << QStringList { Question } << true << true;
        // The same failure to make the object ends differently by the route taken. After the
        // question was answered No it gives Check and Stopped; with the folder present, as in the
        // next row, it gives Launch and Abandoned.
        QTest::newRow("folder missing, No, no EchoLink: stopped without Launch message")
            << EchoFolder::Missing << false << LockTest::Held << true << LogsFolder::Ready << O::Stopped
            << QStringList { Question, Check } << true << false;
        QTest::newRow("folder present, no EchoLink: abandoned")
            << EchoFolder::Present << false << LockTest::Held << true << LogsFolder::Ready << O::Abandoned
            << QStringList { Launch } << true << false;
        QTest::newRow("folder test that cannot be made counts as present")
            << EchoFolder::Untestable << false << LockTest::Held << false << LogsFolder::Ready << O::Normal
            << QStringList() << true << true;
        // echoCreated is false here although the factory would succeed, so the lock must be
        // settled before the object is made.
        QTest::newRow("second instance: refused")
            << EchoFolder::Present << false << LockTest::OtherRunning << false << LogsFolder::Ready
            << O::Refused << QStringList { Running } << true << false;
        QTest::newRow("no instance lock: refused, naming its folder")
            << EchoFolder::Present << false << LockTest::Unavailable << false << LogsFolder::Ready
            << O::Refused << QStringList { NoLock } << true << false;
        QTest::newRow("manual mode needs no instance lock")
            << EchoFolder::Missing << true << LockTest::Unavailable << false << LogsFolder::Ready << O::Manual
            << QStringList { Question } << false << false;
        // The object already exists when the log folder fails, so echoCreated is true and start-up
        // has to release it again on the way out.
        QTest::newRow("daily-log folder cannot be made: stopped")
            << EchoFolder::Present << false << LockTest::Held << false << LogsFolder::CannotCreate
            << O::Stopped << QStringList { Check } << true << true;
        QTest::newRow("no folder test at all: present, then stopped")
            << EchoFolder::Untestable << false << LockTest::Held << false << LogsFolder::Untestable
            << O::Stopped << QStringList { Check } << true << true;
    }
    void outcomes()
    {
        QFETCH(EchoFolder, echoFolder);
        QFETCH(bool, answerYes);
        QFETCH(LockTest, lockTest);
        QFETCH(bool, echoFails);
        QFETCH(LogsFolder, logsFolder);
        QFETCH(Startup::Outcome, outcome);
        QFETCH(QStringList, messages);
        QFETCH(bool, lockAsked);
        QFETCH(bool, echoCreated);

        Fixture f;
        // The fixture starts with the folder present, so both other states remove it first;
        // Untestable then also marks it as one that cannot be examined.
        if (echoFolder != EchoFolder::Present)
            f.folders.existing.erase(Startup::EchoLinkDir);
        if (echoFolder == EchoFolder::Untestable)
            f.folders.untestable.insert(Startup::EchoLinkDir);
        // An answer is supplied for every row, but only the rows that list Question among their
        // messages put that question.
        f.messages.answers = { answerYes ? MessageBox::Answer::Yes : MessageBox::Answer::No };
        f.lock.answer = lockTest;
        f.factory.fails = echoFails;
        f.folders.creationFails = logsFolder == LogsFolder::CannotCreate;
        if (logsFolder == LogsFolder::Untestable)
            f.folders.untestable.insert(f.logs());

        QCOMPARE(f.startup.run(), outcome);
        QCOMPARE(f.shown(), messages);
        QCOMPARE(f.lock.asked, lockAsked);
        QCOMPARE(f.lock.markedManual, outcome == Startup::Outcome::Manual);
        // This asks whether an object was ever made, not whether it is still held. In the
        // log-folder rows it is true although startup.echo() is null by then.
        QCOMPARE(f.factory.last != nullptr, echoCreated);
        QCOMPARE(f.settings.KVTDir, f.kvtDir);

        const MonitorState &state = f.engine.state();
        // Abandoned belongs to neither group: nothing ticks, yet programEnded is not emitted and
        // the window stays until the user leaves. Refused and Stopped end the program within run()
        // itself.
        const bool ran = outcome == Startup::Outcome::Normal || outcome == Startup::Outcome::Manual;
        const bool ends = outcome == Startup::Outcome::Refused || outcome == Startup::Outcome::Stopped;
        QCOMPARE(f.ended.count(), ends ? 1 : 0);
        QCOMPARE(f.program.tickTimer().isActive(), ran);
        QCOMPARE(f.program.optionsInstance() != nullptr, ran);
        QCOMPARE(f.window.windowTitle(), ran ? ProgramInfo::captionBase() : QStringLiteral("Kovanti"));
        // The file's time is 2 minutes 30 seconds, so 2 * 60 + 30 = 150. The total stays 0 when
        // start-up does not get as far as setting the window.
        QCOMPARE(state.TotalSeconds, ran ? 150 : 0);
        // Only a normal start makes the daily-log folder; manual mode runs without creating it.
        QCOMPARE(f.folders.created.count(f.logs()) == 1, outcome == Startup::Outcome::Normal);
        QCOMPARE(state.ManualMode, outcome == Startup::Outcome::Manual);
        // EchoLink's object is held only while the program runs on it.
        QCOMPARE(f.startup.echo() != nullptr, echoCreated && !ends);
        if (ends) {
            // Nothing set the toggles, so the record's stamps are saved.
            QCOMPARE(f.savedStamps(), FileStamps);
            // Refused replaces the file once on its way out, Stopped twice.
            QCOMPARE(f.files.replaced.size(), outcome == Startup::Outcome::Refused ? 1 : 2);
        }
    }

    // Where the system itself shows EchoLink, its missing folder does not ask "Manual mode ?".
    void echoLinkTheSystemShowsCountsAsItsFolder_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<Startup::Outcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("shown: normal mode") << true << Startup::Outcome::Normal << QStringList();
        QTest::newRow("not shown: the question")
            << false << Startup::Outcome::Manual << QStringList { Question };
    }
    void echoLinkTheSystemShowsCountsAsItsFolder()
    {
        QFETCH(bool, available);
        QFETCH(Startup::Outcome, outcome);
        QFETCH(QStringList, messages);
        Fixture f;
        f.folders.existing.erase(Startup::EchoLinkDir);
        f.messages.answers = { MessageBox::Answer::Yes };
        // The folder is missing in both rows, so this flag alone decides whether the question
        // appears. The Yes supplied above turns the question into Manual, which makes the two
        // paths easy to tell apart.
        f.factory.available = available;
        QCOMPARE(f.startup.run(), outcome);
        QCOMPARE(f.shown(), messages);
    }

    // The object works without its events: it is kept, the window runs, and the operator is
    // told why TX and RX are not followed, once, from the event loop.
    void unsubscribedEventsAreToldOnce()
    {
        Fixture f;
        f.factory.subscribes = false;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        QVERIFY(f.startup.echo());
        // The list must still be empty when run() returns. A message shown directly from within
        // run() would fail here, before the loop has had its turn.
        QCOMPARE(f.shown(), QStringList());
        QCoreApplication::processEvents();
        QCOMPARE(f.shown(), QStringList { QStringLiteral("Kovanti: EchoLink TX/RX Sync Faild!!") });
    }

    // The signal is sent twice and must give a single message. Losing the link does not end the
    // program either: the tick timer goes on and programEnded stays silent.
    void lostEchoLinkIsToldOnce()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        Q_EMIT f.factory.last->lost();
        Q_EMIT f.factory.last->lost();
        QCoreApplication::processEvents();
        QCOMPARE(f.shown(), QStringList { QStringLiteral("Kovanti: EchoLink Connection Lost!!") });
        QVERIFY(f.program.tickTimer().isActive());
        QCOMPARE(f.ended.count(), 0);
    }

    void commonTailSetsTheWindow()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        QCOMPARE(ProgramInfo::captionBase(), QStringLiteral("KVT Ver.0.1.8 "));
        const MonitorState &state = f.engine.state();
        // The 150 seconds split into 0 hours, 2 minutes and 30 seconds. The casts give QCOMPARE
        // two values of the same type, which it requires.
        QCOMPARE(int(state.RemainH), 0);
        QCOMPARE(int(state.RemainM), 2);
        QCOMPARE(int(state.RemainS), 30);
        QVERIFY(!state.Running);
        QVERIFY(!state.StandbyOn);
        // The check boxes follow the file's 1, 0, 1 for date, time and log.
        QVERIFY(f.ui.chkDate->isChecked());
        QVERIFY(!f.ui.chkTime->isChecked());
        QVERIFY(f.ui.chkLog->isChecked());
        QCOMPARE(f.ui.lChat->font().pointSize(), 12);
        QCOMPARE(f.program.tickTimer().interval(), 500);
        QVERIFY(f.program.optionsInstance());
        QCOMPARE(f.window.outerTwips(), QRect(210, 150, 6000, 8010));
        // The file's toggles of the daily windows are kept as values: no dialog is made for them.
        QVERIFY(f.program.timeWindowState().exists());
        QCOMPARE(f.program.timeWindowState().contents().chkT00, int(ToggleOn));
        QVERIFY(!f.window.findChild<TimeSetDialog *>());
    }

    // The program's own wiring: Timer(&T) opens the time-window dialog, and its Set saves kvt.ini.
    void timeWindowOpensFromTheMenuAndSetSaves()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        f.window.show();
        f.ui.mnuTSet->trigger();
        // The dialog is made on demand, so the window has to be fetched after the menu action, not
        // before.
        TimeSetDialog *dialog = f.timeWindow.window();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->btnSet->click();
        // One replacement is the full count, so a normal start must not write the file by itself.
        QCOMPARE(f.files.replaced.size(), 1);
    }

    void manualModeIsCompact()
    {
        Fixture f;
        f.folders.existing.clear();
        f.messages.answers = { MessageBox::Answer::Yes };
        QCOMPARE(f.startup.run(), Startup::Outcome::Manual);
        // A child widget reports isVisible() as false while its window is hidden, so without this
        // call the StartBtn check would fail and the two negative checks would prove nothing.
        f.window.show();
        // A normal start gives the same window a height of 8010.
        QCOMPARE(f.window.outerTwips().height(), 1800);
        QVERIFY(!f.ui.lChat->isVisible());
        QVERIFY(!f.ui.chkBusy->isVisible());
        QVERIFY(f.ui.StartBtn->isVisible());
    }

    // A manual copy opens beside those already open, each place a caption's height down and right,
    // from where kvt.ini puts the window.
    void manualCopiesOpenAtTheirPlaces_data()
    {
        // Each place adds 450 twips to both coordinates of the file's position: place 1 gives 210
        // + 450 = 660 and 150 + 450 = 600, place 2 gives 1110 and 1050. The size does not change
        // with the place.
        QTest::addColumn<int>("place");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("the first") << 0 << QPoint(210, 150);
        QTest::newRow("a second") << 1 << QPoint(660, 600);
        QTest::newRow("a third") << 2 << QPoint(1110, 1050);
    }
    void manualCopiesOpenAtTheirPlaces()
    {
        QFETCH(int, place);
        QFETCH(QPoint, topLeft);
        Fixture f;
        f.folders.existing.clear();
        f.messages.answers = { MessageBox::Answer::Yes };
        f.lock.place = place;
        QCOMPARE(f.startup.run(), Startup::Outcome::Manual);
        QCOMPARE(f.window.outerTwips(), QRect(topLeft, QSize(6000, 1800)));
    }

    // Without a kvt.ini the start still ends as Normal, after one message that consists of the
    // file's path. The defaults differ visibly from the fixture's file: 3 minutes give 180 seconds
    // instead of 150, and the time toggle is on instead of off.
    void failedReadRunsOnInMemoryDefaults()
    {
        Fixture f;
        QFile::remove(f.iniPath());
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        QCOMPARE(f.shown(), QStringList { QStringLiteral("Kovanti: ") + f.iniPath() });
        QCOMPARE(int(f.settings.TimerM), 3);
        QCOMPARE(f.settings.Alarm, false);
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("00:00:00"));
        QCOMPARE(f.engine.state().TotalSeconds, 180);
        QVERIFY(f.ui.chkTime->isChecked());
    }

    void mnuExitSavesTwiceAndEnds()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        f.window.show();
        // Switches the time toggle from the file's 0 to 1, so the saved stamps can show whether
        // the window's state or the values read at start were written.
        QTest::mouseClick(f.ui.chkTime, Qt::LeftButton);
        f.ui.mnuExit->trigger();
        // Leaving by the menu replaces the file twice, while closing the window does so once;
        // programEnded still comes a single time.
        QCOMPARE(f.files.replaced.size(), 2);
        QCOMPARE(f.ended.count(), 1);
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.startup.echo());
        QVERIFY(!f.program.optionsInstance());
        // The toggles were set by start-up, so they are what is saved.
        QCOMPARE(f.savedStamps(), QByteArray("DispDate=1\rDispTime=1\rLogFile=1\r"));
    }

    void echoLinkClosingEndsTheProgram()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        f.window.show();
        // A QPointer turns null when its object is destroyed, which lets the last check see the
        // deletion. A raw pointer would be left dangling.
        QPointer<FakeEchoLink> link = f.factory.last;
        // The object is the sender of this signal, so it must outlive the emission; start-up may
        // drop it at once but has to leave its destruction for later.
        Q_EMIT link->Closing();
        QCOMPARE(f.files.replaced.size(), 2);
        QCOMPARE(f.ended.count(), 1);
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.startup.echo());
        // Released: its events no longer arrive, and it goes once control is back in the loop.
        Q_EMIT link->TX(true);
        QVERIFY(!f.engine.state().TxOn);
        // Deferred deletes are not carried out by a plain processEvents() outside a running event
        // loop, so they are delivered here by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!link);
    }

    // The window's own close leads to the same end as the menu, with the object released and
    // programEnded sent once, but with one save instead of two.
    void closingTheWindowSavesOnce()
    {
        Fixture f;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        f.window.show();
        f.window.close();
        QCOMPARE(f.files.replaced.size(), 1);
        QCOMPARE(f.ended.count(), 1);
        QVERIFY(!f.startup.echo());
    }

    // An abandoned start leaves a usable window without a running clock, and the exit menu must
    // still save and end the program. Since start-up gave up before setting the toggles, the
    // stamps saved are those of the file.
    void abandonedStartUpStillEndsThroughTearDown()
    {
        Fixture f;
        f.factory.fails = true;
        QCOMPARE(f.startup.run(), Startup::Outcome::Abandoned);
        f.window.show();
        QVERIFY(!f.program.tickTimer().isActive());
        f.ui.mnuOpt->trigger(); // nothing: mfrmT is empty
        QVERIFY(!f.program.optionsInstance());
        f.ui.mnuExit->trigger();
        QCOMPARE(f.ended.count(), 1);
        QCOMPARE(f.savedStamps(), FileStamps);
    }

    // Calls the folder step alone, without run(). KVTDir must end in exactly one slash because
    // file names are appended to it directly: a program folder of "/" must not become "//", and
    // "/usr/bin/" must not gain a second slash.
    void programFolderInTheRootGetsOneSlash()
    {
        Fixture f;
        f.folders.program = QStringLiteral("/");
        f.startup.setProgramFolder();
        QCOMPARE(f.settings.KVTDir, QStringLiteral("/"));
        f.folders.program = QStringLiteral("/usr/bin/");
        f.startup.setProgramFolder();
        QCOMPARE(f.settings.KVTDir, QStringLiteral("/usr/bin/"));
    }

    void existingLogsFolderIsKept()
    {
        Fixture f;
        f.folders.existing.insert(f.logs());
        // Makes an attempt to create the folder visible: it would fail and end the start as
        // Stopped, so Normal shows that the existing folder was found and left as it is.
        f.folders.creationFails = true;
        QCOMPARE(f.startup.run(), Startup::Outcome::Normal);
        QVERIFY(f.folders.created.empty());
    }
};

// Supplies main() with the application object that widgets need before a window can be built. The
// moc include below is needed because a Q_OBJECT class is defined in this source rather than in a
// header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
