// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/scheduleflags.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/settingstable.h"
#include "settings/timewindowstate.h"
#include "support/fakefolders.h"
#include "support/scriptedmessagebox.h"
#include "support/settingsfixture.h"
#include "support/withoutoverride.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
const QString WrongData = QStringLiteral("kvt.ini File wrong Data Create Default kvt.ini File");

// The main window's placement as the program keeps it beside the settings file.
struct WindowValues {
    // These numbers differ from the good file's 210, 150, 6000, 8010 and from the corrected
    // values, so a comparison shows whether the placement was really taken over.
    WindowPlacement placement { 300, 400, 7000, 9000 };
    // Set when a load delivers a placement, which lets a test tell "not placed" from "placed with
    // the old numbers".
    bool placed = false;
};

// The settings file with what the program keeps beside it as plain values: the main window's
// placement and toggles, and the time-window dialog's window.
struct Fixture {
    // Declared first because kvtDir and files are built from it. It is also destroyed last, and
    // that removes the folder with everything the test wrote.
    QTemporaryDir dir;
    // The closing slash is part of the value: file paths are made by appending the name directly.
    QString kvtDir = dir.path() + QLatin1Char('/');
    Settings settings;
    ScheduleFlags schedule;
    FakeFolders folders;
    RecordingLineFiles files { kvtDir };
    ScriptedMessageBox messages;
    WindowValues window;
    // Empty until start-up has set the main window's toggles, which are then saved.
    std::optional<ChatToggles> toggles;
    // The callback reads settings and schedule when it is called, not when the fixture is built.
    // Flags that a test sets later therefore count when the dialog's contents are made anew.
    TimeWindowState timeWindow { [this] { return filledTimeWindow(settings, schedule, QPoint(0, 0)); } };
    // Declared last, since it works on the four objects passed here: they have to be built before
    // it and outlive it.
    SettingsFile file { settings, folders, files, messages };

    Fixture() { settings.KVTDir = kvtDir; }
    QString iniPath() const { return kvtDir + QStringLiteral("kvt.ini"); }
    void writeIni(const QStringList &lines) { Ini::write(iniPath(), Ini::bytes(lines)); }
    QByteArray ini() const { return Ini::read(iniPath()); }
    // Gives the texts of the boxes in the order shown. A box with another title or other buttons
    // adds an extra entry, so a test that compares the list checks those too without asking for
    // them.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto &m : messages.shown) {
            texts << m.text;
            if (m.title != QLatin1String("Kovanti") || m.buttons != MessageBox::Buttons::Ok)
                texts << QStringLiteral("(not an OK box titled Kovanti)");
        }
        return texts;
    }
    LoadedSettings loadWithLine(int line, const QString &text)
    {
        QStringList lines = Ini::goodLines(kvtDir);
        lines[line - 1] = text;
        writeIni(lines);
        return load();
    }
    // Start-up's reading, and where the program puts what was read beside the record.
    LoadedSettings load() { return loadWith(file); }
    // Takes the SettingsFile as a parameter so that a test can load through one with other file
    // access and still fill this fixture's window and toggles.
    LoadedSettings loadWith(SettingsFile &settingsFile)
    {
        const LoadedSettings loaded = settingsFile.loadSettings();
        // Runs after a failed load too. When reading stopped before the toggles there is nothing
        // to take, and the time window stays without contents.
        timeWindow.takeFileToggles(loaded.chkT00, loaded.chkT01);
        // A wrong value still delivers a placement; reading that broke off does not.
        if (loaded.placement) {
            window.placement = *loaded.placement;
            window.placed = true;
        }
        return loaded;
    }
    SettingsFileRest rest()
    {
        // Asking for the contents creates them from the schedule flags when there are none, so a
        // save works before any load and after the dialog was closed.
        return { window.placement, timeWindow.contents().chkT00, timeWindow.contents().chkT01 };
    }
    void save() { saveWith(file); }
    void saveWith(SettingsFile &settingsFile)
    {
        // Until a test sets toggles, the three display flags are taken from the settings record
        // itself.
        settingsFile.saveSettings(toggles.value_or(SettingsTable::togglesOf(settings)), rest());
    }
    void write(const SettingsFileValues &values) { file.writeSettingsFile(values, rest()); }
};

// The disk filling up half-way through the new content.
class FullDiskLineFiles : public RecordingLineFiles
{
public:
    using RecordingLineFiles::RecordingLineFiles;

protected:
    bool writeBytes(QIODevice &file, const QByteArray &bytes) override
    {
        // Half of the bytes really reach the file before the failure is reported, so a test can
        // see whether partial content ever gets into kvt.ini.
        file.write(bytes.first(bytes.size() / 2));
        return false;
    }
};

// Another save of the same file, made while this one writes its new content.
class SaveDuringSave : public DiskLineFiles
{
public:
    SaveDuringSave(QString path, QStringList lines)
        : m_path(std::move(path))
        , m_lines(std::move(lines))
    {
    }
    bool innerSaved = false;

protected:
    bool writeBytes(QIODevice &file, const QByteArray &bytes) override
    {
        // Lets the inner save run once, at the first write. The inner save goes through a plain
        // DiskLineFiles of its own, so it does not come back into this override.
        if (!m_inside) {
            m_inside = true;
            // Runs to its end before the outer write has put down a byte, so the outer save is the
            // last to replace the file.
            innerSaved = DiskLineFiles().replaceLines(m_path, m_lines, false);
        }
        return DiskLineFiles::writeBytes(file, bytes);
    }

private:
    QString m_path;
    QStringList m_lines;
    bool m_inside = false;
};

// Given back to a folder that a test made read-only, since the temporary folder can be emptied
// only while its owner may write into it.
constexpr QFile::Permissions AllOwner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The three ends of a load: accepted, read to the end but with a value out of bounds, or broken
// off because a line could not be taken apart.
enum class Outcome { Pass, WrongData, Recovery };
} // namespace

// Makes the enum a metatype, so that a test data column can carry it and QFETCH can take it out.
Q_DECLARE_METATYPE(Outcome)

class TestSettingsFile : public QObject
{
    Q_OBJECT

    static Outcome outcomeOf(const Fixture &f, const LoadedSettings &loaded)
    {
        const QStringList shown = f.shownTexts();
        // A wrong value shows two boxes, first the complaint and then the path of the default
        // file. Broken-off reading shows the path alone, and that is how the two are told apart.
        const QStringList wrongData { WrongData, f.iniPath() };
        const QStringList recovery { f.iniPath() };
        if (loaded.success && shown.isEmpty())
            return Outcome::Pass;
        if (!loaded.success && shown == wrongData)
            return Outcome::WrongData;
        if (!loaded.success && shown == recovery)
            return Outcome::Recovery;
        qWarning() << "unexpected messages" << shown << "success" << loaded.success;
        // Matches none of the three outcomes, so the caller's comparison fails, and the warning
        // above tells which boxes were shown.
        return Outcome(-1);
    }

private Q_SLOTS:
    void goodFileReadsEveryField()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir));
        const LoadedSettings loaded = f.load();
        QVERIFY(loaded.success);
        QVERIFY(f.messages.shown.empty());
        // The numbers are still the doubles read from the file; rounding comes later, in
        // applyLoadedSettings.
        QCOMPARE(loaded.number(&Settings::TimerH), 0.0);
        QCOMPARE(loaded.number(&Settings::TimerM), 2.0);
        QCOMPARE(loaded.number(&Settings::TimerS), 30.0);
        QCOMPARE(loaded.number(&Settings::FontSize), 12.0);
        QCOMPARE(loaded.number(&Settings::Stanby), 7.0);
        QCOMPARE(loaded.flag(&Settings::SyncTx), true);
        QCOMPARE(loaded.flag(&Settings::SyncRx), false);
        QCOMPARE(loaded.flag(&Settings::Alarm), true);
        QCOMPARE(loaded.flag(&Settings::DispDate), true);
        QCOMPARE(loaded.flag(&Settings::DispTime), false);
        QCOMPARE(loaded.flag(&Settings::LogFile), true);
        QCOMPARE(f.window.placement, (WindowPlacement { 210, 150, 6000, 8010 }));
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("08:00:00"));
        QCOMPARE(f.settings.Timer01End, QStringLiteral("17:00:00"));
        QCOMPARE(f.settings.Timer02Start, QStringLiteral("12:00:00"));
        QCOMPARE(f.settings.Timer02End, QStringLiteral("13:00:00"));
        QCOMPARE(f.timeWindow.contents().chkT00, 1);
        QCOMPARE(f.timeWindow.contents().chkT01, 0);
        QCOMPARE(f.schedule.ScheduleOn01, int16_t(0)); // read, but no window is armed
        QCOMPARE(f.files.replaced, QStringList()); // nothing written
    }

    // Each row changes one line of a good file, so the outcome belongs to that line alone. Wrong
    // values and broken-off reading are kept apart, because a placement is delivered in the first
    // case and not in the second.
    void lineCases_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Outcome>("outcome");
        // What follows the leading 1 is ignored. An empty flag or a 2 counts as a wrong value and
        // does not break off the reading.
        QTest::newRow("SyncRx 1 and more reads as true") << 5 << "SyncRx=1yes" << Outcome::Pass;
        QTest::newRow("SyncRx empty") << 5 << "SyncRx=" << Outcome::WrongData;
        QTest::newRow("SyncRx 2") << 5 << "SyncRx=2" << Outcome::WrongData;
        // Without an equals sign the whole line is taken as the value. The Timer line differs:
        // there a missing sign breaks off the reading.
        QTest::newRow("flag line without = takes its first character") << 4 << "1" << Outcome::Pass;
        QTest::newRow("FontSize 72") << 2 << "FontSize=72" << Outcome::Pass;
        // The bound is checked before rounding: 72.5 is refused, though rounding halves to the
        // even number would bring it to 72. In the same way 5.99 does not pass as 6.
        QTest::newRow("FontSize 72.5") << 2 << "FontSize=72.5" << Outcome::WrongData;
        QTest::newRow("FontSize 6") << 2 << "FontSize=6" << Outcome::Pass;
        QTest::newRow("FontSize 5.99") << 2 << "FontSize=5.99" << Outcome::WrongData;
        QTest::newRow("FontSize 9.5") << 2 << "FontSize=9.5" << Outcome::Pass;
        // The leading number counts and the letters after it are dropped, which gives 12.
        QTest::newRow("FontSize 12pt") << 2 << "FontSize=12pt" << Outcome::Pass;
        // The empty text gives 0, which lies below the smallest size of 6.
        QTest::newRow("FontSize empty reads 0") << 2 << "FontSize=" << Outcome::WrongData;
        QTest::newRow("FontSize 1e999") << 2 << "FontSize=1e999" << Outcome::WrongData;
        QTest::newRow("Stanby 59") << 3 << "Stanby=59" << Outcome::Pass;
        QTest::newRow("Stanby 60") << 3 << "Stanby=60" << Outcome::WrongData;
        QTest::newRow("Stanby -1") << 3 << "Stanby=-1" << Outcome::WrongData;
        // Hours may go up to 99, while minutes and seconds stop at 59, as the next two rows show.
        QTest::newRow("Timer 99:59:59") << 1 << "Timer=99:59:59" << Outcome::Pass;
        QTest::newRow("Timer 00:60:00") << 1 << "Timer=00:60:00" << Outcome::WrongData;
        QTest::newRow("Timer 00:00:60") << 1 << "Timer=00:00:60" << Outcome::WrongData;
        // The first two characters are the hours, so "-1" is read as a negative number and
        // refused.
        QTest::newRow("Timer -1:00:00") << 1 << "Timer=-1:00:00" << Outcome::WrongData;
        QTest::newRow("Timer empty") << 1 << "Timer=" << Outcome::Pass;
        QTest::newRow("Timer without =") << 1 << "Timer00:03:00" << Outcome::Recovery;
        // Blanks around the numbers do no harm. -500 for the first two numbers, 5640 and 3000 are
        // the lowest values that pass.
        QTest::newRow("Position -500, -500, 5640, 3000")
            << 10 << "Position=-500,-500, 5640, 3000" << Outcome::Pass;
        QTest::newRow("Position -600, 100, 5000, 2000")
            << 10 << "Position=-600, 100, 5000, 2000" << Outcome::WrongData;
        // The line must have exactly three commas; with two or four the reading breaks off before
        // any number is judged.
        QTest::newRow("Position with two commas") << 10 << "Position= 100, 100, 5640" << Outcome::Recovery;
        QTest::newRow("Position with four commas")
            << 10 << "Position= 100, 100, 5640, 8460, 1" << Outcome::Recovery;
        QTest::newRow("Position part not a number")
            << 10 << "Position= 100, x, 5640, 8460" << Outcome::Recovery;
        QTest::newRow("Position part empty") << 10 << "Position= 100,, 5640, 8460" << Outcome::Recovery;
        // One more than 2147483647, the largest signed 32-bit number.
        QTest::newRow("Position beyond 32 bits")
            << 10 << "Position= 100, 100, 5640, 2147483648" << Outcome::Recovery;
        // The value is 19 characters long: two times of 8, two commas and the toggle digit.
        QTest::newRow("Timer01 08:00:00,17:00:00,1") << 12 << "Timer01=08:00:00,17:00:00,1" << Outcome::Pass;
        // The hour has lost its zero, which leaves 18 characters. The last character is still a
        // good toggle, so this is a wrong value and the reading goes on.
        QTest::newRow("Timer01 of 18 characters") << 12 << "Timer01=8:00:00,17:00:00,1" << Outcome::WrongData;
        // The last character has to be 0, 1 or 2. Anything else breaks off the reading, even when
        // the length is right.
        QTest::newRow("Timer01 ending in a letter")
            << 12 << "Timer01=08:00:00,17:00:00,x" << Outcome::Recovery;
        QTest::newRow("Timer01 ending in 3") << 12 << "Timer01=08:00:00,17:00:00,3" << Outcome::Recovery;
        QTest::newRow("Timer01 ending in 2 (dimmed)") << 12 << "Timer01=08:00:00,17:00:00,2" << Outcome::Pass;
        // There is no last character to take as the toggle, so this does not end as a mere wrong
        // length.
        QTest::newRow("Timer02 empty") << 13 << "Timer02=" << Outcome::Recovery;
        QTest::newRow("Timer02 ending in a blank")
            << 13 << "Timer02=12:00:00,13:00:00, " << Outcome::Recovery;
    }
    void lineCases()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(Outcome, outcome);
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(line, text);
        QCOMPARE(outcomeOf(f, loaded), outcome);
        // The default file replaces a rejected one; an accepted one is left alone.
        QCOMPARE(f.ini() == Ini::defaultFile(f.kvtDir), outcome != Outcome::Pass);
        // The placement is made once every line has been parsed, whatever the checks found.
        QCOMPARE(f.window.placed, outcome != Outcome::Recovery);
    }

    // Hours are characters 0 and 1 of the value, minutes 3 and 4, seconds 6 and 7, whatever stands
    // between them.
    void timerFieldsAreTakenAtFixedPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("seconds");
        QTest::newRow("99:59:59") << "Timer=99:59:59" << 99.0 << 59.0 << 59.0;
        // The places are "1:", "0:" and "0", hence 1, 0, 0: the 30 straddles the places and is
        // lost.
        QTest::newRow("1:30:00 reads 1, 0, 0") << "Timer=1:30:00" << 1.0 << 0.0 << 0.0;
        QTest::newRow("empty reads 00:00:00") << "Timer=" << 0.0 << 0.0 << 0.0;
        QTest::newRow("separators are not looked at") << "Timer=01x02y03" << 1.0 << 2.0 << 3.0;
        // The value ends inside the minutes: "0" reads as 0, and the seconds, with no characters
        // at all, read as 0 too.
        QTest::newRow("short line") << "Timer=01:0" << 1.0 << 0.0 << 0.0;
        // The value is "0=:05:06", since the second equals sign belongs to it. The places give
        // "0=", "05" and "06".
        QTest::newRow("after the first =") << "T=0=:05:06" << 0.0 << 5.0 << 6.0;
    }
    void timerFieldsAreTakenAtFixedPlaces()
    {
        QFETCH(QString, text);
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(1, text);
        QVERIFY(loaded.success);
        QTEST(loaded.number(&Settings::TimerH), "hours");
        QTEST(loaded.number(&Settings::TimerM), "minutes");
        QTEST(loaded.number(&Settings::TimerS), "seconds");
    }

    void startUpRoundsTheReadNumbers_data()
    {
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<int>("expected");
        // Halves go to the even neighbour, so 9.5 goes up to 10 and 10.5 goes down to 10.
        QTest::newRow("9.5 becomes 10") << "FontSize=9.5" << 10;
        QTest::newRow("10.5 becomes 10") << "FontSize=10.5" << 10;
        QTest::newRow("12pt becomes 12") << "FontSize=12pt" << 12;
    }
    void startUpRoundsTheReadNumbers()
    {
        QFETCH(QString, fontSize);
        QFETCH(int, expected);
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(2, fontSize);
        // Reading alone leaves these fields of the record untouched; this call rounds the numbers
        // and puts them in.
        applyLoadedSettings(f.settings, loaded);
        QCOMPARE(int(f.settings.FontSize), expected);
        QCOMPARE(int(f.settings.TimerM), 2);
        QCOMPARE(int(f.settings.TimerS), 30);
        QCOMPARE(int(f.settings.Stanby), 7);
        QCOMPARE(f.settings.SyncRx, false);
    }

    void noFileWritesTheDefaultFile()
    {
        Fixture f;
        const LoadedSettings loaded = f.load();
        // A file that is not there takes the same way as one that cannot be taken apart: one box
        // with the path, and the default file written.
        QCOMPARE(outcomeOf(f, loaded), Outcome::Recovery);
        QCOMPARE(f.ini(), Ini::defaultFile(f.kvtDir));
        QVERIFY(!QFile::exists(f.iniPath() + QStringLiteral(".bak"))); // nothing was replaced
        QVERIFY(!f.window.placed);
        QVERIFY(!f.timeWindow.exists());
        // With a failed load this gives the record its built-in values and not those of the
        // default file just written.
        applyLoadedSettings(f.settings, loaded);
        // The program runs with 00:03:00 and the alarm off, though the file says on.
        QCOMPARE(int(f.settings.TimerM), 3);
        QCOMPARE(f.settings.Alarm, false);
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("00:00:00"));
        QCOMPARE(f.settings.Timer02End, QStringLiteral("00:00:00"));
    }

    void positionCorrectionsPlaceTheWindow()
    {
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(10, QStringLiteral("Position=-600, 100, 5000, 2000"));
        QCOMPARE(outcomeOf(f, loaded), Outcome::WrongData);
        // -600 lies below -500 and becomes 100, 5000 is raised to 5640 and 2000 to 3000; the
        // second number, 100, stands. The window gets the corrected numbers although the file is
        // refused.
        QCOMPARE(f.window.placement, (WindowPlacement { 100, 100, 5640, 3000 }));
        QCOMPARE(f.ini(), Ini::defaultFile(f.kvtDir));
    }

    void positionBoundsPass()
    {
        Fixture f;
        QVERIFY(f.loadWithLine(10, QStringLiteral("Position=-500,-500, 5640, 3000")).success);
        QCOMPARE(f.window.placement, (WindowPlacement { -500, -500, 5640, 3000 }));
    }

    // What the read did before the failure stays; the placement waits for the last line.
    void recoveryKeepsWhatWasRead()
    {
        Fixture f;
        const QString elsewhere = f.kvtDir + QStringLiteral("sub/");
        // The folder has to exist, or the default file could not be written there.
        QDir().mkpath(elsewhere);
        QStringList lines = Ini::goodLines(elsewhere);
        lines[12] = QStringLiteral("Timer02=12:00:00,13:00:00,x");
        f.writeIni(lines);
        const LoadedSettings loaded = f.load();
        QVERIFY(!loaded.success);
        QCOMPARE(f.settings.KVTDir, elsewhere);
        QCOMPARE(f.settings.Timer02Start, QStringLiteral("12:00:00"));
        QCOMPARE(f.timeWindow.contents().chkT00, 1);
        QCOMPARE(f.timeWindow.contents().chkT01, 0);
        QVERIFY(!f.window.placed);
        // The default file goes into the folder line 11 named, and says so.
        QCOMPARE(f.shownTexts(), QStringList { elsewhere + QStringLiteral("kvt.ini") });
        QCOMPARE(Ini::read(elsewhere + QStringLiteral("kvt.ini")), Ini::defaultFile(elsewhere));
    }

    void recoveryBeforeLine11KeepsTheProgramFolder()
    {
        Fixture f;
        f.loadWithLine(10, QStringLiteral("Position=1,2"));
        QCOMPARE(f.settings.KVTDir, f.kvtDir);
        // Still empty, because the fixture does not apply the defaults and this test does not
        // either.
        QCOMPARE(f.settings.Timer01Start, QString());
        QVERIFY(!f.timeWindow.exists());
    }

    // A wrong value elsewhere keeps the daily windows as read: the hidden dialog shows them,
    // and saving does not throw them away.
    void wrongValueKeepsTheWindowTimesAndToggles()
    {
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(3, QStringLiteral("Stanby=99"));
        QCOMPARE(outcomeOf(f, loaded), Outcome::WrongData);
        applyLoadedSettings(f.settings, loaded);
        // The refused 99 gives way to the default 5.
        QCOMPARE(int(f.settings.Stanby), 5);
        QCOMPARE(f.settings.Timer01Start, QStringLiteral("08:00:00"));
        QCOMPARE(f.settings.Timer01End, QStringLiteral("17:00:00"));
        QCOMPARE(f.timeWindow.contents().chkT00, 1);
        QCOMPARE(f.window.placement, (WindowPlacement { 210, 150, 6000, 8010 }));
        // The default file has replaced the operator's by now, so this save is what brings the
        // daily windows back to the disk.
        f.save();
        QVERIFY(f.ini().contains("Timer01=08:00:00,17:00:00,1\r\n"));
    }

    // A window line of the wrong length gives "00:00:00" for its times, so that the file saved
    // after it reads back whole instead of failing again with a longer line at every start.
    void shortWindowLineHealsOnSave_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        // The single 0 is taken as the toggle although the length is wrong, so the saved line
        // keeps it behind two zero times.
        QTest::newRow("Timer01=0") << 12 << "Timer01=0"
                                   << "Timer01=00:00:00,00:00:00,0";
        // The times are given up but the toggle 1 survives. The same holds for the 2 in the next
        // row.
        QTest::newRow("Timer01 of 18 characters") << 12 << "Timer01=8:00:00,17:00:00,1"
                                                  << "Timer01=00:00:00,00:00:00,1";
        // The second time has one digit too many, which makes 20 characters: the length has to
        // match exactly, not just reach 19.
        QTest::newRow("Timer02 of 20 characters") << 13 << "Timer02=12:00:00,13:00:000,2"
                                                  << "Timer02=00:00:00,00:00:00,2";
    }

    void shortWindowLineHealsOnSave()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        Fixture f;
        const LoadedSettings loaded = f.loadWithLine(line, text);
        QCOMPARE(outcomeOf(f, loaded), Outcome::WrongData);
        applyLoadedSettings(f.settings, loaded);
        f.save();
        // Splitting at the line feed leaves the carriage return on each piece, so the expected
        // text has it too. A file with too few lines gives an empty piece here and a failed
        // comparison.
        QCOMPARE(f.ini().split('\n').value(line - 1), (saved + QLatin1Char('\r')).toUtf8());

        Fixture g;
        Ini::write(g.iniPath(), f.ini().replace(f.kvtDir.toUtf8(), g.kvtDir.toUtf8()));
        QVERIFY(g.load().success);
    }

    void twelveLinesGoToTheRecovery()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir).mid(0, 12));
        QCOMPARE(outcomeOf(f, f.load()), Outcome::Recovery);
    }

    void fourteenthLineIsLostAtTheNextWrite()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir) << QStringLiteral("Extra=1"));
        QVERIFY(f.load().success);
        f.save();
        QVERIFY(!f.ini().contains("Extra"));
        // Counts the line ends to show that exactly 13 lines are written, each with its own end.
        QCOMPARE(f.ini().count("\r\n"), 13);
    }

    void lineEnds_data()
    {
        // Each row uses one kind of line end for the whole file.
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("LF only, as a Linux editor saves") << QByteArray("\n");
        QTest::newRow("lone CR") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    void lineEnds()
    {
        QFETCH(QByteArray, end);
        Fixture f;
        Ini::write(f.iniPath(), Ini::bytes(Ini::goodLines(f.kvtDir), end));
        QVERIFY(f.load().success);
        // The path is taken whole, so a line end left on it would show up here.
        QCOMPARE(f.settings.KVTDir, f.kvtDir);
        // This toggle is the last character of the last line; a carriage return left behind would
        // be taken for it and break off the reading.
        QCOMPARE(f.timeWindow.contents().chkT01, 0);
    }

    void lastLineWithoutEndCounts()
    {
        Fixture f;
        QByteArray bytes = Ini::bytes(Ini::goodLines(f.kvtDir));
        bytes.chop(2);
        Ini::write(f.iniPath(), bytes);
        QVERIFY(f.load().success);
    }

    void emptyFileGoesToTheRecovery()
    {
        Fixture f;
        Ini::write(f.iniPath(), QByteArray());
        QCOMPARE(outcomeOf(f, f.load()), Outcome::Recovery);
        QCOMPARE(f.ini(), Ini::defaultFile(f.kvtDir));
    }

    // A sparse file of 16 GiB without a line end: the reader gives up after one long line.
    void hugeLineIsNeverReadWhole()
    {
        Fixture f;
        QFile huge(f.iniPath());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Enlarges the file without writing data, so it takes hardly any disk space. The shift
        // needs a 64-bit number, since 2 to the power of 34 does not fit into an int.
        QVERIFY(huge.resize(qint64(1) << 34));
        huge.close();
        QCOMPARE(outcomeOf(f, f.load()), Outcome::Recovery);
        QCOMPARE(f.ini(), Ini::defaultFile(f.kvtDir));
        // The full length shows that the refused file itself was kept as the backup, not just the
        // part that was read.
        QCOMPARE(QFileInfo(f.iniPath() + QStringLiteral(".bak")).size(), qint64(1) << 34);
    }

    // Whatever follows line 13 is never read, however much of it there is.
    void linesAfterThe13thAreNeverRead()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir));
        QFile file(f.iniPath());
        // Puts zero bytes after the good lines up to 16 GiB. Reading them all would use up memory
        // or time long before the result.
        QVERIFY(file.resize(qint64(1) << 34));
        QVERIFY(f.load().success);
    }

    void bytesThatAreNotValidText()
    {
        Fixture f;
        QByteArray bytes = Ini::bytes(Ini::goodLines(f.kvtDir));
        // Neither byte can occur in UTF-8. They stand behind the number, where other text is
        // ignored as well, so the size is still 12.
        bytes.replace("FontSize=12", "FontSize=12\xff\xfe");
        Ini::write(f.iniPath(), bytes);
        const LoadedSettings loaded = f.load();
        QVERIFY(loaded.success);
        QCOMPARE(loaded.number(&Settings::FontSize), 12.0);

        Fixture g;
        bytes = Ini::bytes(Ini::goodLines(g.kvtDir));
        // The first byte of a two-byte character with no second byte. It stands where the flag
        // should be, so the value is wrong, but the line can still be taken apart.
        bytes.replace("SyncTx=1", "SyncTx=\xc3");
        Ini::write(g.iniPath(), bytes);
        QCOMPARE(outcomeOf(g, g.load()), Outcome::WrongData);
    }

    // The fixed folder's file is read only when there is one; a fixed folder without it
    // leaves the operator's file in KVTDir to be read, not replaced by the default file.
    void fileReadAtStart_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("readsFixed");
        QTest::newRow("no fixed folder") << "missing" << false << false;
        QTest::newRow("fixed folder without kvt.ini") << "writable" << false << false;
        QTest::newRow("fixed folder with kvt.ini") << "writable" << true << true;
        // The fixed folder is used only when it can be written to; otherwise the file in KVTDir is
        // read.
        QTest::newRow("read-only fixed folder with kvt.ini") << "read-only" << true << false;
        // When the test for the folder fails, the folder counts as present, and whether kvt.ini is
        // there decides.
        QTest::newRow("folder test that cannot be made, kvt.ini there") << "untestable" << true << true;
        QTest::newRow("folder test that cannot be made, no kvt.ini") << "untestable" << false << false;
    }
    void fileReadAtStart()
    {
        QFETCH(QString, folder);
        QFETCH(bool, fileThere);
        QFETCH(bool, readsFixed);
        Fixture f;
        // "missing" matches neither branch and leaves the fake without any entry for the fixed
        // folder.
        if (folder == QLatin1String("untestable"))
            f.folders.untestable.insert(SettingsFile::DefaultFolder);
        else if (folder != QLatin1String("missing"))
            f.folders.existing.insert(SettingsFile::DefaultFolder);
        if (folder == QLatin1String("read-only"))
            f.folders.readOnly.insert(SettingsFile::DefaultFolder);
        const QString fixed = SettingsFile::DefaultFolder + QStringLiteral("kvt.ini");
        if (fileThere)
            f.files.filesOutside << fixed;
        // A good file is there in each row, so a load that wrongly skips it or replaces it shows.
        f.writeIni(Ini::goodLines(f.kvtDir));

        const LoadedSettings loaded = f.load();
        // One path in the list also means that the other file was not tried first.
        QCOMPARE(f.files.reads, QStringList { readsFixed ? fixed : f.iniPath() });
        // The fake's fixed file cannot be read, which sends the read to the default file.
        QCOMPARE(loaded.success, !readsFixed);
        // When the fixed file fails, the default file still goes to KVTDir, which is the fixture's
        // folder, and replaces the good file there.
        QCOMPARE(f.ini() == Ini::bytes(Ini::goodLines(f.kvtDir)), !readsFixed);
    }

    void installFolderTestThatCannotBeMadeCountsAsPresent()
    {
        Fixture f;
        f.folders.untestable.insert(SettingsFile::DefaultFolder);
        QVERIFY(f.file.defaultFolderExists());
    }

    void writeSettingsFileBytes()
    {
        Fixture f;
        f.window.placement = { -5, 0, 5640, 8460 };
        f.settings.Timer01Start = QStringLiteral("08:00:00");
        f.settings.Timer01End = QStringLiteral("17:00:00");
        f.settings.Timer02Start = QStringLiteral("12:00:00");
        f.settings.Timer02End = QStringLiteral("13:00:00");
        f.timeWindow.contents().chkT00 = 2;
        f.write({ "1", "30", "0", "6.4", "5", "1", "0", "1", "0", "1", "1" });
        QCOMPARE(f.ini(),
            Ini::bytes({ "Timer=01:30:00", "FontSize=6.4", "Stanby=5", "SyncTx=1", "SyncRx=0", "Alarm=1",
                "DispDate=0", "DispTime=1", "LogFile=1", "Position=-5, 0, 5640, 8460", "KVTDir=" + f.kvtDir,
                "Timer01=08:00:00,17:00:00,2", "Timer02=12:00:00,13:00:00,0" }));
    }

    void timeFieldsOfLine1_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("5 -> 05") << "5"
                                 << "05";
        QTest::newRow("03 stays") << "03"
                                  << "03";
        // Two digits are all the place holds, so larger numbers are cut to 99, in the minutes and
        // seconds as well.
        QTest::newRow("100 -> 99") << "100"
                                   << "99";
        QTest::newRow("blank around") << " 7 "
                                      << "07";
        // A fraction is rounded first and then filled up to two digits: 5.5 gives 6 and then "06".
        QTest::newRow("5.5 -> 06") << "5.5"
                                   << "06";
        // Text that is not a number is written unchanged, as are the empty field and the negative
        // number below.
        QTest::newRow("0x as typed") << "0x"
                                     << "0x";
        QTest::newRow("empty as typed") << ""
                                        << "";
        QTest::newRow("negative as typed") << "-5"
                                           << "-5";
    }
    void timeFieldsOfLine1()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        Fixture f;
        // The same text goes into all three time fields, so one row checks hours, minutes and
        // seconds together.
        f.write({ field, field, field, "9", "5", "1", "1", "0", "0", "1", "0" });
        QVERIFY(f.ini().startsWith(QStringLiteral("Timer=%1:%1:%1\r\n").arg(written).toUtf8()));
    }

    void plainFormOfLines2To9_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("9") << "9"
                           << "FontSize=9";
        QTest::newRow("6.4 keeps its fraction") << "6.4"
                                                << "FontSize=6.4";
        // The value is written as the number it reads as, not as typed: trailing letters, leading
        // zeros, the sign of -0 and the exponent all go.
        QTest::newRow("12pt -> 12") << "12pt"
                                    << "FontSize=12";
        QTest::newRow("empty -> 0") << ""
                                    << "FontSize=0";
        QTest::newRow("letters -> 0") << "abc"
                                      << "FontSize=0";
        QTest::newRow("leading zeros dropped") << "0009"
                                               << "FontSize=9";
        QTest::newRow("-0 -> 0") << "-0"
                                 << "FontSize=0";
        QTest::newRow("1e2 -> 100") << "1e2"
                                    << "FontSize=100";
        // The number is beyond the range of a double, so nothing can be written behind the equals
        // sign.
        QTest::newRow("too large: the key alone") << "1e999"
                                                  << "FontSize=";
    }
    void plainFormOfLines2To9()
    {
        QFETCH(QString, value);
        QFETCH(QString, line);
        Fixture f;
        f.write({ "00", "03", "00", value, "5", "1", "1", "0", "0", "1", "0" });
        QCOMPARE(QString::fromUtf8(f.ini()).split(QStringLiteral("\r\n")).at(1), line);
    }

    // Until start-up has set the toggles they show their design state, so the record's
    // stamps are saved; afterwards the toggles are.
    void saveSettingsTakesTheStamps()
    {
        Fixture f;
        f.settings.applyDefaults();
        f.settings.DispDate = true;
        f.settings.DispTime = false;
        f.settings.LogFile = true;
        f.save();
        QVERIFY(f.ini().contains("DispDate=1\r\nDispTime=0\r\nLogFile=1\r\n"));
        // Each toggle is the opposite of its stamp in the record, so the bytes show which of the
        // two was saved.
        f.toggles = ChatToggles { .date = false, .time = true, .log = false };
        f.save();
        QVERIFY(f.ini().contains("DispDate=0\r\nDispTime=1\r\nLogFile=0\r\n"));
    }

    void saveThenLoadRoundTrip()
    {
        Fixture f;
        // Fills the fields not set below, such as SyncTx, which is expected back as true.
        f.settings.applyDefaults();
        f.settings.TimerH = 1;
        f.settings.TimerM = 5;
        f.settings.TimerS = 9;
        f.settings.FontSize = 14;
        f.settings.Stanby = 30;
        f.settings.SyncRx = false;
        f.settings.Alarm = true;
        f.settings.Timer01Start = QStringLiteral("07:30:00");
        f.settings.Timer01End = QStringLiteral("08:45:10");
        f.settings.Timer02Start = QStringLiteral("21:00:00");
        f.settings.Timer02End = QStringLiteral("23:59:59");
        f.timeWindow.contents().chkT00 = 2;
        f.timeWindow.contents().chkT01 = 1;
        f.window.placement = { -120, 40, 6600, 9100 };
        f.toggles = ChatToggles { .date = true, .time = false, .log = false };
        f.save();
        const QByteArray saved = f.ini();

        Fixture g;
        Ini::write(g.iniPath(), QByteArray(saved).replace(f.kvtDir.toUtf8(), g.kvtDir.toUtf8()));
        const LoadedSettings loaded = g.load();
        QVERIFY(loaded.success);
        applyLoadedSettings(g.settings, loaded);
        QCOMPARE(int(g.settings.TimerH), 1);
        QCOMPARE(int(g.settings.TimerM), 5);
        QCOMPARE(int(g.settings.TimerS), 9);
        QCOMPARE(int(g.settings.FontSize), 14);
        QCOMPARE(int(g.settings.Stanby), 30);
        QCOMPARE(g.settings.SyncTx, true);
        QCOMPARE(g.settings.SyncRx, false);
        QCOMPARE(g.settings.Alarm, true);
        QCOMPARE(g.settings.DispDate, true);
        QCOMPARE(g.settings.DispTime, false);
        QCOMPARE(g.settings.LogFile, false);
        QCOMPARE(g.settings.KVTDir, g.kvtDir);
        QCOMPARE(g.settings.Timer01Start, f.settings.Timer01Start);
        QCOMPARE(g.settings.Timer01End, f.settings.Timer01End);
        QCOMPARE(g.settings.Timer02Start, f.settings.Timer02Start);
        QCOMPARE(g.settings.Timer02End, f.settings.Timer02End);
        QCOMPARE(g.timeWindow.contents().chkT00, 2);
        QCOMPARE(g.timeWindow.contents().chkT01, 1);
        QCOMPARE(g.window.placement, f.window.placement);
        const QByteArray read = g.ini();
        // This fixture has no toggles set, so the three display flags come from the record the
        // load has just filled. Equal bytes mean that loading and saving again changes nothing.
        g.save();
        QCOMPARE(g.ini(), read);
    }

    // The dialog, never opened, writes the file's toggles back; once it has been closed, the
    // recreated one takes them from the schedule flags.
    void timeWindowTogglesFollowTheDialogsLife()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir));
        QVERIFY(f.load().success);
        f.save();
        QVERIFY(f.ini().contains("Timer01=08:00:00,17:00:00,1\r\n"));
        f.timeWindow.close();
        f.save();
        QVERIFY(f.ini().contains("Timer01=08:00:00,17:00:00,0\r\n"));
        // The save before this has recreated the contents, so they must be dropped again for the
        // new flag to be seen.
        f.timeWindow.close();
        f.schedule.ScheduleOn02 = 1;
        f.save();
        QVERIFY(f.ini().contains("Timer02=12:00:00,13:00:00,1\r\n"));
    }

    void replacedFileIsKeptAsBak()
    {
        Fixture f;
        f.loadWithLine(2, QStringLiteral("FontSize=99"));
        QStringList lines = Ini::goodLines(f.kvtDir);
        lines[1] = QStringLiteral("FontSize=99");
        // The backup holds the refused file byte for byte, the wrong value included.
        QCOMPARE(Ini::read(f.iniPath() + QStringLiteral(".bak")), Ini::bytes(lines));
        QCOMPARE(f.ini(), Ini::defaultFile(f.kvtDir));
    }

    // A save that fails is told once a session, with the file's full path, however often it
    // fails again; a save that works tells nothing.
    void failedSavesAreToldOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("told");
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("read-only kvt.ini") << "read-only file" << 1;
        QTest::newRow("read-only KVTDir") << "read-only folder" << 1;
        QTest::newRow("kvt.ini a link to itself") << "link loop" << 1;
    }
    void failedSavesAreToldOnce()
    {
        QFETCH(QString, fault);
        QFETCH(int, told);
        Fixture f;
        Notices notices(f.messages);
        f.file.setNotices(notices);
        f.writeIni(Ini::goodLines(f.kvtDir));
        if (fault == QLatin1String("read-only file"))
            QVERIFY(
                QFile::setPermissions(f.iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (fault == QLatin1String("link loop")) {
            QVERIFY(QFile::remove(f.iniPath()));
            // Following this link leads back to itself without end, so the path exists but cannot
            // be opened.
            QVERIFY(QFile::link(f.iniPath(), f.iniPath()));
        }
        const QString folder = f.dir.path();
        // Declared after the fixture, so it runs before the fixture goes, and the temporary folder
        // is writable again when it has to be removed.
        const auto writable = qScopeGuard([&] { QFile::setPermissions(folder, AllOwner); });
        if (fault == QLatin1String("read-only folder"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Root would write into the read-only folder through its capabilities; without them the
        // save meets the permission bits, as any user's does.
        const WithoutFileOverride asAUser;
        f.load();
        f.save();
        // Writes through the other entry point, so that both kinds of save share the one notice.
        f.write({ "00", "03", "00", "9", "5", "1", "1", "0", "0", "1", "0" });
        f.save();
        // Runs pending events, so that a notice posted to the event loop is counted as well.
        QCoreApplication::processEvents();
        // The fault is real: nothing was saved.
        if (told)
            QCOMPARE(f.ini(),
                fault == QLatin1String("link loop") ? QByteArray() : Ini::bytes(Ini::goodLines(f.kvtDir)));

        QStringList notes;
        for (const auto &m : f.messages.shown) {
            // Leaves out the boxes that loading shows, such as the default file's path in the link
            // loop row.
            if (m.text.startsWith(QLatin1String("kvt.ini Save")))
                notes << m.text + QLatin1Char('|') + m.title;
        }
        // The constructor repeats the text told times, so 0 gives the empty list and 1 gives
        // exactly one notice.
        QCOMPARE(notes,
            QStringList(
                told, QStringLiteral("kvt.ini Save Faild!!\n") + f.iniPath() + QStringLiteral("|Kovanti")));
    }

    void missingKvtDirWritesNothing()
    {
        Fixture f;
        const QString missing = f.kvtDir + QStringLiteral("missing/");
        f.writeIni(Ini::goodLines(missing));
        QVERIFY(f.load().success);
        f.save();
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(f.ini(), Ini::bytes(Ini::goodLines(missing))); // the program folder's file as it was
    }

    void unwritableKvtDirWritesNothing()
    {
        Fixture f;
        Ini::write(f.kvtDir + QStringLiteral("plain"), "not a folder");
        const QString under = f.kvtDir + QStringLiteral("plain/");
        f.writeIni(Ini::goodLines(under));
        QVERIFY(f.load().success);
        f.save();
        // The list holds attempts, not successes: the path is there although nothing could be
        // written.
        QCOMPARE(f.files.replaced, QStringList { under + QStringLiteral("kvt.ini") });
        QCOMPARE(Ini::read(f.kvtDir + QStringLiteral("plain")), QByteArray("not a folder"));
    }

    void readOnlyFileIsLeftAlone()
    {
        Fixture f;
        QStringList lines = Ini::goodLines(f.kvtDir);
        lines[2] = QStringLiteral("Stanby=77");
        f.writeIni(lines);
        // The folder stays writable, so a new file could still be put in this one's place; the
        // file's own missing write permission has to prevent that.
        QVERIFY(QFile::setPermissions(f.iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(outcomeOf(f, f.load()), Outcome::WrongData);
        QCOMPARE(f.ini(), Ini::bytes(lines));
        f.save();
        QCOMPARE(f.ini(), Ini::bytes(lines));
        QVERIFY(!QFile::exists(f.iniPath() + QStringLiteral(".bak")));
    }

    // kvt.ini that is not a regular file, or a link to something that is not: the read goes to
    // the recovery, and neither the default file nor the save replaces it.
    void nonRegularFileIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a pipe") << "link to fifo";
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to a device") << "link to device";
        QTest::newRow("dangling link") << "dangling";
    }
    void nonRegularFileIsNeverReplaced()
    {
        QFETCH(QString, kind);
        Fixture f;
        const QByteArray ini = QFile::encodeName(f.iniPath());
        // Lies in the fixture's folder, so it goes with it. In the dangling row it is not created
        // at all.
        const QByteArray target = QFile::encodeName(f.kvtDir + QStringLiteral("target"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(ini.constData(), 0644), 0);
        } else {
            if (kind == QLatin1String("link to fifo"))
                QCOMPARE(::mkfifo(target.constData(), 0644), 0);
            // Root makes a null device of its own; anyone else cannot replace /dev/null anyway.
            const bool ownDevice = kind == QLatin1String("link to device") && geteuid() == 0;
            if (ownDevice)
                QCOMPARE(::mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
            const QByteArray linked
                = kind == QLatin1String("link to device") && !ownDevice ? "/dev/null" : target;
            QCOMPARE(::symlink(linked.constData(), ini.constData()), 0);
        }
        struct stat before {
        };
        // False for the dangling link alone, whose target must still be missing after the load and
        // the save.
        const bool targetBefore = ::stat(ini.constData(), &before) == 0;

        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // load that tried it would hang.
        QCOMPARE(outcomeOf(f, f.load()), Outcome::Recovery);
        f.save();

        struct stat after {
        };
        QCOMPARE(::stat(ini.constData(), &after) == 0, targetBefore);
        if (targetBefore) {
            // The same inode means the same object: a pipe or device replaced by a new one would
            // show here.
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        }
        struct stat link {
        };
        // Looks at kvt.ini itself, where stat above follows the link.
        QCOMPARE(::lstat(ini.constData(), &link), 0);
        QCOMPARE(S_ISLNK(link.st_mode), kind != QLatin1String("fifo"));
        const QStringList left
            = QDir(f.kvtDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // At most kvt.ini and its target may be there; anything more would be a leftover temporary
        // file.
        QVERIFY2(
            left.size() <= 2 && !left.contains(QStringLiteral("kvt.ini.bak")), qPrintable(left.join(' ')));
    }

    // A link to a regular file is followed: the file it leads to takes the new content, and
    // the link stays a link.
    void linkToARegularFileIsWrittenThrough()
    {
        Fixture f;
        QVERIFY(QDir(f.kvtDir).mkdir(QStringLiteral("real")));
        // The target has another name and folder than the link, so a file written beside the link
        // would not pass for it.
        const QString target = f.kvtDir + QStringLiteral("real/settings.ini");
        Ini::write(target, Ini::bytes(Ini::goodLines(f.kvtDir)));
        QVERIFY(QFile::link(target, f.iniPath()));
        QVERIFY(f.load().success);
        // The good file has 7, so a 9 in the target proves that the save reached it.
        f.settings.Stanby = 9;
        f.save();
        QVERIFY(QFileInfo(f.iniPath()).isSymLink());
        QVERIFY(Ini::read(target).contains("\r\nStanby=9\r\n"));
        // Neither a backup nor a temporary file stays beside the target.
        QCOMPARE(QDir(f.kvtDir + QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
            QStringList { "settings.ini" });
    }

    // Files the operator keeps beside kvt.ini, whatever their names, outlive every save.
    void operatorsFilesBesideKvtIniOutliveSaves()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir));
        // The names resemble a backup or a temporary file with a random ending, the kind that a
        // cleanup by pattern would take with it.
        const QStringList own { "kvt.ini.backup", "kvt.ini.2026aa", "kvt.ini.AbCdEf", ".kvt.ini.AbCdEf",
            "kvt.ini.tmp", "kvt.iniXAbCdEf" };
        for (const QString &name : own)
            Ini::write(f.kvtDir + name, "the operator's");
        QVERIFY(f.load().success);
        f.save();
        // Replacing the file with the default one leaves kvt.ini.bak, which is why the list below
        // expects it.
        f.file.writeDefaultSettings();
        QStringList expected = own + QStringList { "kvt.ini", "kvt.ini.bak" };
        expected.sort();
        QCOMPARE(QDir(f.kvtDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString &name : own)
            QCOMPARE(Ini::read(f.kvtDir + name), QByteArray("the operator's"));
    }

    // A save replaces the content, not the file's permissions; a new file takes the usual ones.
    void saveKeepsThePermissions()
    {
        Fixture f;
        f.writeIni(Ini::goodLines(f.kvtDir));
        // Reading for the group but not for others differs from the usual permissions of a new
        // file, so a save that forgot them would show.
        const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(f.iniPath(), own));
        f.save();
        // Owner, group and others; the "user" bits say what this process may do.
        const QFile::Permissions bits = QFile::Permissions(0x7077);
        QCOMPARE(QFileInfo(f.iniPath()).permissions() & bits, own);

        QVERIFY(QFile::remove(f.iniPath()));
        // With this mask a new file made with 0666 gets 0644. The mask belongs to the whole
        // process, so it is put back straight after the save.
        const mode_t mask = ::umask(022);
        f.save();
        ::umask(mask);
        QCOMPARE(QFileInfo(f.iniPath()).permissions() & bits, own | QFile::ReadOther);
    }

    // A second copy of the program saving while a save is under way (manual-mode copies run
    // side by side) leaves that save's temporary file alone, so both saves go through.
    void saveDuringAnotherSaveLeavesItWhole()
    {
        Fixture f;
        QStringList inner = Ini::goodLines(f.kvtDir);
        // Marks the inner save's content, so that the file shows which of the two came last.
        inner[0] = QStringLiteral("Timer=01:00:00");
        SaveDuringSave files(f.iniPath(), inner);
        QVERIFY(files.replaceLines(f.iniPath(), Ini::goodLines(f.kvtDir), false));
        QVERIFY(files.innerSaved);
        // The outer save replaces the file after the inner one has finished, so its content
        // remains.
        QCOMPARE(f.ini(), Ini::bytes(Ini::goodLines(f.kvtDir)));
        QCOMPARE(QDir(f.kvtDir).entryList(QDir::Files | QDir::Hidden), QStringList { "kvt.ini" });
    }

    void fullDiskKeepsTheOldFileWhole()
    {
        Fixture f;
        QStringList lines = Ini::goodLines(f.kvtDir);
        lines[1] = QStringLiteral("FontSize=99");
        f.writeIni(lines);
        FullDiskLineFiles full(f.kvtDir);
        // Shares the fixture's record, folders and messages; only the file access differs.
        SettingsFile file(f.settings, f.folders, full, f.messages);
        QVERIFY(!f.loadWith(file).success);
        f.saveWith(file);
        // Two attempts: the default file after the refused FontSize of 99, and then the save. Both
        // stop half-way.
        QCOMPARE(full.replaced.size(), 2);
        QCOMPARE(f.ini(), Ini::bytes(lines));
        // No backup where nothing was replaced, and no temporary file left behind.
        QCOMPARE(QDir(f.kvtDir).entryList(QDir::Files | QDir::Hidden), QStringList { "kvt.ini" });
    }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
