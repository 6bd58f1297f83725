// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs' command lines, as a shell user meets them: the built executables are run with
// each line and their status and output read back.
#include <QProcess>
#include <QTest>

namespace
{
// Starts a built program as a child process and holds its exit status, standard output and
// standard error against a table of expected answers. Each table row becomes one call of run(),
// which starts the program without display variables and hands back an Outcome. A status of -1
// stands for a run that gave no usable exit code; the rows expect 0 or 2, so such a run fails its
// row.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // No display: whatever is answered must be answered before the toolkit needs one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well as the two display variables: a value inherited from the caller
    // could select a platform that needs no display and hide a program that starts its toolkit too
    // early.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    // The arguments go over as a list with no shell between, so each entry reaches the program as
    // exactly one argument.
    process.start(program, arguments);
    // False comes back both after 20 seconds and when the program could not be started. The second
    // wait, after kill(), lets the child end before the QProcess is destroyed.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1 with empty
    // texts.
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError()) };
}
} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs answers() once for every row built here. The column names and types must match
    // the QFETCH lines there.
    void answers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output must hold
        QTest::addColumn<QString>("err"); // what standard error must hold; empty: nothing at all

        const QString kovanti = QStringLiteral(KOVANTI_BINARY);
        const QString sim = QStringLiteral(STATION_SIM_BINARY);
        // The version is spelled out here and again in the station-sim row, so both must change
        // along with the programs' version.
        const QString version = QStringLiteral("kovanti 0.1.8\n");
        const QString usage = QStringLiteral("Usage: kovanti [options]");

        QTest::newRow("--version") << kovanti << QStringList { "--version" } << 0 << version << QString();
        QTest::newRow("-v") << kovanti << QStringList { "-v" } << 0 << version << QString();
        QTest::newRow("--help") << kovanti << QStringList { "--help" } << 0 << usage << QString();
        QTest::newRow("-h") << kovanti << QStringList { "-h" } << 0 << QStringLiteral("--version")
                            << QString();
        // The toolkit's options, with their values, are not the program's to refuse.
        QTest::newRow("-platform value")
            << kovanti << QStringList { "-platform", "offscreen", "--version" } << 0 << version << QString();
        QTest::newRow("-style value")
            << kovanti << QStringList { "-style", "fusion", "--version" } << 0 << version << QString();
        QTest::newRow("-style=value")
            << kovanti << QStringList { "-style=fusion", "--version" } << 0 << version << QString();
        QTest::newRow("-geometry value") << kovanti << QStringList { "-geometry", "376x564+0+0", "--version" }
                                         << 0 << version << QString();
        // "-reverse" contains a v. Were it read as a bundle of short options, the version would be
        // printed and the usage text would be absent.
        QTest::newRow("-reverse is no -v")
            << kovanti << QStringList { "-reverse", "--help" } << 0 << usage << QString();
        // Refused: the error, then the usage, on standard error; nothing on standard output.
        QTest::newRow("unknown long") << kovanti << QStringList { "--bogus" } << 2 << QString()
                                      << QStringLiteral("kovanti: Unknown option 'bogus'.");
        QTest::newRow("unknown short") << kovanti << QStringList { "-x" } << 2 << QString()
                                       << QStringLiteral("kovanti: Unknown option 'x'.");
        // A refusal wins over --version and --help wherever the unknown option stands: status 2,
        // and standard output stays empty.
        QTest::newRow("unknown before --version")
            << kovanti << QStringList { "--bogus", "--version" } << 2 << QString() << usage;
        QTest::newRow("unknown after --help")
            << kovanti << QStringList { "--help", "--bogus" } << 2 << QString() << usage;
        QTest::newRow("toolkit option without its value")
            << kovanti << QStringList { "-platform" } << 2 << QString()
            << QStringLiteral("kovanti: Missing value after '-platform'.");
        QTest::newRow("station-sim --version")
            << sim << QStringList { "--version" } << 0 << QStringLiteral("station-sim 0.1.8\n") << QString();
        // Asking for --help alongside shows that --headless is accepted, and the help text must
        // list it too.
        QTest::newRow("station-sim --headless is its own") << sim << QStringList { "--headless", "--help" }
                                                           << 0 << QStringLiteral("--headless") << QString();
        QTest::newRow("station-sim unknown") << sim << QStringList { "--bogus" } << 2 << QString()
                                             << QStringLiteral("Usage: station-sim [options]");
    }

    void answers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const Outcome outcome = run(program, arguments);
        // The status is compared first, and a failed QCOMPARE leaves the function, so a timeout
        // shows up as -1 against the expected status.
        QCOMPARE(outcome.status, status);
        if (out.isEmpty())
            QCOMPARE(outcome.out, QString());
        else
            QVERIFY2(outcome.out.contains(out), qPrintable(outcome.out));
        if (err.isEmpty())
            QCOMPARE(outcome.err, QString());
        else
            QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
        // Rows whose err column holds just the error line get their usage check here.
        if (status != 0) // the usage follows the error
            QVERIFY2(outcome.err.contains(QStringLiteral("[options]")), qPrintable(outcome.err));
    }
};

// The test itself runs on a QCoreApplication and so needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
