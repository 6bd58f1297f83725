// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/dailylog.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/notices.h"
#include "platform/textfile.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/scriptedmessagebox.h"
#include "support/withoutoverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Stands in for a system code page without Japanese, as 1252 is.
const CodePage Latin1(QStringConverter::Latin1);
// These three bytes are U+FEFF in UTF-8, the mark the expected contents carry once a day's file
// has left the code page.
const QByteArray Bom("\xEF\xBB\xBF");

struct Fixture {
    QTemporaryDir dir;
    Settings settings;
    // One second before midnight, so a small step crosses into the next day: 2000 ms gives
    // 00:00:01 on 4 November.
    FakeClock clock { QDateTime(QDate(2004, 11, 3), QTime(23, 59, 59)) };
    DailyLog log { settings, clock };

    Fixture()
    {
        // The slash has to be part of the value, because the folder name "Logs" is simply appended
        // to it.
        settings.KVTDir = dir.path() + QLatin1Char('/');
        // mkpath(".") makes the folder that the QDir itself points to. The fixture has to do this
        // because the log does not create a missing folder, as the failure tests below check.
        logs().mkpath(QStringLiteral("."));
    }
    QDir logs() const { return QDir(settings.KVTDir + QStringLiteral("Logs")); }
    QString file(const char *name) const { return logs().filePath(QLatin1String(name)); }
    // A file that cannot be opened gives a marker text rather than an empty array, so a missing
    // file is not mistaken for an empty one.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // Replaces whatever the file held. The QFile closes on return, so the bytes are in place
    // before the log opens the same path. A failed QVERIFY here marks the test failed but leaves
    // just this helper, not the calling test.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// The same, with what the log tells shown in a scripted box.
struct ToldFixture : Fixture {
    ScriptedMessageBox messages;
    Notices notices { messages };

    ToldFixture() { log.setNotices(notices); }
};
} // namespace

class DailyLogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void todayPathFollowsTheDate()
    {
        Fixture f;
        QCOMPARE(f.log.todayPath(), f.settings.KVTDir + QStringLiteral("Logs/20041103.txt"));
    }

    // The stamp has whole seconds: half a second later it still reads 23:59:59. A null string is
    // not skipped; it gives a line with nothing but its stamp.
    void lineIsStampedAndEndsInCrLf()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("JA1ZZZ>こんにちは"));
        f.clock.setTime(QTime(23, 59, 59, 500));
        f.log.AppendLogLine(QString());
        // The expected bytes come from toSystem because the Japanese text is encoded differently
        // from one system code page to another.
        QCOMPARE(Fixture::read(f.file("20041103.txt")),
            "[23:59:59]" + TextFile::toSystem(QStringLiteral("JA1ZZZ>こんにちは")) + "\r\n[23:59:59]\r\n");
    }

    // One call gives one stamp and one closing CR LF, whatever breaks the text contains, so the
    // parts after a break stand in the file without a stamp of their own.
    void lineBreaksInTheTextAreWrittenUnchanged()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("one\r\ntwo\nthree\rfour"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:59]one\r\ntwo\nthree\rfour\r\n"));
    }

    // The same log object has to change files between two calls, so the path must be worked out
    // again for the second line.
    void aLineAfterMidnightStartsTheNewDaysFile()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("late"));
        f.clock.advanceMs(2000);
        f.log.AppendLogLine(QStringLiteral("early"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:59]late\r\n"));
        QCOMPARE(Fixture::read(f.file("20041104.txt")), QByteArray("[00:00:01]early\r\n"));
    }

    void aLineWrittenAsMidnightPassesKeepsDateAndTimeTogether()
    {
        // A clock that moves on by a second at every reading, from 23:59:59.
        struct MovingClock : Clock {
            // Mutable because now() is const in Clock, yet each reading has to move the time on.
            mutable QDateTime moment { QDate(2004, 11, 3), QTime(23, 59, 59) };
            QDateTime now() const override
            {
                // The value from before the step is returned, so the first reading is 23:59:59 on
                // the 3rd and a second would be 00:00:00 on the 4th. Taking the date from one
                // reading and the time from another would therefore show up as a mismatched file
                // and stamp.
                const QDateTime read = moment;
                moment = moment.addSecs(1);
                return read;
            }
        } clock;
        Fixture f;
        // A second log on the same settings, since the fixture's own log is tied to the fake
        // clock.
        DailyLog log { f.settings, clock };
        log.AppendLogLine(QStringLiteral("late"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:59]late\r\n"));
        QVERIFY(!QFile::exists(f.file("20041104.txt")));
    }

    void appendsToAnExistingFile()
    {
        Fixture f;
        Fixture::write(f.file("20041103.txt"), "[08:00:00]morning\r\n");
        f.log.AppendLogLine(QStringLiteral("night"));
        QCOMPARE(
            Fixture::read(f.file("20041103.txt")), QByteArray("[08:00:00]morning\r\n[23:59:59]night\r\n"));
    }

    // What an earlier run, killed in the middle of a line, left at the file's end.
    void aLineLeftUnterminatedDoesNotSwallowTheNext_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no line end") << QByteArray("[08:00:00]cut sh") << QByteArray("[08:00:00]cut sh\r\n");
        // Just the LF is missing here. Adding a full CR LF would leave CR CR LF, so the repair
        // must look at the last byte.
        QTest::newRow("CR of CR LF") << QByteArray("[08:00:00]cut\r") << QByteArray("[08:00:00]cut\r\n");
        QTest::newRow("whole line") << QByteArray("[08:00:00]whole\r\n") << QByteArray("[08:00:00]whole\r\n");
        // With no earlier line to close, the new line must start at the first byte, without a
        // blank line before it.
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void aLineLeftUnterminatedDoesNotSwallowTheNext()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        Fixture f;
        Fixture::write(f.file("20041103.txt"), before);
        f.log.AppendLogLine(QStringLiteral("next"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), after + "[23:59:59]next\r\n");
    }

    // Each way the append can fail: the line is lost, nothing else changes, no folder appears.
    void failureLosesTheLineSilently_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("Logs folder missing") << "no folder";
        QTest::newRow("Logs is a file") << "folder is a file";
        QTest::newRow("file read-only") << "read-only";
        QTest::newRow("file name is a folder") << "file is a folder";
        QTest::newRow("file is a device") << "device";
    }
    void failureLosesTheLineSilently()
    {
        QFETCH(QString, failure);
        Fixture f;
        const QString path = f.file("20041103.txt");
        QByteArray before;
        if (failure == "no folder") {
            QVERIFY(f.logs().removeRecursively());
        } else if (failure == "folder is a file") {
            QVERIFY(f.logs().removeRecursively());
            Fixture::write(f.logs().path(), "not a folder");
        } else if (failure == "read-only") {
            before = "[08:00:00]kept\r\n";
            Fixture::write(path, before);
            // Root could still open it for writing: the permission bits decide, as for kvt.ini.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (failure == "file is a folder") {
            QVERIFY(f.logs().mkdir(QStringLiteral("20041103.txt")));
        } else if (failure == "device") {
            // Every Linux has the device; a machine without it fails here rather than pass unseen.
            QVERIFY2(QFile::exists(QStringLiteral("/dev/full")), "no /dev/full here");
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        }

        f.log.AppendLogLine(QStringLiteral("lost"));

        if (failure == "no folder")
            QVERIFY(!f.logs().exists());
        if (failure == "read-only")
            QCOMPARE(Fixture::read(path), before);
        if (failure == "folder is a file")
            QCOMPARE(Fixture::read(f.logs().path()), QByteArray("not a folder"));
    }

    // A day's file stays in the code page while it holds every line; the first line it
    // cannot hold turns the whole file into UTF-8 behind a byte-order mark, which then stays.
    void noCharacterIsLostOnAnyCodePage_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("after");
        // In Latin-1 é is the single byte E9, so both lines fit and the file gets no mark.
        QTest::newRow("held by the code page")
            << QByteArray("[08:00:00]caf\xe9\r\n") << QStringList { QStringLiteral("café 73") }
            << QByteArray("[08:00:00]caf\xe9\r\n[23:59:59]caf\xe9 73\r\n");
        QTest::newRow("Japanese starts a new file in UTF-8")
            << QByteArray() << QStringList { QStringLiteral("JA2YYY>こんにちは73です") }
            << Bom + QStringLiteral("[23:59:59]JA2YYY>こんにちは73です\r\n").toUtf8();
        // The old lines are converted too: the byte E9 of café becomes C3 A9 in the new file, and
        // the earlier stamps stay as they were.
        QTest::newRow("Korean rewrites the day so far")
            << QByteArray("[08:00:00]caf\xe9\r\n[08:01:00]bye\r\n")
            << QStringList { QStringLiteral("HL1AA>안녕하세요") }
            << Bom
                + QStringLiteral("[08:00:00]café\r\n[08:01:00]bye\r\n[23:59:59]HL1AA>안녕하세요\r\n")
                      .toUtf8();
        // Two repairs meet here: the open line gets its CR LF and its é is re-encoded before the
        // new line follows.
        QTest::newRow("emoji after a line a killed run left open")
            << QByteArray("[08:00:00]caf\xe9") << QStringList { QStringLiteral("73 😀") }
            << Bom + QStringLiteral("[08:00:00]café\r\n[23:59:59]73 😀\r\n").toUtf8();
        // café would fit Latin-1, but the mark at the start of the file decides, so é is written
        // as two bytes.
        QTest::newRow("a file with the mark stays UTF-8")
            << Bom + QByteArray("[08:00:00]\xe3\x81\x82\r\n") << QStringList { QStringLiteral("café") }
            << Bom + QStringLiteral("[08:00:00]あ\r\n[23:59:59]café\r\n").toUtf8();
        // The first line fits and the second does not, yet both must end up in one encoding. The
        // character 𠮷 lies beyond U+FFFF, so it is a surrogate pair in the QString and four bytes
        // in the file.
        QTest::newRow("held, then not, in one go")
            << QByteArray("[08:00:00]x\r\n")
            << QStringList { QStringLiteral("café"), QStringLiteral("𠮷野家") }
            << Bom + QStringLiteral("[08:00:00]x\r\n[23:59:59]café\r\n[23:59:59]𠮷野家\r\n").toUtf8();
    }
    void noCharacterIsLostOnAnyCodePage()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, after);
        Fixture f;
        // Fixes the code page, so the rows give the same bytes whatever the system uses.
        f.log.setCodePage(Latin1);
        const QString path = f.file("20041103.txt");
        // An empty value means that no file exists yet, not that an empty one does.
        if (!before.isEmpty())
            Fixture::write(path, before);
        QList<DailyLog::Line> batch;
        // The caller supplies each stamp. The fake clock stands still, so the lines of a batch
        // share 23:59:59.
        for (const QString &line : lines)
            batch.append({ line, f.clock.now() });
        f.log.appendLogLines(batch);
        QCOMPARE(Fixture::read(path), after);
        // Turning to UTF-8 may put a new file in the old one's place, and the owner must still be
        // able to append to it.
        QVERIFY(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    }

    // A line too long to write at once, written in parts (here of two units, so that a part
    // would end between the halves of 😀 and 𠮷), leaves the file byte for byte as the whole
    // line would have.
    void aLineWrittenInPartsEndsTheSame_data() { noCharacterIsLostOnAnyCodePage_data(); }
    void aLineWrittenInPartsEndsTheSame()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, after);
        Fixture f;
        f.log.setCodePage(Latin1);
        const QString path = f.file("20041103.txt");
        if (!before.isEmpty())
            Fixture::write(path, before);
        for (const QString &line : lines) {
            DailyLog::LongLine inParts(f.log, { line, f.clock.now() });
            int parts = 1;
            for (; !inParts.advance(2); ++parts)
                QVERIFY(parts < 2 * line.size() + 2);
            QVERIFY(parts > line.size() / 2);
        }
        QCOMPARE(Fixture::read(path), after);
    }

    // Lines in a row are written in one opening, each in its own day's file with its own stamp.
    void aBatchKeepsEachLinesStampAndDay()
    {
        Fixture f;
        const QDateTime late = f.clock.now();
        // From 23:59:59 the offsets give 23:59:54, 23:59:59, then 00:00:00 and 00:01:01 on the
        // 4th. The clock itself stays on the 3rd, so the last two reach the right file just by
        // their own stamps.
        f.log.appendLogLines({ { QStringLiteral("one"), late.addSecs(-5) }, { QStringLiteral("two"), late },
            { QStringLiteral("three"), late.addSecs(1) }, { QStringLiteral("four"), late.addSecs(62) } });
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:54]one\r\n[23:59:59]two\r\n"));
        QCOMPARE(Fixture::read(f.file("20041104.txt")), QByteArray("[00:00:00]three\r\n[00:01:01]four\r\n"));
    }

    // Each cause of a lost line is told once a session, with the file's full path; the lines
    // after it are lost again, but not told again.
    void aFailedWriteIsToldOncePerCause_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        QTest::newRow("Logs folder read-only") << "read-only folder"
                                               << "log folder";
        QTest::newRow("Logs folder missing") << "no folder"
                                             << "log folder";
        QTest::newRow("file without write bits") << "read-only"
                                                 << "log file";
    }
    void aFailedWriteIsToldOncePerCause()
    {
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        ToldFixture f;
        const QString path = f.file("20041103.txt");
        std::optional<WithoutFileOverride> asUser;
        if (failure == "read-only folder") {
            QVERIFY(QFile::setPermissions(f.logs().path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            asUser.emplace();
        } else if (failure == "no folder") {
            QVERIFY(f.logs().removeRecursively());
        } else if (failure == "read-only") {
            Fixture::write(path, "[08:00:00]kept\r\n");
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }

        f.log.AppendLogLine(QStringLiteral("lost"));
        f.log.AppendLogLine(QStringLiteral("lost again"));
        QCoreApplication::processEvents();
        asUser.reset();
        QCOMPARE(f.messages.shown.size(), size_t(1));
        QCOMPARE(f.messages.shown[0].text, QStringLiteral("Log File Write Faild!!\n") + path);
        QCOMPARE(f.messages.shown[0].title, QStringLiteral("Kovanti"));
        QVERIFY(f.notices.told(cause));
        QVERIFY(QFileInfo(path).isAbsolute());
    }

    // A pipe or a device in the day's file's place is never written to and never holds the
    // window, whether a reader waits on the pipe or none does, and however long the line: the
    // line is lost and told, and the pipe stays a pipe.
    void aLogThatIsNoFileIsToldAndNotWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("length");
        QTest::newRow("pipe without a reader") << "pipe" << false << 10;
        QTest::newRow("pipe without a reader, a line over its 64 KiB") << "pipe" << false << 70000;
        QTest::newRow("pipe whose reader stalls") << "pipe" << true << 10;
        QTest::newRow("pipe whose reader stalls, a line over its 64 KiB") << "pipe" << true << 70000;
        QTest::newRow("link to a device that swallows everything") << "device" << false << 10;
    }
    void aLogThatIsNoFileIsToldAndNotWritten()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reader);
        QFETCH(int, length);
        ToldFixture f;
        const QString path = f.file("20041103.txt");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "pipe")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        int readEnd = reader ? ::open(name.constData(), O_RDONLY | O_NONBLOCK) : -1;

        // On a thread of its own, so that a write that blocks fails the test instead of holding it.
        std::atomic<bool> done = false;
        std::thread append([&] {
            f.log.AppendLogLine(QString(length, QLatin1Char('x')));
            done = true;
        });
        const bool inTime = QTest::qWaitFor([&] { return done.load(); }, 5000);
        if (!inTime && readEnd < 0)
            readEnd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        // Draining the pipe lets a blocked write end, so that the thread can be joined.
        char bytes[4096];
        while (!done)
            ::read(readEnd, bytes, sizeof bytes);
        append.join();
        QVERIFY2(inTime, "the append held its caller");

        if (readEnd >= 0) {
            QVERIFY2(::read(readEnd, bytes, sizeof bytes) <= 0, "the line went into the pipe");
            ::close(readEnd);
        }
        QCoreApplication::processEvents();
        QCOMPARE(f.messages.shown.size(), size_t(1));
        QCOMPARE(f.messages.shown[0].text, QStringLiteral("Log File Write Faild!!\n") + path);
        QVERIFY(f.notices.told(QStringLiteral("log file")));
        QVERIFY(!QFileInfo(path).isFile());
    }

    // No new file may be made beside it, so the day's file cannot turn UTF-8: it keeps every
    // byte it had, and the line that needed the change is lost and told.
    void aFileThatCannotBeReplacedKeepsItsBytes()
    {
        ToldFixture f;
        f.log.setCodePage(Latin1);
        const QString path = f.file("20041103.txt");
        Fixture::write(path, "[08:00:00]caf\xe9\r\n");
        const auto folderMode = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        QVERIFY(QFile::setPermissions(f.logs().path(), folderMode));
        {
            WithoutFileOverride asUser;
            f.log.AppendLogLine(QStringLiteral("こんにちは"));
        }
        QVERIFY(QFile::setPermissions(f.logs().path(), folderMode | QFileDevice::WriteOwner));
        QCOMPARE(Fixture::read(path), QByteArray("[08:00:00]caf\xe9\r\n"));
        QCOMPARE(
            f.logs().entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("20041103.txt") });
        QCoreApplication::processEvents();
        QCOMPARE(f.messages.shown.size(), size_t(1));
        QCOMPARE(f.messages.shown[0].text, QStringLiteral("Log File Write Faild!!\n") + path);
    }

    void aLineWrittenIsNotTold()
    {
        ToldFixture f;
        f.log.AppendLogLine(QStringLiteral("kept"));
        QCoreApplication::processEvents();
        QVERIFY(f.messages.shown.empty());
    }

    // The same log object recovers once the folder exists again. "one" went with the removed
    // folder, and "two" is not kept for a later try, so the new file starts with "three".
    void linesAreLostUntilTheFolderIsBack()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("one"));
        QVERIFY(f.logs().removeRecursively());
        f.log.AppendLogLine(QStringLiteral("two"));
        QVERIFY(!f.logs().exists());
        QVERIFY(f.logs().mkpath(QStringLiteral(".")));
        f.log.AppendLogLine(QStringLiteral("three"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:59]three\r\n"));
    }
};

// Provides a QCoreApplication, which processEvents needs, without requiring a display.
QTEST_GUILESS_MAIN(DailyLogTest)
#include "tst_dailylog.moc"
