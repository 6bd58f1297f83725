// SPDX-License-Identifier: GPL-3.0-or-later
// The real instance lock between processes, as starts of the program meet it: each start is a
// lockholder process with a runtime folder of the test's making. The test runs as root of a mount
// namespace of its own (private-mounts), so that its folders can be tiny, full or read-only
// tmpfs mounts that vanish with it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr int WaitMs = 20000;

enum class Folder {
    Plain, // an empty tmpfs
    Missing, // the runtime folder does not exist
    ReadOnly, // an empty tmpfs mounted read-only
    ReadOnlyLeftFiles, // read-only, holding the lock files of an earlier run
    Full, // a tiny tmpfs with no block left
    NoInodes, // a tmpfs that cannot hold one more file
    WriteDenied, // a stale kovanti.lock whose mode denies writing, left with a gone run's id
    PipeLock, // a named pipe where kovanti.lock belongs
    PipeManualLock, // a named pipe where kovanti-manual.lock belongs
    DeviceLock, // the null device where kovanti.lock belongs
};

bool run(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// A runtime folder in the given condition; unmounted again when it goes.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(Folder condition)
    {
        if (condition == Folder::Missing)
            return;
        QVERIFY(QDir().mkpath(m_path));
        QStringList options { QStringLiteral("mode=0700") };
        if (condition == Folder::Full)
            options << QStringLiteral("size=64k");
        if (condition == Folder::NoInodes)
            options << QStringLiteral("nr_inodes=1"); // the folder itself takes the only one
        QVERIFY2(run(QStringLiteral("mount"),
                     { "-t", "tmpfs", "-o", options.join(QLatin1Char(',')), "kovanti-runtime", m_path }),
            "no tmpfs could be mounted; run the test through private-mounts");
        m_mounted = true;
        if (condition == Folder::Full)
            fill();
        if (condition == Folder::ReadOnlyLeftFiles || condition == Folder::WriteDenied)
            leaveLockFiles();
        if (condition == Folder::WriteDenied)
            QVERIFY(QFile::setPermissions(m_path + QStringLiteral("/kovanti.lock"), QFile::ReadOwner));
        if (condition == Folder::PipeLock || condition == Folder::PipeManualLock) {
            const char *name = condition == Folder::PipeLock ? "/kovanti.lock" : "/kovanti-manual.lock";
            QCOMPARE(::mkfifo(QFile::encodeName(m_path + QLatin1String(name)).constData(), 0600), 0);
        }
        if (condition == Folder::DeviceLock) {
            m_device = m_path + QStringLiteral("/kovanti.lock");
            QVERIFY(QFile(m_device).open(QIODevice::WriteOnly));
            QVERIFY(run(QStringLiteral("mount"), { "--bind", "/dev/null", m_device }));
        }
        // Read-only for this mount alone: a user namespace may not remount the tmpfs itself.
        if (condition == Folder::ReadOnly || condition == Folder::ReadOnlyLeftFiles)
            QVERIFY(run(QStringLiteral("mount"), { "-o", "remount,bind,ro", m_path }));
        if (condition == Folder::NoInodes)
            QVERIFY(!QFile(m_path + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
    }
    ~RuntimeFolder()
    {
        if (!m_device.isEmpty())
            run(QStringLiteral("umount"), { m_device });
        if (m_mounted)
            run(QStringLiteral("umount"), { m_path });
    }
    QString path() const { return m_path; }

private:
    void fill()
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        QCOMPARE(filler.write(block.left(1)), qint64(-1));
    }
    // What an earlier run left: a lock naming a process that is gone, and the manual runs' file.
    void leaveLockFiles()
    {
        QFile normal(m_path + QStringLiteral("/kovanti.lock"));
        QVERIFY(normal.open(QIODevice::WriteOnly));
        normal.write("999999\nkovanti\nhost\n");
        normal.close();
        QFile manual(m_path + QStringLiteral("/kovanti-manual.lock"));
        QVERIFY(manual.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_base;
    QString m_path = m_base.path() + QStringLiteral("/run");
    bool m_mounted = false;
    QString m_device; // a file the device is bound onto
};

// The starts of one case; each that holds on is ended when the case ends.
class Starts
{
public:
    explicit Starts(const QString &runtime)
        : m_runtime(runtime)
    {
    }
    ~Starts()
    {
        for (const auto &start : m_starts) {
            start->closeWriteChannel();
            if (!start->waitForFinished(WaitMs))
                start->kill();
            start->waitForFinished();
        }
    }
    // Starts one in mode ("normal" or "manual") and gives the line it printed, the runtime
    // folder written as RUNTIME.
    QString start(const QString &mode)
    {
        auto start = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        start->setProcessEnvironment(environment);
        start->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start->start(QStringLiteral(LOCKHOLDER_BINARY), { mode });
        QString line;
        if (start->waitForStarted(WaitMs)) {
            while (!start->canReadLine() && start->waitForReadyRead(WaitMs)) { }
            line = QString::fromUtf8(start->readLine()).trimmed();
        }
        m_starts.push_back(std::move(start));
        return line.replace(m_runtime, QStringLiteral("RUNTIME"));
    }
    // Kills the index-th start at once, as a crash or kill -9 ends the program.
    void kill(int index)
    {
        QProcess &start = *m_starts.at(index);
        start.kill();
        QVERIFY(start.waitForFinished(WaitMs));
    }

private:
    QString m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_starts;
};
} // namespace

Q_DECLARE_METATYPE(Folder)

class TestInstanceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // steps: "normal" or "manual" starts one; "kill N" kills the N-th start (from 0). seen: the
    // line each start printed.
    void starts_data()
    {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("seen");

        const QString unavailable = QStringLiteral("unavailable RUNTIME");
        QTest::newRow("a second normal start is refused")
            << Folder::Plain << QStringList { "normal", "normal" } << QStringList { "held", "other" };
        QTest::newRow("a refused start holds nothing; a killed holder holds nothing")
            << Folder::Plain << QStringList { "normal", "normal", "kill 0", "normal", "normal" }
            << QStringList { "held", "other", "held", "other" };
        QTest::newRow("a manual copy is seen by a normal start")
            << Folder::Plain << QStringList { "manual", "normal" } << QStringList { "manual", "other" };
        QTest::newRow("manual copies run side by side and are all seen")
            << Folder::Plain << QStringList { "manual", "manual", "kill 0", "normal" }
            << QStringList { "manual", "manual", "other" };
        QTest::newRow("a killed manual copy is no longer seen")
            << Folder::Plain << QStringList { "manual", "kill 0", "normal" }
            << QStringList { "manual", "held" };
        QTest::newRow("a manual copy started beside a normal one is seen once that has gone")
            << Folder::Plain << QStringList { "normal", "manual", "kill 0", "normal" }
            << QStringList { "held", "manual", "other" };
        QTest::newRow("no runtime folder: no lock")
            << Folder::Missing << QStringList { "manual", "normal" } << QStringList { "manual", unavailable };
        QTest::newRow("read-only folder: no lock, never two copies")
            << Folder::ReadOnly << QStringList { "manual", "normal", "normal" }
            << QStringList { "manual", unavailable, unavailable };
        QTest::newRow("read-only folder with an earlier run's files: the lock needs no write")
            << Folder::ReadOnlyLeftFiles << QStringList { "normal", "normal" }
            << QStringList { "held", "other" };
        QTest::newRow("read-only folder with an earlier run's files: manual copies seen")
            << Folder::ReadOnlyLeftFiles << QStringList { "manual", "manual", "normal" }
            << QStringList { "manual", "manual", "other" };
        QTest::newRow("full folder: the lock needs no space")
            << Folder::Full << QStringList { "normal", "normal", "kill 0", "normal" }
            << QStringList { "held", "other", "held" };
        QTest::newRow("full folder: manual copies seen")
            << Folder::Full << QStringList { "manual", "manual", "normal" }
            << QStringList { "manual", "manual", "other" };
        QTest::newRow("folder out of inodes: no lock")
            << Folder::NoInodes << QStringList { "manual", "normal" }
            << QStringList { "manual", unavailable };
        // As root, or root of the test's namespace, the mode denies nothing; the read-only rows
        // above make the same condition for root.
        QTest::newRow("stale lock whose mode denies writing: the lock needs no write")
            << Folder::WriteDenied << QStringList { "normal", "normal" } << QStringList { "held", "other" };
        // Opened without waiting for a writer, and refused for being no regular file.
        QTest::newRow("pipe as the lock: refused at once")
            << Folder::PipeLock << QStringList { "manual", "normal" }
            << QStringList { "manual", unavailable };
        QTest::newRow("pipe as the manual copies' lock: refused at once")
            << Folder::PipeManualLock << QStringList { "manual", "normal" }
            << QStringList { "manual", unavailable };
        QTest::newRow("device as the lock: refused, although it can be locked")
            << Folder::DeviceLock << QStringList { "normal", "normal" }
            << QStringList { unavailable, unavailable };
    }
    void starts()
    {
        QFETCH(Folder, folder);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, seen);

        RuntimeFolder runtime(folder);
        if (QTest::currentTestFailed())
            return;
        Starts starts(runtime.path());
        QStringList printed;
        for (const QString &step : steps) {
            if (step.startsWith(QStringLiteral("kill ")))
                starts.kill(step.mid(5).toInt());
            else
                printed << starts.start(step);
        }
        QCOMPARE(printed, seen);
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
