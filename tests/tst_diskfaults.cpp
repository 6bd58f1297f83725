// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and the log on a full disk, and the settings file when the program is
// killed in the middle of saving it.
#include "chat/dailylog.h"
#include "platform/clock.h"
#include "platform/linefiles.h"
#include "platform/notices.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/scriptedmessagebox.h"
#include "support/settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sched.h>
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

// Starts a helper and kills it a random while later, in the middle of its work.
void runAndKill(const QString &binary, const QStringList &arguments, unsigned fromUs, unsigned toUs)
{
    QProcess loop;
    loop.start(binary, arguments);
    QVERIFY(loop.waitForStarted());
    QThread::usleep(QRandomGenerator::global()->bounded(fromUs, toUs));
    ::kill(pid_t(loop.processId()), SIGKILL);
    QVERIFY(loop.waitForFinished());
}

// Files beside kvt.ini other than kvt.ini and kvt.ini.bak: what saves left behind.
int strayFiles(const QString &folder)
{
    const QStringList expected { QStringLiteral("kvt.ini"), QStringLiteral("kvt.ini.bak") };
    int count = 0;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        count += expected.contains(name) ? 0 : 1;
    return count;
}

// The full-disk cases mount a small tmpfs of their own, so the test runs in a mount namespace
// of its own: nothing it mounts reaches the machine. Anyone but root gets a user namespace that
// makes them root there; it must be made before any thread starts.
bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool enterOwnMountNamespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER) != 0 || !writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // A chroot's root is no mount point and cannot be made private; the tmpfs is unmounted
    // again at the end of each case all the same.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
}

// A small tmpfs of our own, so that "full" is real and nothing else is filled.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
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
        QVERIFY(disk.mounted);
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

    // Whether the disk is full before the line or the line itself runs it full part-way, only
    // that line is lost: nothing of it stays to run into the next. The loss is told once, as a
    // failed write of the file it names.
    void fullDiskLosesOnlyTheLogLineThatDidNotFit_data()
    {
        QTest::addColumn<int>("partUnits"); // 0: written in one go
        QTest::newRow("in one go, the disk full before") << 0;
        QTest::newRow("in parts, the disk full after the first ones") << 8192;
    }
    void fullDiskLosesOnlyTheLogLineThatDidNotFit()
    {
        QFETCH(int, partUnits);
        SmallDisk disk;
        QVERIFY(disk.mounted);
        Settings settings;
        settings.KVTDir = disk.dir.path() + QLatin1Char('/');
        QVERIFY(QDir(disk.dir.path()).mkpath(QStringLiteral("Logs")));
        FakeClock clock;
        DailyLog log(settings, clock);
        ScriptedMessageBox messages;
        Notices notices(messages);
        log.setNotices(notices);
        log.AppendLogLine(QStringLiteral("first"));
        if (partUnits == 0) {
            fillUp(disk.path(QStringLiteral("filler")));
            log.AppendLogLine(QString(8192, QLatin1Char('y')));
            log.AppendLogLine(QString(8192, QLatin1Char('z')));
            QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
        } else {
            DailyLog::LongLine inParts(log, { QString(128 * 1024, QLatin1Char('y')), clock.now() });
            int parts = 1;
            for (; !inParts.advance(partUnits); ++parts) { }
            QVERIFY(parts > 16); // read through, then written until the disk was full
        }
        log.AppendLogLine(QStringLiteral("third"));
        QCOMPARE(Ini::read(log.todayPath()), QByteArray("[12:00:00]first\r\n[12:00:00]third\r\n"));
        QCoreApplication::processEvents();
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text, QStringLiteral("Log File Write Faild!!\n") + log.todayPath());
        QVERIFY(notices.told(QStringLiteral("log write")));
    }

    // Normal saves and the default-file write alike: kvt.ini is always one of the two whole
    // files (the default-file write keeps it in place until its replacement is committed, and
    // keeps the replaced file as kvt.ini.bak), and a temporary file that a kill leaves behind is
    // gone by the next save, so they never pile up.
    void killedWhileWritingNeverLosesKvtIni_data()
    {
        QTest::addColumn<QStringList>("mode");
        QTest::newRow("normal save") << QStringList();
        QTest::newRow("default file") << QStringList { QStringLiteral("default") };
    }

    void killedWhileWritingNeverLosesKvtIni()
    {
        QFETCH(QStringList, mode);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString ini = dir.filePath(QStringLiteral("kvt.ini"));
        QStringList other = Ini::goodLines(folder);
        other[0] = QStringLiteral("Timer=01:00:00");
        const QByteArray valid[] = { Ini::bytes(Ini::goodLines(folder)), Ini::bytes(other) };
        Ini::write(ini, valid[0]);

        for (int round = 0; round < 300; ++round) {
            runAndKill(QStringLiteral(SAVELOOP_BINARY), QStringList { dir.path() } + mode, 2000u, 20000u);
            const QByteArray now = Ini::read(ini);
            QVERIFY2(now == valid[0] || now == valid[1],
                qPrintable(QStringLiteral("round %1: kvt.ini %2 bytes").arg(round).arg(now.size())));
            if (QFile::exists(ini + QStringLiteral(".bak"))) {
                const QByteArray bak = Ini::read(ini + QStringLiteral(".bak"));
                QVERIFY2(bak == valid[0] || bak == valid[1],
                    qPrintable(QStringLiteral("round %1: .bak").arg(round)));
            }
            QVERIFY2(strayFiles(dir.path()) <= 1, qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    // A save meets another process's save between making its temporary file and locking it, the
    // moment widened by strace, which holds every flock of the first for half a second: the other
    // save's clearing must not take the new file for a killed save's, so both saves go through
    // and the later one's file stays.
    void racingSavesKeepEachOthersFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString ini = dir.filePath(QStringLiteral("kvt.ini"));
        Ini::write(ini, Ini::bytes(Ini::goodLines(folder)));
        QProcess slow;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")); // none under a tracer
        slow.setProcessEnvironment(environment);
        slow.start(QStringLiteral("strace"),
            { "-f", "-o", "/dev/null", "-e", "trace=flock", "-e", "inject=flock:delay_enter=500000",
                SAVELOOP_BINARY, dir.path(), "once" });
        QVERIFY2(slow.waitForStarted(), "strace is missing: scripts/setup installs it");
        const QStringList temporary { QStringLiteral(".kvt.ini.kovanti-save-*") };
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(dir.path()).entryList(temporary, QDir::Files | QDir::Hidden).isEmpty(), 20000);

        DiskLineFiles files;
        QVERIFY(files.replaceLines(ini, Ini::goodLines(folder), false));
        QVERIFY(slow.waitForFinished(20000));
        QVERIFY2(slow.exitStatus() == QProcess::NormalExit && slow.exitCode() == 0,
            "the slow save failed: " + slow.readAllStandardError());
        QStringList later = Ini::goodLines(folder);
        later[0] = QStringLiteral("Timer=01:00:00");
        QCOMPARE(Ini::read(ini), Ini::bytes(later));
        QCOMPARE(strayFiles(dir.path()), 0);
    }

    // A log line cut short by a kill stays cut, but the next run's line starts a line of its
    // own: every line is "[" and letters, never two run together.
    void killedWhileLoggingNeverGluesLines()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("20041103.txt"));
        int unterminated = 0;
        for (int round = 0; round < 40; ++round) {
            runAndKill(QStringLiteral(LOGLOOP_BINARY), { log }, 10000u, 60000u);
            const QByteArray bytes = Ini::read(log);
            QList<QByteArray> lines = bytes.split('\n');
            const QByteArray last = lines.takeLast(); // after the final LF, or a line cut short
            for (const QByteArray &line : std::as_const(lines)) {
                QVERIFY2(line.endsWith('\r') && line.lastIndexOf('[') == 0 && line.count('\r') == 1,
                    qPrintable(QStringLiteral("round %1: a line of %2 bytes").arg(round).arg(line.size())));
            }
            QVERIFY(last.lastIndexOf('[') <= 0);
            // Keep the file small, but as the kill left its end.
            unterminated += last.isEmpty() ? 0 : 1;
            Ini::write(
                log, last.isEmpty() ? QByteArray() : QByteArray("[cut") + (last.endsWith('\r') ? "\r" : ""));
        }
        qInfo("%d of 40 kills cut a line short", unterminated);
    }
};

int main(int argc, char *argv[])
{
    if (!enterOwnMountNamespace()) {
        qCritical("tst_diskfaults: no mount namespace of its own could be made");
        return 1;
    }
    QCoreApplication app(argc, argv);
    DiskFaultsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_diskfaults.moc"
