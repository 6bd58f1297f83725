// SPDX-License-Identifier: GPL-3.0-or-later
// The built program, attached to station-sim on a private bus, asked to end by the system (a
// desktop logout sends SIGTERM): it ends as its close box ends it, saving kvt.ini.
#include "privateopt.h"
#include "support/settingsfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
// Whether the process catches all three signals yet: its handlers come once start-up is over.
bool catchesQuitSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
        const auto bit = [](int signal) { return 1ULL << (signal - 1); };
        const qulonglong wanted = bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT);
        return (caught & wanted) == wanted;
    }
    return false;
}
} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalSavesKvtIniAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalSavesKvtIniAndEnds()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString program = folder + QStringLiteral("kovanti");
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), program));
        // Written with LF ends, which the reader takes and every save turns into CR LF.
        const QStringList lines = Ini::goodLines(folder);
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines, "\n"));

        QProcess kovanti;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        kovanti.setProcessEnvironment(environment);
        kovanti.setProcessChannelMode(QProcess::ForwardedChannels);
        // EchoLink's folder is there, so no question comes and the program attaches to the bus.
        PrivateOpt::start(kovanti, program, { QStringLiteral("/opt/Quorvel/EchoLink") });
        QVERIFY(kovanti.waitForStarted());
        const auto stop = qScopeGuard([&] {
            kovanti.kill();
            kovanti.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(catchesQuitSignals(kovanti.processId()), 20000);
        QVERIFY(QFileInfo(folder + QStringLiteral("Logs")).isDir()); // it ran in normal mode

        ::kill(pid_t(kovanti.processId()), signal);
        QVERIFY2(kovanti.waitForFinished(20000), "the signal did not end the program");
        QCOMPARE(kovanti.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kovanti.exitCode(), 0);
        QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), Ini::bytes(lines));
    }
};

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "tst_quitsignals.moc"
