// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Checks SystemFolders against real files and folders, and FileInstanceLock against lock files in
// a runtime folder that initTestCase sets before any case takes a lock. Several lock objects in
// one process play several running programs, and destroying one plays its end. The crashed-run
// cases instead write a lock file by hand that names a process already gone. The lock objects are
// local to their case, so they are gone before the next one starts.
class TestFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        // The instance lock lives in the runtime folder; this run gets one of its own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // Needs a test binary in a folder that can be written to. The listing asks for hidden files
    // because the probe's name starts with a dot and would otherwise be left out.
    void programFolderIsTheExecutablesWhenWritable()
    {
        SystemFolders folders;
        QCOMPARE(folders.programFolder(), QCoreApplication::applicationDirPath());
        // The probe file is gone again.
        QCOMPARE(QDir(QCoreApplication::applicationDirPath())
                     .entryList({ ".kovanti-probe-*" }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    void folderExists()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SystemFolders folders;
        QCOMPARE(folders.folderExists(dir.path()), std::optional<bool>(true));
        QCOMPARE(folders.folderExists(dir.path() + QLatin1Char('/')), std::optional<bool>(true));
        QCOMPARE(folders.folderExists(dir.filePath(QStringLiteral("missing"))), std::optional<bool>(false));
        // Something exists at this path, but a plain file is no folder, so the answer is a
        // definite no.
        QCOMPARE(folders.folderExists(file.fileName()), std::optional<bool>(false));
        // A path that leads through a plain file cannot exist either, and that too counts as no
        // rather than as an unanswered test.
        QCOMPARE(
            folders.folderExists(file.fileName() + QStringLiteral("/under")), std::optional<bool>(false));
    }

    void folderTestThatCannotBeMade()
    {
        QTemporaryDir dir;
        SystemFolders folders;
        // File names on the usual Linux filesystems end at 255 bytes, so the system refuses one of
        // 300 outright. The answer is then empty, neither yes nor no.
        QCOMPARE(folders.folderExists(dir.filePath(QString(300, QLatin1Char('x')))), std::nullopt);
        // The first call makes "a" point to "b" and the second makes "b" point to "a". Following
        // either never ends, so the system gives up with an error instead of finding the folder
        // missing.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
        QCOMPARE(folders.folderExists(dir.filePath(QStringLiteral("a"))), std::nullopt);
    }

    void createFolder()
    {
        QTemporaryDir dir;
        SystemFolders folders;
        const QString logs = dir.filePath(QStringLiteral("Logs"));
        QVERIFY(folders.createFolder(logs));
        QVERIFY(QFileInfo(logs).isDir());
        QVERIFY(!folders.createFolder(logs)); // already there
        // Only the last part of the path is made: with its parent missing, the call fails.
        QVERIFY(!folders.createFolder(dir.filePath(QStringLiteral("missing/Logs"))));
    }

    void secondInstanceFindsTheFirst()
    {
        // Held by pointer so that reset() can end this instance in the middle of the case.
        auto first = std::make_unique<FileInstanceLock>();
        QCOMPARE(first->takeNormalLock(), LockTest::Held);
        QCOMPARE(first->takeNormalLock(), LockTest::Held); // its own lock is no other instance
        FileInstanceLock second;
        QCOMPARE(second.takeNormalLock(), LockTest::OtherRunning);
        first.reset();
        // The refused second object still exists here, so this also shows that a refusal leaves
        // nothing locked.
        FileInstanceLock third;
        QCOMPARE(third.takeNormalLock(), LockTest::Held);
    }

    void manualInstancesAreSeenByANormalStartOnly()
    {
        auto manual = std::make_unique<FileInstanceLock>();
        manual->markManualInstance();
        auto secondManual = std::make_unique<FileInstanceLock>();
        secondManual->markManualInstance(); // manual runs make no test and take no one's place
        FileInstanceLock normal;
        QCOMPARE(normal.takeNormalLock(), LockTest::OtherRunning);
        // One of two manual instances ends. The other must still be enough to refuse a normal
        // start.
        manual.reset();
        QCOMPARE(normal.takeNormalLock(), LockTest::OtherRunning);
        // The refused start held nothing: a normal start beside the manual one is still refused
        // by the manual one alone, and goes ahead once it has ended.
        FileInstanceLock other;
        QCOMPARE(other.takeNormalLock(), LockTest::OtherRunning);
        secondManual.reset();
        // The same object that was refused twice may try again, and succeeds now that no manual
        // instance is left.
        QCOMPARE(normal.takeNormalLock(), LockTest::Held);
        FileInstanceLock later;
        QCOMPARE(later.takeNormalLock(), LockTest::OtherRunning);
    }

    void manualLockOfACrashedRunIsTakenOver()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        // Read while the process is known to have started, since QProcess gives 0 once it has
        // finished.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(m_runtime.filePath(QStringLiteral("kovanti-manual.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Three lines: the process id, the application name and the host name. Name and host are
        // this run's own, so the ended process is what marks the lock as left over.
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        FileInstanceLock next;
        QCOMPARE(next.takeNormalLock(), LockTest::Held);
    }

    void lockOfACrashedRunIsTakenOver()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // As in the manual case, but with the file of the normal lock, which the new start must
        // take for itself.
        QFile lock(m_runtime.filePath(QStringLiteral("kovanti.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        FileInstanceLock next;
        QCOMPARE(next.takeNormalLock(), LockTest::Held);
    }
};

// No case needs a GUI, but the application folder and name come from QCoreApplication, which this
// macro makes.
QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
