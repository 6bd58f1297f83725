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

#include <unistd.h>

// Checks where the program keeps its files and how its starts exclude one another, on the real
// file system within temporary folders. SystemFolders is asked for the program folder, for folders
// that exist, are missing or cannot be tested, and to make new ones. For FileInstanceLock, several
// objects in one process stand for several runs. They share the lock files in m_runtime, so each
// test must have let go of its locks before the next begins; the end of the lock objects does
// that.
class TestFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private Q_SLOTS:
    // Qt Test calls this ahead of the test functions, so the variable is in place before the first
    // lock is taken. The folder is a member and so outlasts the locks of each test.
    void initTestCase()
    {
        // The instance lock lives in the runtime folder; this run gets one of its own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void programFolderIsTheExecutablesWhenWritable()
    {
        // This expects the folder holding the test executable to be writable for the user running
        // it.
        SystemFolders folders;
        QCOMPARE(folders.programFolder(), QCoreApplication::applicationDirPath());
        // The probe file is gone again.
        QCOMPARE(QDir(QCoreApplication::applicationDirPath())
                     .entryList({ ".kovanti-probe-*" }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    // Where this user cannot create files in the executable's folder, the program folder is the
    // user's data folder, made on first use. The folder's mode denies root nothing, so root runs
    // the copy without its capabilities, as any user does.
    void programFolderIsTheDataFolderWhenTheExecutablesIsNotWritable()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkdir(bin));
        const QString copy = bin + QStringLiteral("/programfolder");
        // The copy has to be made while the folder can still be written.
        QVERIFY(QFile::copy(QStringLiteral(PROGRAMFOLDER_BINARY), copy));
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(bin, readOnly));
        // Removing the copy needs write permission on its folder. The guard is declared after dir
        // and so runs before it, which lets the temporary folder be deleted even when a check
        // fails early.
        const auto writable = qScopeGuard([&] { QFile::setPermissions(bin, readOnly | QFile::WriteOwner); });

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This folder does not exist yet, so the run has to make it, and the user's real data
        // folder stays out of the test.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(environment);
        // Error output goes to the test's own, which leaves only the printed path to read from
        // standard output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A program run by root regains capabilities at exec from the inheritable and bounding
        // sets, so both are emptied; dropping one alone would leave a way back.
        if (geteuid() == 0)
            process.start(QStringLiteral("setpriv"), { "--inh-caps=-all", "--bounding-set=-all", copy });
        else
            process.start(copy, {});
        // This also fails when the program could not be started, for example where setpriv is
        // missing.
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QString dataFolder = dir.filePath(QStringLiteral("data/Kovanti"));
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), dataFolder);
        QVERIFY(QFileInfo(dataFolder).isDir());
    }

    void folderExists()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SystemFolders folders;
        // The optional separates a clear yes or no from a test that could not be made, which the
        // next test covers.
        QCOMPARE(folders.folderExists(dir.path()), std::optional<bool>(true));
        QCOMPARE(folders.folderExists(dir.path() + QLatin1Char('/')), std::optional<bool>(true));
        QCOMPARE(folders.folderExists(dir.filePath(QStringLiteral("missing"))), std::optional<bool>(false));
        // Something exists at this path, but it is a plain file, so the answer is no.
        QCOMPARE(folders.folderExists(file.fileName()), std::optional<bool>(false));
        // A path that runs through a plain file cannot lead to a folder, so this is a definite no
        // and not an unknown.
        QCOMPARE(
            folders.folderExists(file.fileName() + QStringLiteral("/under")), std::optional<bool>(false));
    }

    void folderTestThatCannotBeMade()
    {
        QTemporaryDir dir;
        SystemFolders folders;
        // 300 characters exceed the 255 bytes that common Linux file systems allow for a name, so
        // the lookup itself fails and says nothing about existence.
        QCOMPARE(folders.folderExists(dir.filePath(QString(300, QLatin1Char('x')))), std::nullopt);
        // The second argument is the link's name: a points to b, then b to a. Following either
        // goes round until the system gives up, again without a yes or no.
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
        // True means that this call made the folder, so one already there gives false.
        QVERIFY(!folders.createFolder(logs)); // already there
        // Parents are not made along the way: without "missing" there is no place for Logs.
        QVERIFY(!folders.createFolder(dir.filePath(QStringLiteral("missing/Logs"))));
    }

    void secondInstanceFindsTheFirst()
    {
        // Held by pointer so that reset can end this run in the middle of the test.
        auto first = std::make_unique<FileInstanceLock>();
        QCOMPARE(first->takeNormalLock(), LockTest::Held);
        QCOMPARE(first->takeNormalLock(), LockTest::Held); // its own lock is no other instance
        FileInstanceLock second;
        QCOMPARE(second.takeNormalLock(), LockTest::OtherRunning);
        first.reset();
        // The refused second object is still alive here, so this also shows that a refusal leaves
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
        manual.reset();
        // One manual run has ended, but the other is enough to refuse a normal start.
        QCOMPARE(normal.takeNormalLock(), LockTest::OtherRunning);
        // The refused start held nothing: a normal start beside the manual one is still refused
        // by the manual one alone, and goes ahead once it has ended.
        FileInstanceLock other;
        QCOMPARE(other.takeNormalLock(), LockTest::OtherRunning);
        secondManual.reset();
        // The object refused twice before can simply try again and now gets the lock, which in
        // turn refuses the start after it.
        QCOMPARE(normal.takeNormalLock(), LockTest::Held);
        FileInstanceLock later;
        QCOMPARE(later.takeNormalLock(), LockTest::OtherRunning);
    }

    void manualLockOfACrashedRunIsTakenOver()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        // The id has to be read before the wait below, because QProcess gives 0 once the process
        // has finished. After that wait it names a process that is gone.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(m_runtime.filePath(QStringLiteral("kovanti-manual.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Process id, application name and host name, one per line, as QLockFile writes them. The
        // file is there but no process holds it, so its presence alone must not refuse a start.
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
        // The same leftover as in the test before, this time in the file of the normal lock.
        QFile lock(m_runtime.filePath(QStringLiteral("kovanti.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        FileInstanceLock next;
        QCOMPARE(next.takeNormalLock(), LockTest::Held);
    }
};

// A QCoreApplication is enough, so no display is needed, but there must be one: applicationDirPath
// depends on it.
QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
