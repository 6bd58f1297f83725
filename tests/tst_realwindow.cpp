// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the built program in a real X window, as a user would, from a folder of its own (the
// program's folder is the executable's), answers "Manual mode ?" and chooses Exit with the
// keyboard through xdotool. The program runs with a private /opt (privateopt.h), so whether
// EchoLink's folder is there is the test's choice, not the machine's.
#include "privateopt.h"
#include "settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int WaitMs = 20000;

// Runs xdotool and gives what it printed; nullopt when it failed or did not end in time.
std::optional<QString> run(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(WaitMs)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    QString out = QString::fromUtf8(tool.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

QString xdotool(const QStringList &arguments)
{
    return run(arguments).value_or(QString());
}

// The first visible window whose name matches, waiting for it to appear.
QString findWindow(const QString &namePattern)
{
    return xdotool({ "search", "--sync", "--onlyvisible", "--name", namePattern })
        .section(QLatin1Char('\n'), 0, 0);
}

bool typeInto(const QString &window, const QStringList &keys)
{
    if (!run({ "windowfocus", "--sync", window }))
        return false;
    QTest::qWait(200); // the toolkit takes the focus change before the keys arrive
    for (const QString &key : keys) {
        if (!run({ "key", "--clearmodifiers", key }))
            return false;
        QTest::qWait(200);
    }
    return true;
}
} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void manualRunReadsAndWritesKvtIni()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString program = folder + QStringLiteral("kovanti");
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), program));
        QStringList lines = Ini::goodLines(folder);
        lines[9] = QStringLiteral("Position= 150, 150, 6000, 8010");
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines));

        QProcess kovanti;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        kovanti.setProcessEnvironment(environment);
        kovanti.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        PrivateOpt::start(kovanti, program); // no EchoLink folder, so the question comes
        QVERIFY(kovanti.waitForStarted());
        const auto stop = qScopeGuard([&] {
            kovanti.kill();
            kovanti.waitForFinished();
        });

        const QString question = findWindow(QStringLiteral("^Kovanti$"));
        QVERIFY2(!question.isEmpty(), "no \"Manual mode ?\" box");
        QVERIFY(typeInto(question, { QStringLiteral("y") }));

        const QString window = findWindow(QStringLiteral("^KVT Ver"));
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(xdotool({ "getwindowname", window }).startsWith(QStringLiteral("KVT Ver.0.1.8 ")));
        // Within about half a second the tick puts the date and time behind the front.
        QTRY_VERIFY_WITH_TIMEOUT(
            xdotool({ "getwindowname", window }).size() > QStringLiteral("KVT Ver.0.1.8 ").size(), 5000);
        // Manual mode: 1800 twips high at 96 DPI, and as wide as the file said.
        QVERIFY(xdotool({ "getwindowgeometry", window }).contains(QStringLiteral("Geometry: 400x120")));

        QVERIFY(typeInto(window, { QStringLiteral("alt+f"), QStringLiteral("e") }));
        QVERIFY2(kovanti.state() == QProcess::NotRunning || kovanti.waitForFinished(WaitMs),
            "Exit did not end the program");
        QCOMPARE(kovanti.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kovanti.exitCode(), 0);

        lines[9] = QStringLiteral("Position= 150, 150, 6000, 1800");
        QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), Ini::bytes(lines));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Logs"))); // no daily-log folder in manual mode
    }

    // With EchoLink's folder there no question comes; without a bus EchoLink cannot be made, so
    // start-up is abandoned and the window stays in its design state until Exit.
    void echoLinkFolderPresentAsksNoQuestion()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString program = folder + QStringLiteral("kovanti");
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), program));
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(Ini::goodLines(folder)));

        QProcess kovanti;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        kovanti.setProcessEnvironment(environment);
        kovanti.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        PrivateOpt::start(kovanti, program, { QStringLiteral("/opt/Quorvel/EchoLink") });
        QVERIFY(kovanti.waitForStarted());
        const auto stop = qScopeGuard([&] {
            kovanti.kill();
            kovanti.waitForFinished();
        });

        const QString launch = findWindow(QStringLiteral("^missing!!$"));
        QVERIFY2(!launch.isEmpty(), "no \"Launch EchoLink Faild!!\" box");
        QVERIFY(run({ "search", "--onlyvisible", "--name", "^Kovanti$" }) == std::nullopt); // no question
        QVERIFY(typeInto(launch, { QStringLiteral("Return") }));

        const QString window = findWindow(QStringLiteral("^Kovanti$"));
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(typeInto(window, { QStringLiteral("alt+f"), QStringLiteral("e") }));
        QVERIFY2(kovanti.state() == QProcess::NotRunning || kovanti.waitForFinished(WaitMs),
            "Exit did not end the program");
        QCOMPARE(kovanti.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kovanti.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
