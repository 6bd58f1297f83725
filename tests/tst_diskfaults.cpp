// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and the log on a full disk, and the settings file when the program is
// killed in the middle of saving it.
#include "chat/dailylog.h"
#include "platform/clock.h"
#include "platform/linefiles.h"
#include "settings/settings.h"
#include "settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
// Writes a filler file until the filesystem has no room left.
void fillUp(const QString &path)
{
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size() && filler.flush()) { }
}

// A small tmpfs of our own, so that "full" is real and nothing else is filled.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    SmallDisk()
    {
        if (geteuid() == 0)
            mounted
                = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount(QFile::encodeName(dir.path()).constData());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};
} // namespace

class DiskFaultsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullDiskKeepsTheOldSettingsFileWhole()
    {
        SmallDisk disk;
        if (!disk.mounted)
            QSKIP("needs root to mount a small tmpfs; tst_settingsfile injects the failure instead");
        const QString folder = disk.dir.path() + QLatin1Char('/');
        const QString ini = disk.path(QStringLiteral("kvt.ini"));
        DiskLineFiles files;
        QVERIFY(files.replaceLines(ini, Ini::goodLines(folder), false));
        const QByteArray before = Ini::read(ini);

        fillUp(disk.path(QStringLiteral("filler")));
        QStringList changed = Ini::goodLines(folder);
        changed[0] = QStringLiteral("Timer=01:00:00");
        QVERIFY(!files.replaceLines(ini, changed, false));
        QCOMPARE(Ini::read(ini), before);
        QCOMPARE(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftover

        QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
        QVERIFY(files.replaceLines(ini, changed, false));
        QCOMPARE(Ini::read(ini), Ini::bytes(changed));
    }

    void fullDiskLosesOnlyTheLogLineThatDidNotFit()
    {
        SmallDisk disk;
        if (!disk.mounted)
            QSKIP("needs root to mount a small tmpfs; tst_dailylog writes to /dev/full instead");
        Settings settings;
        settings.KVTDir = disk.dir.path() + QLatin1Char('/');
        QVERIFY(QDir(disk.dir.path()).mkpath(QStringLiteral("Logs")));
        FakeClock clock;
        DailyLog log(settings, clock);
        log.AppendLogLine(QStringLiteral("first"));
        fillUp(disk.path(QStringLiteral("filler")));
        log.AppendLogLine(QString(8192, QLatin1Char('y')));
        QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
        log.AppendLogLine(QStringLiteral("third"));
        QCOMPARE(Ini::read(log.todayPath()), QByteArray("[12:00:00]first\r\n[12:00:00]third\r\n"));
    }

    void killedWhileSavingNeverLeavesATornFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString ini = dir.filePath(QStringLiteral("kvt.ini"));
        QStringList other = Ini::goodLines(folder);
        other[0] = QStringLiteral("Timer=01:00:00");
        const QByteArray valid[] = { Ini::bytes(Ini::goodLines(folder)), Ini::bytes(other) };
        Ini::write(ini, valid[0]);

        for (int round = 0; round < 300; ++round) {
            QProcess loop;
            loop.start(QStringLiteral(SAVELOOP_BINARY), { dir.path() });
            QVERIFY(loop.waitForStarted());
            QThread::usleep(QRandomGenerator::global()->bounded(2000u, 20000u));
            ::kill(pid_t(loop.processId()), SIGKILL);
            QVERIFY(loop.waitForFinished());
            const QByteArray now = Ini::read(ini);
            QVERIFY2(now == valid[0] || now == valid[1],
                qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        }
    }
};

QTEST_GUILESS_MAIN(DiskFaultsTest)
#include "tst_diskfaults.moc"
