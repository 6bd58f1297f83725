// SPDX-License-Identifier: GPL-3.0-or-later
// The built program in a real X window, attached to station-sim on a private session bus, read
// from outside as an operator who cannot see it well, or at all, gets it: its accessibility tree
// over AT-SPI as a screen reader reads it (an accessibility bus of the test's own, the screen
// reader's switch thrown on it, atspi-tree beside this file), and the screen's own pixels at the
// places that tree gives, at 100, 150 and 200 % and in a light and a dark palette.
#include "platform/syscolors.h"
#include "privateopt.h"
#include "support/settingsfixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int WaitMs = 20000;
const QRect Screen(0, 0, 1280, 1024); // xvfb-run's screen for these tests

// What a program printed, or nullopt when it failed or did not end in time.
std::optional<QByteArray> output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(WaitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The screen as the X server holds it.
QImage screenshot()
{
    return QImage::fromData(
        output(QStringLiteral("import"), { "-window", "root", "png:-" }).value_or(QByteArray()));
}

// A method call on the session bus, waited for. (Plain messages: QDBusInterface would keep the
// objects' introspected descriptions to the end of the process.)
QDBusMessage call(const QString &service, const QString &path, const QString &interface,
    const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, WaitMs);
}

bool hasOwner(const QString &name)
{
    const QDBusReply<bool> reply
        = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), { name });
    return reply.isValid() && reply.value();
}

// The accessibility bus, started on the test's session bus as a desktop session starts it, with
// a screen reader's switch on.
class AccessibilityBus
{
public:
    AccessibilityBus()
    {
        m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), { "--launch-immediately" });
        QTRY_VERIFY_WITH_TIMEOUT(hasOwner(QStringLiteral("org.a11y.Bus")), WaitMs);
        const QDBusMessage set = call(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            { QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                QVariant::fromValue(QDBusVariant(true)) });
        QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
        m_ready = true;
    }
    ~AccessibilityBus()
    {
        m_launcher.kill();
        m_launcher.waitForFinished();
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_launcher;
    bool m_ready = false;
};

// The program copied into a folder of its own with a kvt.ini, attached to the simulator, until
// the object goes; environment holds what the operator's desktop sets (scaling, theme), and the
// folder is its configuration folder too.
class Kovanti
{
public:
    Kovanti()
    {
        QStringList lines = Ini::goodLines(folder());
        lines[9] = QStringLiteral("Position= 300, 300, 5640, 8460");
        Ini::write(folder() + QStringLiteral("kvt.ini"), Ini::bytes(lines));
        QFile::copy(QStringLiteral(KOVANTI_BINARY), program());
    }
    void start(const QMap<QString, QString> &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // EchoLink's folder is there, so no question comes, and the bus starts the simulator.
        PrivateOpt::start(m_process, program(), { QStringLiteral("/opt/Quorvel/EchoLink") });
    }
    ~Kovanti()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString program() const { return folder() + QStringLiteral("kovanti"); }

    // atspi-tree's answer about this program, empty when it failed.
    QString atspi(const QStringList &arguments) const
    {
        return QString::fromUtf8(
            output(QStringLiteral(ATSPI_TREE), QStringList { program() } + arguments).value_or(QByteArray()));
    }
    QStringList tree() const { return atspi({ QStringLiteral("dump") }).split(QLatin1Char('\n')); }
    // The named object's place on the screen, in the program's own (scaled) pixels.
    QRect extents(const QString &name) const
    {
        const QStringList n = atspi({ QStringLiteral("extents"), name }).split(QLatin1Char(' '));
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    }
    bool act(const QString &name, const QString &action) const
    {
        return output(QStringLiteral(ATSPI_TREE), { program(), QStringLiteral("action"), name, action })
            .has_value();
    }
    // Whether the tree holds a line that begins so: "role|name|value|description|states".
    bool shows(const QString &line) const
    {
        const QStringList lines = tree();
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); });
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

// What the simulator's own interface answers.
QDBusMessage station(const QString &method, const QVariantList &arguments = {})
{
    return call(QStringLiteral("EchoLink.EchoLinkApp"), QStringLiteral("/Control"),
        QStringLiteral("Kovanti.StationSim.Control"), method, arguments);
}

QStringList received()
{
    const QDBusReply<QStringList> reply = station(QStringLiteral("Received"));
    return reply.value();
}

// Whether a pixel is ink of the black digits on their light ground.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 96;
}
} // namespace

class ScreenReaderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccessibilityBus> m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        m_bus = std::make_unique<AccessibilityBus>();
        QVERIFY(m_bus->ready());
    }
    void cleanupTestCase() { m_bus.reset(); }

    // The tree names every control the operator uses; the countdown is one label that follows
    // each second, and the reader is told each new time; the lamp and the bar follow the
    // transmission; Busy thrown by the reader's toggle reaches EchoLink.
    void screenReaderFollowsTheTimer()
    {
        Kovanti kovanti;
        kovanti.start();
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("label|00:02:30||Time left|showing")), WaitMs);
        for (const char *line : { "image|idle||Status lamp|", "progress bar|Time used|90|",
                 "push button|Start|", "push button|Pause|", "push button|Reset|", "check box|Busy|||showing",
                 "text|Chat history|", "text|Chat input|" })
            QVERIFY2(kovanti.shows(QLatin1String(line)), line);
        for (const char *part : { "label|00|", "label|02|", "label|30|", "label|:|" })
            QVERIFY2(!kovanti.shows(QLatin1String(part)), part);

        QCOMPARE(station(QStringLiteral("RaiseTX"), { true }).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("image|transmitting|")), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("label|00:02:2")), WaitMs);
        QVERIFY(kovanti.shows(QStringLiteral("label|On Air|")));
        const QStringList told
            = kovanti.atspi({ QStringLiteral("listen"), QStringLiteral("2.5") }).split('\n');
        const QRegularExpression countdown(QStringLiteral("^label\\|00:02:[0-2]\\d On Air$"));
        QVERIFY2(told.filter(countdown).size() >= 2, qPrintable(told.join(QLatin1Char(';'))));
        // Not the digits one by one as well.
        QVERIFY2(told.filter(QRegularExpression(QStringLiteral("^label\\|\\d\\d$"))).isEmpty(),
            qPrintable(told.join(QLatin1Char(';'))));
        QVERIFY2(
            !kovanti.shows(QStringLiteral("progress bar|Time used|90|")), "the bar follows the countdown");

        QVERIFY(kovanti.act(QStringLiteral("Busy"), QStringLiteral("Toggle")));
        QTRY_COMPARE_WITH_TIMEOUT(received(), (QStringList { "BusyFlagA true", "BusyFlagB true" }), WaitMs);
        QVERIFY(kovanti.shows(QStringLiteral("check box|Busy|||checked")));
    }

    // The options dialog from the menu is a dialog whose boxes carry their labels' names.
    void dialogReadsItsLabels()
    {
        Kovanti kovanti;
        kovanti.start();
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("label|00:02:30|")), WaitMs);
        QVERIFY(kovanti.act(QStringLiteral("Option(O)"), QStringLiteral("Press")));
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("dialog|Option Setting|")), WaitMs);
        for (const char *line : { "text|Timeout minutes|", "text|Stanby (sec)|", "check box|Sync Recive|",
                 "check box|Alarm|", "push button|Set|" })
            QVERIFY2(kovanti.shows(QLatin1String(line)), line);
    }

    // Busy and Free as the screen shows them, in the chat pane: the light palette here, and a
    // dark one from the qt6ct theme's "darker" scheme.
    void busyStandsOutOnTheScreen_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "";
        QTest::newRow("dark") << "qt6ct";
    }
    void busyStandsOutOnTheScreen()
    {
        QFETCH(QString, theme);
        auto kovanti = std::make_unique<Kovanti>();
        QDir(kovanti->folder()).mkpath(QStringLiteral("qt6ct"));
        Ini::write(kovanti->folder() + QStringLiteral("qt6ct/qt6ct.conf"),
            "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
            "style=Fusion\n");
        kovanti->start({ { QStringLiteral("QT_QPA_PLATFORMTHEME"), theme } });
        QTRY_VERIFY_WITH_TIMEOUT(kovanti->shows(QStringLiteral("text|Chat history|")), WaitMs);
        const QRect pane = kovanti->extents(QStringLiteral("Chat history"));
        QVERIFY(!pane.isEmpty());
        // Low in the empty pane, clear of its frame and scroll bar.
        const QPoint inside = pane.topLeft() + QPoint(pane.width() / 3, pane.height() * 2 / 3);
        const auto shown = [&] { return QColor(screenshot().pixel(inside)); };
        const QColor free = shown();
        QVERIFY(kovanti->act(QStringLiteral("Busy"), QStringLiteral("Toggle")));
        QTRY_VERIFY_WITH_TIMEOUT(shown() != free, WaitMs);
        const QColor busy = shown();
        if (!theme.isEmpty())
            QVERIFY2(qGray(free.rgb()) < 128, "the dark palette was not taken");
        const double ratio = contrastRatio(busy, free);
        qInfo("Free %s, Busy %s: %.2f:1", qPrintable(free.name()), qPrintable(busy.name()), ratio);
        QVERIFY2(ratio >= 1.5, qPrintable(QString::number(ratio)));
    }

    // Scaled by Qt's factor or by the screen's DPI, the window starts wholly on the screen, Send
    // included, and the digits are whole: no ink on their box's edges, and as tall as the font.
    void wholeWindowAndDigitsAtEveryScale_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << "QT_SCALE_FACTOR"
                               << "1" << 1.0;
        QTest::newRow("150 %, Qt's factor") << "QT_SCALE_FACTOR"
                                            << "1.5" << 1.5;
        QTest::newRow("200 %, Qt's factor") << "QT_SCALE_FACTOR"
                                            << "2" << 2.0;
        QTest::newRow("150 %, the screen's DPI") << "Xft.dpi"
                                                 << "144" << 1.5;
        QTest::newRow("200 %, the screen's DPI") << "Xft.dpi"
                                                 << "192" << 2.0;
    }
    void wholeWindowAndDigitsAtEveryScale()
    {
        QFETCH(QString, variable);
        QFETCH(QString, setting);
        QFETCH(double, scale);
        const bool dpi = variable == QLatin1String("Xft.dpi");
        if (dpi)
            QVERIFY(output(QStringLiteral("xprop"),
                { "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    QStringLiteral("Xft.dpi:\t%1\n").arg(setting) }));
        const auto resources = qScopeGuard([dpi] {
            if (dpi)
                output(QStringLiteral("xprop"), { "-root", "-remove", "RESOURCE_MANAGER" });
        });
        Kovanti kovanti;
        kovanti.start(dpi ? QMap<QString, QString>() : QMap<QString, QString> { { variable, setting } });
        QTRY_VERIFY_WITH_TIMEOUT(kovanti.shows(QStringLiteral("label|00:02:30|")), WaitMs);
        QTest::qWait(500); // the first paint after the tree is there
        const auto onScreen = [scale](const QRect &logical) {
            return QRect(int(logical.x() * scale), int(logical.y() * scale), int(logical.width() * scale),
                int(logical.height() * scale));
        };
        for (const char *name : { "Send", "Chat input", "Start" }) {
            const QRect place = onScreen(kovanti.extents(QLatin1String(name)));
            QVERIFY2(!place.isEmpty() && Screen.contains(place), name);
        }

        const QRect digits = onScreen(kovanti.extents(QStringLiteral("00:02:30")));
        const QImage shot = screenshot().copy(digits);
        int top = shot.height();
        int bottom = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (isInk(shot.pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY2(top > 0 && bottom < shot.height() - 1,
            qPrintable(QStringLiteral("%1-%2 of %3").arg(top).arg(bottom).arg(shot.height())));
        // The digits' ink stands 0.7 of the font's 19 pixels high at 100 %.
        QVERIFY2(bottom - top + 1 >= int(0.6 * 19 * scale), qPrintable(QString::number(bottom - top + 1)));
    }
};

QTEST_GUILESS_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
