// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/dailylog.h"
#include "platform/clock.h"
#include "platform/textfile.h"
#include "settings/settings.h"
#include "support/fakeclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
struct Fixture {
    QTemporaryDir dir;
    Settings settings;
    FakeClock clock { QDateTime(QDate(2004, 11, 3), QTime(23, 59, 59)) };
    DailyLog log { settings, clock };

    Fixture()
    {
        settings.KVTDir = dir.path() + QLatin1Char('/');
        logs().mkpath(QStringLiteral("."));
    }
    QDir logs() const { return QDir(settings.KVTDir + QStringLiteral("Logs")); }
    QString file(const char *name) const { return logs().filePath(QLatin1String(name)); }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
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

    void lineIsStampedAndEndsInCrLf()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("JA1ZZZ>こんにちは"));
        f.clock.setTime(QTime(23, 59, 59, 500));
        f.log.AppendLogLine(QString());
        QCOMPARE(Fixture::read(f.file("20041103.txt")),
            "[23:59:59]" + TextFile::toSystem(QStringLiteral("JA1ZZZ>こんにちは")) + "\r\n[23:59:59]\r\n");
    }

    void lineBreaksInTheTextAreWrittenUnchanged()
    {
        Fixture f;
        f.log.AppendLogLine(QStringLiteral("one\r\ntwo\nthree\rfour"));
        QCOMPARE(Fixture::read(f.file("20041103.txt")), QByteArray("[23:59:59]one\r\ntwo\nthree\rfour\r\n"));
    }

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
            mutable QDateTime moment { QDate(2004, 11, 3), QTime(23, 59, 59) };
            QDateTime now() const override
            {
                const QDateTime read = moment;
                moment = moment.addSecs(1);
                return read;
            }
        } clock;
        Fixture f;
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
        QTest::newRow("CR of CR LF") << QByteArray("[08:00:00]cut\r") << QByteArray("[08:00:00]cut\r\n");
        QTest::newRow("whole line") << QByteArray("[08:00:00]whole\r\n") << QByteArray("[08:00:00]whole\r\n");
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
        QTest::newRow("disk full") << "full";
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
        } else if (failure == "full") {
            if (!QFile::exists(QStringLiteral("/dev/full")))
                QSKIP("no /dev/full here");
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

QTEST_GUILESS_MAIN(DailyLogTest)
#include "tst_dailylog.moc"
