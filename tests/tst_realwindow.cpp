// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the built program in a real X window, as a user would, from a folder of its own (the
// program's folder is the executable's), answers "Manual mode ?" and chooses Exit with the
// keyboard through xdotool. The program runs with a private /opt (privateopt.h), so whether
// EchoLink's folder is there is the test's choice, not the machine's.
#include "privateopt.h"
#include "support/privatebus.h"
#include "support/settingsfixture.h"
#include "support/silentsocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int WaitMs = 20000;

// Runs xdotool and gives what it printed; nullopt when it failed or did not end in time.
std::optional<QString> run(const QStringList &arguments, int waitMs = WaitMs)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(waitMs)) {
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

// The first visible window whose name matches, waiting up to waitMs for it to appear. A search
// fails when a window goes while it looks (a box just answered); it is then made again.
QString findWindow(const QString &namePattern, int waitMs = WaitMs)
{
    const QDeadlineTimer deadline(waitMs);
    do {
        const std::optional<QString> found = run({ "search", "--onlyvisible", "--name", namePattern });
        if (found && !found->isEmpty())
            return found->section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return {};
}

// The keys follow the focus change in the X server's order, so the toolkit takes that first.
bool typeInto(const QString &window, const QStringList &keys)
{
    if (!run({ "windowfocus", "--sync", window }))
        return false;
    for (const QString &key : keys) {
        if (!run({ "key", "--clearmodifiers", key }))
            return false;
    }
    return true;
}

// Starts the program copied into folder, with that folder as its runtime folder, the session
// bus at busAddress (none by default), and a private /opt that holds only the folders given.
void startFromFolder(QProcess &kovanti, const QString &folder, const QStringList &optFolders = {},
    const QString &busAddress = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!busAddress.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    kovanti.setProcessEnvironment(environment);
    kovanti.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    PrivateOpt::start(kovanti, folder + QStringLiteral("kovanti"), optFolders);
}

// Chooses File > Exit in the program's main window and sees the program end normally.
void chooseExit(QProcess &kovanti, const QString &window)
{
    QVERIFY(typeInto(window, { QStringLiteral("alt+f"), QStringLiteral("e") }));
    QVERIFY2(kovanti.state() == QProcess::NotRunning || kovanti.waitForFinished(WaitMs),
        "Exit did not end the program");
    QCOMPARE(kovanti.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kovanti.exitCode(), 0);
}

// A manual-mode run of the program copied into folder: presses Enter on each of okBoxes boxes
// that come first (the default file's name), answers "Manual mode ?" with Yes, gives the main
// window to check (which waits for what it looks for), then chooses Exit and waits for the end.
// optFolders are made in its /opt.
void runManualMode(const QString &folder, int okBoxes, const std::function<void(const QString &)> &check,
    const QStringList &optFolders = {})
{
    QProcess kovanti;
    startFromFolder(kovanti, folder, optFolders); // no EchoLink folder: the question comes
    QVERIFY(kovanti.waitForStarted());
    const auto stop = qScopeGuard([&] {
        kovanti.kill();
        kovanti.waitForFinished();
    });
    for (int i = 0; i < okBoxes; ++i) {
        const QString box = findWindow(QStringLiteral("^Kovanti$"));
        QVERIFY2(!box.isEmpty(), "no box with the settings file's name");
        QVERIFY(typeInto(box, { QStringLiteral("Return") }));
        QTRY_VERIFY(run({ "search", "--onlyvisible", "--name", "^Kovanti$" }).value_or(box) != box);
    }
    const QString question = findWindow(QStringLiteral("^Kovanti$"));
    QVERIFY2(!question.isEmpty(), "no \"Manual mode ?\" box");
    QVERIFY(typeInto(question, { QStringLiteral("y") }));
    const QString window = findWindow(QStringLiteral("^KVT Ver"));
    QVERIFY2(!window.isEmpty(), "no main window");
    check(window);
    if (QTest::currentTestFailed())
        return;
    chooseExit(kovanti, window);
}

// The numbers of a line such as "Geometry: 400x120" or "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 23, 4".
QList<int> numbersIn(const QString &text)
{
    QList<int> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured().toInt();
    return numbers;
}

// What an X11 tool of x11-utils prints about a window.
QString x11Tool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(WaitMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's outer place and size in pixels, frame included, as the window manager has it.
// (xdotool's getwindowgeometry adds the frame to the place a second time; xwininfo does not.)
QRect outerPixels(const QString &window)
{
    // left, right, top, bottom
    const QList<int> frame = numbersIn(
        x11Tool(QStringLiteral("xprop"), { "-id", window, "_NET_FRAME_EXTENTS" }).section('=', 1));
    const QString info = x11Tool(QStringLiteral("xwininfo"), { "-id", window });
    const auto field = [&info](const char *name) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return line.match(info).captured(1).toInt();
    };
    if (frame.size() != 4)
        return {};
    return { field("Absolute upper-left X") - frame[0], field("Absolute upper-left Y") - frame[2],
        field("Width") + frame[0] + frame[1], field("Height") + frame[2] + frame[3] };
}

// openbox on this display for the life of the object.
class WindowManager
{
public:
    WindowManager()
    {
        m_process.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        m_process.waitForStarted();
    }
    ~WindowManager()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool running()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" });
        xprop.waitForFinished(WaitMs);
        return m_process.state() == QProcess::Running && xprop.readAllStandardOutput().contains("window id");
    }

    QByteArray said() { return m_process.readAllStandardError() + m_process.readAllStandardOutput(); }

private:
    QProcess m_process;
};

// Whether the window manager shows the window as asking for attention.
bool demandsAttention(const QString &window)
{
    return x11Tool(QStringLiteral("xprop"), { "-id", window, "_NET_WM_STATE" })
        .contains(QLatin1String("_NET_WM_STATE_DEMANDS_ATTENTION"));
}

// Whether the window shows "Over !!": its red (255, 0, 0), in the timer display above the bar,
// whose first row is the one with the bar's bright green.
bool showsOver(const QString &window)
{
    QProcess import;
    import.start(QStringLiteral("import"), { "-window", window, "png:-" });
    import.waitForFinished(WaitMs);
    const QImage shot = QImage::fromData(import.readAllStandardOutput());
    int reds = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == qRgb(0, 255, 0))
                return reds > 20;
            reds += shot.pixel(x, y) == qRgb(255, 0, 0);
        }
    }
    return false;
}

// The program's sound device for a test: ALSA's default device is a file sink that pipes each
// stream opened on it to a line of the stream's bytes in log.
QByteArray soundDeviceLoggingTo(const QString &log)
{
    return QStringLiteral("pcm.!default {\n"
                          "    type file\n"
                          "    slave.pcm \"kovanti_null\"\n"
                          "    file \"|/bin/sh -c 'wc -c >> %1'\"\n"
                          "    format \"raw\"\n"
                          "}\n"
                          "pcm.kovanti_null {\n"
                          "    type null\n"
                          "}\n")
        .arg(log)
        .toUtf8();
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
        startFromFolder(kovanti, folder); // no EchoLink folder, so the question comes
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

        chooseExit(kovanti, window);
        if (QTest::currentTestFailed())
            return;

        // The compact height is the mode's, not a setting: the file keeps the normal height.
        QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), Ini::bytes(lines));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Logs"))); // no daily-log folder in manual mode
    }

    // Under a window manager the designed size is the outer size, frame included: a first start
    // without kvt.ini opens at 100, 100, 5640 wide and saves the designed placement, which the
    // next start keeps.
    void firstStartUnderWindowManagerKeepsDesignedPlacement()
    {
        WindowManager openbox;
        // A loaded machine can take seconds to start it; what it said goes into the failure.
        QTRY_VERIFY2_WITH_TIMEOUT(openbox.running(), openbox.said().constData(), 30000);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")));
        const auto compactAtDesignedPlace = [](const QString &window) {
            // 100, 100, 5640 wide and, in manual mode, 1800 high, at 15 twips a pixel, once the
            // window manager has framed the window and the placement is applied again: until
            // then the frame comes on top of the designed size.
            QTRY_COMPARE_WITH_TIMEOUT(outerPixels(window), QRect(7, 7, 376, 120), 10000);
        };

        runManualMode(folder, 1, compactAtDesignedPlace);
        if (QTest::currentTestFailed())
            return;
        const QByteArray first = Ini::read(folder + QStringLiteral("kvt.ini"));
        QCOMPARE(first.split('\n').value(9), QByteArray("Position= 100, 100, 5640, 8460\r"));

        runManualMode(folder, 0, compactAtDesignedPlace);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), first);
    }

    // Every setting survives one run after another: a file that manual mode saved with its
    // compact height is read back without complaint, and the fixed folder /opt/Kovanti/, there
    // and writable but without kvt.ini, leaves the program folder's file to be read, with no box
    // naming it and no default file in its place.
    void settingsSurviveRunAfterRun_data()
    {
        QTest::addColumn<QStringList>("changed"); // "line=text", lines counted from 0
        QTest::addColumn<QStringList>("optFolders");
        QTest::newRow("manual mode's compact height")
            << QStringList { "0=Timer=00:05:00", "1=FontSize=12", "5=Alarm=1" } << QStringList();
        QTest::newRow("fixed folder without kvt.ini") << QStringList { "0=Timer=00:01:30", "1=FontSize=12",
            "2=Stanby=7" } << QStringList { QStringLiteral("/opt/Kovanti") };
    }

    void settingsSurviveRunAfterRun()
    {
        QFETCH(QStringList, changed);
        QFETCH(QStringList, optFolders);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")));
        QStringList lines = Ini::goodLines(folder);
        for (const QString &change : changed)
            lines[change.section(QLatin1Char('='), 0, 0).toInt()] = change.section(QLatin1Char('='), 1);
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines));
        for (int run = 0; run < 2; ++run) {
            runManualMode(
                folder, 0, [](const QString &) {}, optFolders);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), Ini::bytes(lines));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("kvt.ini.bak")));
        }
    }

    // A countdown of 91 s by hand with the Alarm ticked sounds the three beeps on the sound
    // device, when the bar reaches 30, 60 and 75: 31, 61 and 76 seconds in, each a whole tone.
    void alarmBeepsOnTheSoundDevice()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")));
        QStringList lines = Ini::goodLines(folder);
        lines[0] = QStringLiteral("Timer=00:01:31");
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines));
        const QString log = folder + QStringLiteral("beeps.log");
        Ini::write(folder + QStringLiteral("asound.conf"), soundDeviceLoggingTo(log));
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(folder + QStringLiteral("asound.conf")));
        const auto systemSound = qScopeGuard([] { qunsetenv("ALSA_CONFIG_PATH"); });
        const auto beeps = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').count() - 1 : 0;
        };

        runManualMode(folder, 0, [&](const QString &window) {
            // Timed from before the key, so that however long the key takes to arrive the beeps
            // cannot seem early: the first second counted ends within one second of the key.
            QElapsedTimer started;
            started.start();
            QVERIFY(typeInto(window, { QStringLiteral("space") })); // StartBtn has the focus
            QList<qint64> heardAt;
            while (heardAt.size() < 3 && started.elapsed() < 100000) {
                QTest::qWait(200);
                while (heardAt.size() < beeps())
                    heardAt << started.elapsed();
            }
            QCOMPARE(heardAt.size(), 3);
            // Never early; late only by seconds a loaded machine lets pass without a tick.
            const qint64 expected[] = { 31000, 61000, 76000 };
            for (int i = 0; i < 3; ++i)
                QVERIFY2(heardAt[i] > expected[i] - 1000 && heardAt[i] < expected[i] + 10000,
                    qPrintable(QString::number(heardAt[i])));
        });
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 100 ms of 16-bit samples at 48 kHz each.
        QCOMPARE(file.readAll(), QByteArray("9600\n9600\n9600\n"));
    }

    // When "Over !!" shows while the window is minimised or behind another, the window manager is
    // asked to show that it wants attention, until the operator brings it up; a window in front
    // is left alone.
    void timeUpAsksForAttention_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("asks");
        QTest::newRow("minimised") << "minimised" << true;
        QTest::newRow("behind another window") << "behind" << true;
        QTest::newRow("in front") << "front" << false;
    }
    void timeUpAsksForAttention()
    {
        QFETCH(QString, where);
        QFETCH(bool, asks);
        WindowManager openbox;
        QTRY_VERIFY2_WITH_TIMEOUT(openbox.running(), openbox.said().constData(), 30000);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")));
        QStringList lines = Ini::goodLines(folder);
        lines[0] = QStringLiteral("Timer=00:00:02");
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines));
        QProcess other;
        const auto closeOther = qScopeGuard([&] {
            other.kill();
            other.waitForFinished();
        });

        runManualMode(folder, 0, [&](const QString &window) {
            QVERIFY(typeInto(window, { QStringLiteral("space") })); // StartBtn has the focus
            if (where == QLatin1String("minimised")) {
                QVERIFY(run({ "windowminimize", "--sync", window }));
            } else if (where == QLatin1String("behind")) {
                other.start(QStringLiteral("xmessage"), { "-geometry", "+0+0", "another window" });
                const QString cover = findWindow(QStringLiteral("^xmessage$"));
                QVERIFY(!cover.isEmpty() && run({ "windowactivate", "--sync", cover }));
            }
            if (asks) {
                QTRY_VERIFY_WITH_TIMEOUT(demandsAttention(window), 10000);
                QVERIFY(run({ "windowactivate", "--sync", window })); // the operator brings it up
                QTRY_VERIFY_WITH_TIMEOUT(!demandsAttention(window), 10000);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(showsOver(window), 10000);
                QVERIFY(!demandsAttention(window));
            }
            QTRY_VERIFY_WITH_TIMEOUT(showsOver(window), 10000); // repainted once it is up again
        });
    }

    void echoLinkFolderPresentAsksNoQuestion_data()
    {
        QTest::addColumn<bool>("silentBus");
        QTest::newRow("no bus") << false;
        // A bus that takes the connection and never answers (a stopped or hung daemon) is given
        // up after start-up's 30 s; until then no box shows.
        QTest::newRow("a bus that never answers") << true;
    }

    // With EchoLink's folder there no question comes; without a bus EchoLink cannot be made, so
    // start-up is abandoned and the window stays in its design state until Exit.
    void echoLinkFolderPresentAsksNoQuestion()
    {
        QFETCH(bool, silentBus);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString program = folder + QStringLiteral("kovanti");
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), program));
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(Ini::goodLines(folder)));
        std::optional<SilentSocket> bus;
        if (silentBus) {
            bus.emplace(folder.toUtf8() + "silent-bus", false);
            QVERIFY(bus->listening());
        }

        QProcess kovanti;
        startFromFolder(kovanti, folder, { QStringLiteral("/opt/Quorvel/EchoLink") },
            bus ? QString::fromUtf8(bus->address()) : QString());
        QVERIFY(kovanti.waitForStarted());
        const auto stop = qScopeGuard([&] {
            kovanti.kill();
            kovanti.waitForFinished();
        });

        const QString launch = findWindow(QStringLiteral("^missing!!$"), 60000);
        QVERIFY2(!launch.isEmpty(), "no \"Launch EchoLink Faild!!\" box");
        QVERIFY(run({ "search", "--onlyvisible", "--name", "^Kovanti$" }) == std::nullopt); // no question
        QVERIFY(typeInto(launch, { QStringLiteral("Return") }));

        const QString window = findWindow(QStringLiteral("^Kovanti$"));
        QVERIFY2(!window.isEmpty(), "no main window");
        chooseExit(kovanti, window);
    }

    // A session bus that dies under the running window is told once, as EchoLink lost (the
    // caption stands still and lines stay typed, as they do then), and Exit still saves kvt.ini
    // and ends the program.
    void busKilledUnderTheWindowIsToldAndExitStillSaves()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(KOVANTI_BINARY), folder + QStringLiteral("kovanti")));
        // Written with LF ends, which the reader takes and every save turns into CR LF.
        const QStringList lines = Ini::goodLines(folder);
        Ini::write(folder + QStringLiteral("kvt.ini"), Ini::bytes(lines, "\n"));
        PrivateBus bus(PrivateBus::Starts::Simulator);

        QProcess kovanti;
        startFromFolder(kovanti, folder, {}, bus.address()); // the bus can start EchoLink: no question
        QVERIFY(kovanti.waitForStarted());
        const auto stop = qScopeGuard([&] {
            kovanti.kill();
            kovanti.waitForFinished();
        });
        const QString window = findWindow(QStringLiteral("^KVT Ver"));
        QVERIFY2(!window.isEmpty(), "no main window");
        QTRY_VERIFY_WITH_TIMEOUT(
            xdotool({ "getwindowname", window }).endsWith(QStringLiteral("<N0CALL>")), WaitMs);

        QVERIFY(bus.signal(SIGKILL));
        const QString lost = findWindow(QStringLiteral("^Kovanti$"));
        QVERIFY2(!lost.isEmpty(), "no box telling that EchoLink is lost");
        QVERIFY(typeInto(lost, { QStringLiteral("Return") }));
        chooseExit(kovanti, window);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Ini::read(folder + QStringLiteral("kvt.ini")), Ini::bytes(lines));
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
