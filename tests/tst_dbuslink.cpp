// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus link against station-sim on a private session bus (its activation file starts
// the simulator): events, operations, order, odd texts, foreign senders, a stopped and a
// killed peer, a bus that cannot start EchoLink, one that can without an owner yet, one that
// refuses subscriptions, one that never answers and one that dies.
#include "platform/dbusecholink.h"
#include "platform/sessionbus.h"
#include "support/privatebus.h"
#include "support/silentsocket.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");
const QString AppInterface = QStringLiteral("EchoLink.EchoLinkApp");
// A call must come back on its own short timeout, never on the bus's 25 s default, whatever
// the peer does. The figure itself (at most 250 ms) is what bench_link measures.
constexpr qint64 HoldLimitMs = 2000;

QDBusMessage busCall(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
    message.setArguments(arguments);
    return message;
}

bool hasOwner()
{
    const QDBusReply<bool> reply
        = QDBusConnection::sessionBus().call(busCall(QStringLiteral("NameHasOwner"), { Service }));
    return reply.isValid() && reply.value();
}

pid_t simulatorPid()
{
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(
        busCall(QStringLiteral("GetConnectionUnixProcessID"), { Service }));
    return reply.isValid() ? pid_t(reply.value()) : 0;
}

// The simulator's control interface, on the same connection as the link, so a control call
// is handled after everything the link sent before it.
QDBusMessage control(const QString &method, const QVariantList &arguments = {},
    const QDBusConnection &bus = QDBusConnection::sessionBus())
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        Service, QStringLiteral("/Control"), QStringLiteral("Kovanti.StationSim.Control"), method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return bus.call(message, QDBus::Block, 5000);
}

QStringList received(const QDBusConnection &bus = QDBusConnection::sessionBus())
{
    const QDBusReply<QStringList> reply = control(QStringLiteral("Received"), {}, bus);
    return reply.value();
}

bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct Event {
    QString name;
    QVariant value;
    bool onUiThread;
};

// Runs `call` and returns how long it held the thread.
template <typename Call> qint64 heldMs(Call call)
{
    QElapsedTimer elapsed;
    elapsed.start();
    call();
    return elapsed.elapsed();
}

// A bus busy with other traffic: its daemon runs a twentieth of the time, so every call to it
// is answered up to a second late.
class SlowBus
{
public:
    explicit SlowBus(pid_t daemon)
        : m_daemon(daemon)
        , m_thread([this] { run(); })
    {
    }
    ~SlowBus()
    {
        m_stop = true;
        m_thread.join();
        ::kill(m_daemon, SIGCONT);
    }
    SlowBus(const SlowBus &) = delete;
    SlowBus &operator=(const SlowBus &) = delete;

private:
    void run()
    {
        using namespace std::chrono_literals;
        while (!m_stop) {
            ::kill(m_daemon, SIGSTOP);
            std::this_thread::sleep_for(1000ms);
            ::kill(m_daemon, SIGCONT);
            std::this_thread::sleep_for(50ms);
        }
    }

    pid_t m_daemon;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// Chat of the given size from another connection, addressed to this one, so that the bus's
// answers to it wait behind it.
// The sanitizers make every copy of a message and every start of the simulator several times
// slower, so a fifteenth of the flood keeps the bus as far behind for the sanitized build as the
// whole one does for the plain build, within start-up's 30 s.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FloodMegabytes = 10;
#else
constexpr int FloodMegabytes = 150;
#endif

void flood(int megabytes)
{
    QDBusConnection flooder
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("flooder"));
    const QString chunk(1 << 20, u'x');
    for (int i = 0; i < megabytes; ++i) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(QDBusConnection::sessionBus().baseService(),
            QStringLiteral("/EchoLinkApp"), AppInterface, QStringLiteral("ChatTextReceived"));
        signal << chunk;
        flooder.send(signal);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("flooder"));
}

pid_t busDaemonPid()
{
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(
        busCall(QStringLiteral("GetConnectionUnixProcessID"), { QStringLiteral("org.freedesktop.DBus") }));
    return reply.isValid() ? pid_t(reply.value()) : 0;
}

bool invoke(EchoLink &link, const QString &operation, const QVariant &argument)
{
    if (operation == QLatin1String("SendChatText"))
        return link.SendChatText(argument.toString());
    if (operation == QLatin1String("BusyFlagA"))
        return link.BusyFlagA(argument.toBool());
    return link.BusyFlagB(argument.toBool());
}
} // namespace

class TestDBusLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void creationStartsTheSimulator();
    void eventsArriveOnTheUiThread_data();
    void eventsArriveOnTheUiThread();
    void operationsReachTheSimulator_data();
    void operationsReachTheSimulator();
    void flagsAndChatKeepCallOrder();
    void callsignBothWays();
    void failedCallsignAsksForTheStationAgain();
    void chatTextsArriveIntact_data();
    void chatTextsArriveIntact();
    void nulCannotCrossTheBusButTheRestDoes();
    void foreignSignalsAreIgnored_data();
    void foreignSignalsAreIgnored();
    void stoppedPeerGetsOneCallsignQuestion();
    void stoppedPeerNeverHoldsTheThread();
    void killedPeerFailsAtOnceAndIsNotRelaunched();
    void creationFailsWhenNothingCanStartEchoLink_data();
    void creationFailsWhenNothingCanStartEchoLink();
    void startUpWaitsForALateBusAndEchoLink_data();
    void startUpWaitsForALateBusAndEchoLink();
    void availableWhereTheBusCanStartItOrItRuns_data();
    void availableWhereTheBusCanStartItOrItRuns();
    void lostIsToldOnceWithoutClosing_data();
    void lostIsToldOnceWithoutClosing();
    void unansweredQuestionIsGivenUpWithinTheBound();
    void refusedSubscriptionLeavesTheRestWorking_data();
    void refusedSubscriptionLeavesTheRestWorking();
    void silentBusIsGivenUpAtTheBound_data();
    void silentBusIsGivenUpAtTheBound();
    void deadBusIsToldOnceAsLost();

private:
    void createLink();
    bool stopSimulator();
    void resumeSimulator();

    std::unique_ptr<EchoLink> m_link;
    QList<Event> m_events;
    int m_callsigns = 0;
    pid_t m_stopped = 0;
};

void TestDBusLink::init()
{
    createLink();
    QVERIFY(m_link);
    // As at start-up, the first call sign arrives after creation; the tests count from there.
    QTRY_COMPARE(m_callsigns, 1);
    m_callsigns = 0;
    control(QStringLiteral("ClearReceived"));
}

void TestDBusLink::cleanup()
{
    resumeSimulator();
    m_link.reset();
    m_events.clear();
    m_callsigns = 0;
}

void TestDBusLink::createLink()
{
    m_link = DBusEchoLinkFactory().create();
    if (!m_link)
        return;
    EchoLink *link = m_link.get();
    connect(link, &EchoLink::TX, this, [this](bool on) {
        m_events.append({ QStringLiteral("TX"), on, onUiThread() });
    });
    connect(link, &EchoLink::RX, this, [this](bool on) {
        m_events.append({ QStringLiteral("RX"), on, onUiThread() });
    });
    connect(link, &EchoLink::Closing, this, [this] {
        m_events.append({ QStringLiteral("Closing"), QVariant(), onUiThread() });
    });
    connect(link, &EchoLink::ChatTextReceived, this, [this](const QString &text) {
        m_events.append({ QStringLiteral("ChatTextReceived"), text, onUiThread() });
    });
    connect(link, &EchoLink::callsignArrived, this, [this] { ++m_callsigns; });
}

bool TestDBusLink::stopSimulator()
{
    m_stopped = simulatorPid();
    return m_stopped > 0 && ::kill(m_stopped, SIGSTOP) == 0;
}

void TestDBusLink::resumeSimulator()
{
    if (m_stopped > 0)
        ::kill(m_stopped, SIGCONT);
    m_stopped = 0;
}

void TestDBusLink::creationStartsTheSimulator()
{
    m_link.reset();
    const pid_t pid = simulatorPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    QTRY_VERIFY(!hasOwner());

    createLink();
    QVERIFY(m_link);
    QVERIFY(hasOwner());
    QVERIFY(simulatorPid() != pid);
}

void TestDBusLink::eventsArriveOnTheUiThread_data()
{
    QTest::addColumn<QString>("raise");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("TX true") << "RaiseTX" << QVariantList { true } << "TX" << QVariant(true);
    QTest::newRow("TX false") << "RaiseTX" << QVariantList { false } << "TX" << QVariant(false);
    QTest::newRow("RX true") << "RaiseRX" << QVariantList { true } << "RX" << QVariant(true);
    QTest::newRow("RX false") << "RaiseRX" << QVariantList { false } << "RX" << QVariant(false);
    QTest::newRow("Closing") << "RaiseClosing" << QVariantList {} << "Closing" << QVariant();
    QTest::newRow("ChatTextReceived") << "RaiseChat" << QVariantList { QStringLiteral("JA1ABC: hello") }
                                      << "ChatTextReceived" << QVariant(QStringLiteral("JA1ABC: hello"));
}

void TestDBusLink::eventsArriveOnTheUiThread()
{
    QFETCH(QString, raise);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, event);
    QFETCH(QVariant, value);

    control(raise, arguments);
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].name, event);
    QCOMPARE(m_events[0].value, value);
    QVERIFY(m_events[0].onUiThread);
}

void TestDBusLink::operationsReachTheSimulator_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("entry");
    QTest::newRow("SendChatText") << "SendChatText" << QVariant(QStringLiteral("CQ CQ"))
                                  << "SendChatText CQ CQ";
    QTest::newRow("BusyFlagA true") << "BusyFlagA" << QVariant(true) << "BusyFlagA true";
    QTest::newRow("BusyFlagA false") << "BusyFlagA" << QVariant(false) << "BusyFlagA false";
    QTest::newRow("BusyFlagB true") << "BusyFlagB" << QVariant(true) << "BusyFlagB true";
    QTest::newRow("BusyFlagB false") << "BusyFlagB" << QVariant(false) << "BusyFlagB false";
}

void TestDBusLink::operationsReachTheSimulator()
{
    QFETCH(QString, operation);
    QFETCH(QVariant, argument);
    QFETCH(QString, entry);

    QVERIFY(invoke(*m_link, operation, argument));
    QCOMPARE(received(), QStringList { entry });
}

void TestDBusLink::flagsAndChatKeepCallOrder()
{
    QStringList expected;
    for (int i = 0; i < 100; ++i) {
        const bool busy = i % 2 == 0;
        const QString flag = busy ? QStringLiteral("true") : QStringLiteral("false");
        QVERIFY(m_link->BusyFlagA(busy));
        QVERIFY(m_link->BusyFlagB(busy));
        QVERIFY(m_link->SendChatText(QString::number(i)));
        expected << QStringLiteral("BusyFlagA ") + flag << QStringLiteral("BusyFlagB ") + flag
                 << QStringLiteral("SendChatText ") + QString::number(i);
    }
    QCOMPARE(received(), expected);
}

void TestDBusLink::callsignBothWays()
{
    control(QStringLiteral("SetCallsign"), { QStringLiteral("JA1KVT-L") });
    // A link made at start-up asks for the call sign without waiting for the answer, which
    // comes through the event loop.
    const std::unique_ptr<EchoLink> made = DBusEchoLinkFactory().create();
    QVERIFY(made);
    QCOMPARE(made->lastCallsign(), QString());
    QTRY_COMPARE(made->lastCallsign(), QStringLiteral("JA1KVT-L"));

    control(QStringLiteral("SetCallsign"), { QStringLiteral("JA1KVT-R") });
    QString arrived;
    connect(m_link.get(), &EchoLink::callsignArrived, this,
        [&arrived](const QString &callsign) { arrived = callsign; });
    m_link->requestCallsign();
    QVERIFY(arrived.isEmpty()); // the answer comes later, through the event loop
    QTRY_COMPARE(arrived, QStringLiteral("JA1KVT-R"));
    QCOMPARE(m_link->lastCallsign(), QStringLiteral("JA1KVT-R"));
    QCOMPARE(m_callsigns, 1);
}

// EchoLink may make its station object afresh, and the Callsign asked at the old path then
// fails: the next request asks LocalStation again rather than the path that failed.
void TestDBusLink::failedCallsignAsksForTheStationAgain()
{
    control(QStringLiteral("SetCallsign"), { QStringLiteral("JA1KVT-M") });
    control(QStringLiteral("MoveLocalStation"));
    QTRY_VERIFY((m_link->requestCallsign(), m_callsigns > 0));
    QCOMPARE(m_link->lastCallsign(), QStringLiteral("JA1KVT-M"));
}

void TestDBusLink::chatTextsArriveIntact_data()
{
    QTest::addColumn<QString>("text");
    QString big;
    big.reserve(1 << 20);
    while (big.size() < (1 << 20))
        big += QStringLiteral("0123456789abcdef<>&\r\n\u3042");
    big.truncate(1 << 20);
    QTest::newRow("1 MB") << big;
    QTest::newRow("lone CR") << QStringLiteral("before\rafter");
    QTest::newRow("lone LF") << QStringLiteral("before\nafter");
    QTest::newRow("CR LF at the end") << QStringLiteral("line\r\n");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> &amp; <a href=\"x\">link</a> <script>x</script>");
    QTest::newRow("empty") << QString();
    QTest::newRow("Japanese and an emoji") << QStringLiteral("ＭＳ Ｐゴシック \U0001F4E1");
}

void TestDBusLink::chatTextsArriveIntact()
{
    QFETCH(QString, text);

    control(QStringLiteral("RaiseChat"), { text });
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].value.toString(), text);

    QVERIFY(m_link->SendChatText(text));
    QCOMPARE(received(), QStringList { QStringLiteral("SendChatText ") + text });
}

void TestDBusLink::nulCannotCrossTheBusButTheRestDoes()
{
    const QString text = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    QVERIFY(m_link->SendChatText(text));
    QCOMPARE(received(), QStringList { QStringLiteral("SendChatText before\uFFFDafter") });
}

void TestDBusLink::foreignSignalsAreIgnored_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("addressedToUs");
    QTest::newRow("TX to everyone") << "TX" << QVariantList { true } << false;
    QTest::newRow("TX addressed to the link") << "TX" << QVariantList { true } << true;
    QTest::newRow("RX to everyone") << "RX" << QVariantList { true } << false;
    QTest::newRow("Closing addressed to the link") << "Closing" << QVariantList {} << true;
    QTest::newRow("ChatTextReceived")
        << "ChatTextReceived" << QVariantList { QStringLiteral("spoof") } << false;
    QTest::newRow("TX with a text") << "TX" << QVariantList { QStringLiteral("true") } << true;
    QTest::newRow("TX with two booleans") << "TX" << QVariantList { true, true } << true;
}

void TestDBusLink::foreignSignalsAreIgnored()
{
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, addressedToUs);

    const QString path = QStringLiteral("/EchoLinkApp");
    QDBusConnection foreign
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));
    QDBusMessage signal = addressedToUs ? QDBusMessage::createTargetedSignal(
                              QDBusConnection::sessionBus().baseService(), path, AppInterface, member)
                                        : QDBusMessage::createSignal(path, AppInterface, member);
    signal.setArguments(arguments);
    QVERIFY(foreign.send(signal));
    // The bus has routed the signal once it answers a later call from the same sender.
    foreign.call(busCall(QStringLiteral("GetId")));
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));

    // A genuine event raised afterwards arrives after the foreign one would have.
    control(QStringLiteral("RaiseRX"), { false });
    QTRY_VERIFY(!m_events.isEmpty());
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].name, QStringLiteral("RX"));
    QCOMPARE(m_events[0].value, QVariant(false));
}

void TestDBusLink::stoppedPeerGetsOneCallsignQuestion()
{
    QVERIFY(stopSimulator());
    // Ten refreshes without a turn of the event loop: one question goes out, the rest are dropped.
    for (int i = 0; i < 10; ++i)
        m_link->requestCallsign();
    resumeSimulator();
    // The simulator answers every question asked before this call, and the link takes those
    // answers in the next turn of the event loop.
    received();
    QCoreApplication::processEvents();
    QVERIFY2(m_callsigns <= 1, qPrintable(QString::number(m_callsigns)));

    const int before = m_callsigns;
    m_link->requestCallsign();
    QTRY_COMPARE(m_callsigns, before + 1);
}

void TestDBusLink::stoppedPeerNeverHoldsTheThread()
{
    control(QStringLiteral("SetCallsign"), { QStringLiteral("JA1KVT-L") });
    QVERIFY(stopSimulator());

    bool sent = true;
    qint64 othersHeld = 0;
    for (int round = 0; round < 3; ++round) {
        othersHeld = std::max(
            othersHeld, heldMs([&] { sent &= m_link->SendChatText(QStringLiteral("while stopped")); }));
        othersHeld = std::max(othersHeld, heldMs([&] { sent &= m_link->BusyFlagA(true); }));
        othersHeld = std::max(othersHeld, heldMs([&] { sent &= m_link->BusyFlagB(true); }));
        othersHeld = std::max(othersHeld, heldMs([&] { m_link->requestCallsign(); }));
        QTest::qWait(300);
    }
    QVERIFY(sent);
    QVERIFY2(othersHeld <= HoldLimitMs, qPrintable(QString::number(othersHeld)));
    QCOMPARE(m_callsigns, 0);

    // Working again: the operations sent meanwhile arrive in order, and calls and events get through.
    resumeSimulator();
    QTRY_VERIFY((m_link->requestCallsign(), m_callsigns > 0));
    QCOMPARE(m_link->lastCallsign(), QStringLiteral("JA1KVT-L"));
    const QStringList round = { QStringLiteral("SendChatText while stopped"),
        QStringLiteral("BusyFlagA true"), QStringLiteral("BusyFlagB true") };
    QCOMPARE(received(), round + round + round);
    control(QStringLiteral("RaiseTX"), { true });
    QTRY_COMPARE(m_events.size(), 1);
}

void TestDBusLink::killedPeerFailsAtOnceAndIsNotRelaunched()
{
    const pid_t pid = simulatorPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    // Wait without turning the event loop, so the link has not yet heard that the owner left
    // and its calls really go out to a name nobody owns.
    QElapsedTimer waited;
    waited.start();
    while (hasOwner() && waited.elapsed() < 5000)
        QThread::msleep(5);
    QVERIFY(!hasOwner());

    const qint64 held = heldMs([&] {
        m_link->SendChatText(QStringLiteral("to nobody"));
        m_link->BusyFlagA(true);
        m_link->requestCallsign();
    });
    qInfo("killed peer: the calls held the thread %lld ms", held);
    QVERIFY2(held <= HoldLimitMs, qPrintable(QString::number(held)));

    // Once the news is in, the operations report that they could not be made.
    QTRY_VERIFY(!m_link->SendChatText(QStringLiteral("to nobody")));
    QVERIFY(!m_link->BusyFlagA(true));
    QVERIFY(!m_link->BusyFlagB(true));
    // No call started EchoLink again: a simulator they had started would also have been given
    // what they sent, which the one started below would list.
    QVERIFY(!hasOwner());
    QCOMPARE(m_callsigns, 0);

    // EchoLink comes back: the same link follows the new owner.
    QVERIFY(DBusEchoLinkFactory().create());
    // QTRY_VERIFY evaluates its condition once more after success: send only until one goes out.
    bool sent = false;
    QTRY_VERIFY(sent || (sent = m_link->BusyFlagA(false)));
    QCOMPARE(received(), QStringList { QStringLiteral("BusyFlagA false") });
    control(QStringLiteral("RaiseTX"), { true });
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].name, QStringLiteral("TX"));
}

void TestDBusLink::creationFailsWhenNothingCanStartEchoLink_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::newRow("no bus") << false;
    QTest::newRow("a bus without EchoLink's activation file") << true;
}

void TestDBusLink::creationFailsWhenNothingCanStartEchoLink()
{
    QFETCH(bool, withBus);

    PrivateBus bare;
    QDBusConnection bus(QStringLiteral("none"));
    if (withBus) {
        bus = bare.connect(QStringLiteral("bare"));
        QVERIFY(bus.isConnected());
    }
    QVERIFY(!DBusEchoLinkFactory(bus).create());
}

void TestDBusLink::startUpWaitsForALateBusAndEchoLink_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("callsign");
    QTest::newRow("EchoLink running, answering in 1 s") << true << "JA1KVT-L";
    QTest::newRow("EchoLink to be started") << false << "N0CALL";
}

void TestDBusLink::startUpWaitsForALateBusAndEchoLink()
{
    QFETCH(bool, running);
    QFETCH(QString, callsign);

    m_link.reset();
    if (running) {
        control(QStringLiteral("SetCallsign"), { callsign });
        control(QStringLiteral("SetAnswerDelay"), { 1000u });
    } else {
        QCOMPARE(::kill(simulatorPid(), SIGKILL), 0);
        QTRY_VERIFY(!hasOwner());
    }
    const pid_t daemon = busDaemonPid();
    QVERIFY(daemon > 0);
    {
        flood(FloodMegabytes);
        SlowBus slow(daemon);
        createLink();
    }
    control(QStringLiteral("SetAnswerDelay"), { 0u });
    QVERIFY(m_link);
    // The first question is not given up after the quarter second of later ones.
    QTRY_COMPARE_WITH_TIMEOUT(m_link->lastCallsign(), callsign, 10000);
    // Made whole: it follows EchoLink's owner and hears its events.
    QVERIFY(m_link->BusyFlagA(true));
    control(QStringLiteral("RaiseTX"), { true });
    QTRY_COMPARE(m_events.size(), 1);
}

void TestDBusLink::availableWhereTheBusCanStartItOrItRuns_data()
{
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("available");
    QTest::newRow("activation file, EchoLink not running") << "activatable" << true;
    QTest::newRow("no activation file") << "bare" << false;
    QTest::newRow("no activation file, EchoLink owns its name") << "owned" << true;
    QTest::newRow("no bus") << "none" << false;
}

void TestDBusLink::availableWhereTheBusCanStartItOrItRuns()
{
    QFETCH(QString, bus);
    QFETCH(bool, available);

    PrivateBus bare;
    QDBusConnection connection(QStringLiteral("none"));
    if (bus == QLatin1String("activatable")) {
        m_link.reset();
        QCOMPARE(::kill(simulatorPid(), SIGKILL), 0);
        QTRY_VERIFY(!hasOwner());
        connection = QDBusConnection::sessionBus();
    } else if (bus != QLatin1String("none")) {
        connection = bare.connect(QStringLiteral("bare"));
        QVERIFY(connection.isConnected());
    }
    if (bus == QLatin1String("owned")) {
        QDBusConnection echoLink = bare.connect(QStringLiteral("echolink"));
        QVERIFY(echoLink.registerService(Service));
    }

    QCOMPARE(DBusEchoLinkFactory(connection).echoLinkAvailable(), available);
    if (bus == QLatin1String("activatable"))
        QVERIFY(!hasOwner()); // asking started nothing
}

void TestDBusLink::lostIsToldOnceWithoutClosing_data()
{
    QTest::addColumn<bool>("closingFirst");
    QTest::newRow("killed") << false;
    QTest::newRow("killed after Closing") << true;
}

void TestDBusLink::lostIsToldOnceWithoutClosing()
{
    QFETCH(bool, closingFirst);

    QSignalSpy lost(m_link.get(), &EchoLink::lost);
    if (closingFirst) {
        control(QStringLiteral("RaiseClosing"));
        QTRY_COMPARE(m_events.size(), 1);
    }
    QCOMPARE(::kill(simulatorPid(), SIGKILL), 0);
    // The link has heard that the name has no owner once its sends fail.
    QTRY_VERIFY(!m_link->BusyFlagA(false));
    QCOMPARE(lost.count(), closingFirst ? 0 : 1);

    // EchoLink comes back and goes again without Closing: told, but never twice.
    QVERIFY(DBusEchoLinkFactory().create());
    QTRY_VERIFY(m_link->BusyFlagA(false));
    QCOMPARE(::kill(simulatorPid(), SIGKILL), 0);
    QTRY_VERIFY(!m_link->BusyFlagA(false));
    QCOMPARE(lost.count(), 1);
}

// A question that EchoLink leaves unanswered is given up within a quarter of a second, so a
// hung EchoLink never holds the caption's refresh for long; a bound of 2 s would still be
// waiting when the stopped peer answers here.
void TestDBusLink::unansweredQuestionIsGivenUpWithinTheBound()
{
    QVERIFY(stopSimulator());
    m_link->requestCallsign();
    QTest::qWait(1000); // four times the bound, for a loaded machine
    resumeSimulator();
    // The simulator answers the old question before this call, and the link sees that answer
    // when the event loop turns again.
    received();
    QCoreApplication::processEvents();
    QCOMPARE(m_callsigns, 0);

    m_link->requestCallsign();
    QTRY_COMPARE(m_callsigns, 1);
}

void TestDBusLink::refusedSubscriptionLeavesTheRestWorking_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<bool>("subscribed");
    QTest::newRow("no match rule") << 0 << false;
    QTest::newRow("one match rule, taken by the owner's watch") << 1 << false;
    QTest::newRow("two match rules, as the link needs") << 2 << true;
}

// A bus that refuses a subscription answers the call that asked for it with an error: the link
// says so, gets no events, and the call sign, chat and Busy still work.
void TestDBusLink::refusedSubscriptionLeavesTheRestWorking()
{
    QFETCH(int, rules);
    QFETCH(bool, subscribed);

    PrivateBus limited(PrivateBus::Starts::Simulator, rules);
    const QDBusConnection bus = limited.connect(QStringLiteral("limited"));
    QVERIFY(bus.isConnected());
    const std::unique_ptr<EchoLink> link = DBusEchoLinkFactory(bus).create();
    QVERIFY(link);
    QCOMPARE(link->eventsSubscribed(), subscribed);

    QTRY_COMPARE(link->lastCallsign(), QStringLiteral("N0CALL"));
    QVERIFY(link->SendChatText(QStringLiteral("CQ")));
    QVERIFY(link->BusyFlagA(true));
    QVERIFY(link->BusyFlagB(true));
    QCOMPARE(received(bus),
        QStringList({ QStringLiteral("SendChatText CQ"), QStringLiteral("BusyFlagA true"),
            QStringLiteral("BusyFlagB true") }));

    // The simulator raises TX before it answers: an event the bus passes on is in before the
    // answer, and handed over at the next turn of the event loop.
    QSignalSpy tx(link.get(), &EchoLink::TX);
    control(QStringLiteral("RaiseTX"), { true }, bus);
    QCoreApplication::processEvents();
    QCOMPARE(tx.count(), subscribed ? 1 : 0);
}

void TestDBusLink::silentBusIsGivenUpAtTheBound_data()
{
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("silent");
    QTest::newRow("a socket that takes connections and never answers") << "socket" << true;
    QTest::newRow("the same in the abstract namespace") << "abstract" << true;
    QTest::newRow("a stopped bus daemon") << "stopped" << true;
    QTest::newRow("a bus daemon") << "daemon" << false;
    QTest::newRow("nothing there") << "nothing" << false;
}

// The probe that keeps start-up from waiting for a silent bus without limit: it gives up when
// its wait expires, and never takes a working or missing bus for a silent one.
void TestDBusLink::silentBusIsGivenUpAtTheBound()
{
    QFETCH(QString, bus);
    QFETCH(bool, silent);

    QTemporaryDir dir;
    std::optional<SilentSocket> socket;
    PrivateBus daemon;
    QString address = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("nothing"));
    if (bus == QLatin1String("socket") || bus == QLatin1String("abstract")) {
        const bool abstract = bus == QLatin1String("abstract");
        // The abstract name's "%" and "," are escaped in its address.
        const QByteArray name = abstract
            ? QByteArray("kovanti%silent,") + QByteArray::number(QCoreApplication::applicationPid())
            : dir.filePath(QStringLiteral("silent")).toUtf8();
        socket.emplace(name, abstract);
        QVERIFY(socket->listening());
        address = QString::fromUtf8(socket->address() + ",guid=0123");
    } else if (bus != QLatin1String("nothing")) {
        address = daemon.address();
        if (bus == QLatin1String("stopped"))
            QVERIFY(daemon.signal(SIGSTOP));
    }

    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(SessionBus::silent(address.toUtf8(), QDeadlineTimer(300)), silent);
    if (silent)
        QVERIFY2(elapsed.elapsed() >= 300 && elapsed.elapsed() < HoldLimitMs,
            qPrintable(QString::number(elapsed.elapsed())));
}

// A bus that dies under the link takes EchoLink with it, as far as the program can tell: told
// once as EchoLink's loss, and every operation fails from then on.
void TestDBusLink::deadBusIsToldOnceAsLost()
{
    PrivateBus bus(PrivateBus::Starts::Simulator);
    const std::unique_ptr<EchoLink> link = DBusEchoLinkFactory(bus.connect(QStringLiteral("dying"))).create();
    QVERIFY(link);
    QSignalSpy lost(link.get(), &EchoLink::lost);
    QVERIFY(bus.signal(SIGKILL));
    // The caption asks for the call sign every second: that is where the loss shows first.
    QTRY_VERIFY((link->requestCallsign(), lost.count() > 0));
    link->requestCallsign();
    QVERIFY(!link->SendChatText(QStringLiteral("to nobody")));
    QVERIFY(!link->BusyFlagA(true));
    QCOMPARE(lost.count(), 1);
}

QTEST_GUILESS_MAIN(TestDBusLink)
#include "tst_dbuslink.moc"
