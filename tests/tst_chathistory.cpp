// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chathistory.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/settings.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"
#include "support/scriptedmessagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString Sep = QStringLiteral("\r\n\r\n");

// EchoLink takes no chat text but still answers the call sign.
class SendFailingLink : public FakeEchoLink
{
public:
    bool SendChatText(const QString &) override { return false; }
};

struct Fixture {
    QTemporaryDir dir;
    Settings settings;
    FakeClock clock { QDateTime(QDate(2004, 11, 3), QTime(9, 5, 7)) };
    FakeEchoLink link;
    ChatHistory history { settings, clock };

    Fixture()
    {
        settings.KVTDir = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        history.setEcho(&link);
    }
    QString logPath() const { return settings.KVTDir + QStringLiteral("Logs/20041103.txt"); }
    QByteArray log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
} // namespace

class ChatHistoryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryFormat_data()
    {
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("entry");
        QTest::newRow("no stamps") << false << false << Sep + "hello";
        QTest::newRow("date only") << true << false << Sep + "[2004/11/03]hello";
        QTest::newRow("time only") << false << true << Sep + "[09:05:07]hello";
        QTest::newRow("both") << true << true << Sep + "[2004/11/03][09:05:07]hello";
    }
    void entryFormat()
    {
        QFETCH(bool, date);
        QFETCH(bool, time);
        QFETCH(QString, entry);
        Fixture f;
        f.history.setDateStamp(date);
        f.history.setTimeStamp(time);
        f.history.AppendChatLine(QStringLiteral("hello"));
        QCOMPARE(f.history.text(), entry);
        f.history.AppendChatLine(QStringLiteral("hello"));
        QCOMPARE(f.history.text(), entry + entry);
    }

    void toggleCountsFromTheNextEntry()
    {
        Fixture f;
        f.history.AppendChatLine(QStringLiteral("a"));
        f.history.setTimeStamp(true);
        f.history.AppendChatLine(QStringLiteral("b"));
        QCOMPARE(f.history.text(), Sep + "a" + Sep + "[09:05:07]b");
    }

    void clearLeavesTheSeparatorOnTheNextEntry()
    {
        Fixture f;
        f.history.setLogging(true);
        f.history.AppendChatLine(QStringLiteral("a"));
        QSignalSpy cleared(&f.history, &ChatHistory::cleared);
        f.history.Clear();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(f.history.text(), QString());
        f.history.AppendChatLine(QStringLiteral("b"));
        QCOMPARE(f.history.text(), Sep + "b");
        QCOMPARE(f.log(), QByteArray("[09:05:07]a\r\n[09:05:07]b\r\n")); // Clear left the log alone
    }

    void logIsWrittenBeforeTheEntryIsShown()
    {
        Fixture f;
        f.history.setLogging(true);
        f.history.setDateStamp(true);
        QByteArray logWhenShown;
        connect(&f.history, &ChatHistory::appended, &f.history, [&] { logWhenShown = f.log(); });
        f.history.AppendChatLine(QStringLiteral("hello"));
        QCOMPARE(logWhenShown, QByteArray()); // shown at the end of this turn of the event loop
        QCoreApplication::processEvents();
        // The bare text with its own time stamp, whatever the pane's stamps say.
        QCOMPARE(logWhenShown, QByteArray("[09:05:07]hello\r\n"));
    }

    void nothingIsLoggedWhileLogIsUp()
    {
        Fixture f;
        f.history.AppendChatLine(QStringLiteral("hello"));
        QVERIFY(!QFile::exists(f.logPath()));
    }

    void aLostLogLineStillShowsTheEntry()
    {
        Fixture f;
        QDir(f.settings.KVTDir + QStringLiteral("Logs")).removeRecursively();
        f.history.setLogging(true);
        f.history.AppendChatLine(QStringLiteral("hello"));
        QCOMPARE(f.history.text(), Sep + "hello");
    }

    void sendInputLineRunsItsSteps()
    {
        Fixture f;
        f.history.setLogging(true);
        QStringList order;
        connect(&f.history, &ChatHistory::appended, &f.history, [&] { order << "shown"; });
        connect(&f.history, &ChatHistory::caretToEnd, &f.history, [&] { order << "caret"; });
        connect(&f.history, &ChatHistory::inputEmptied, &f.history, [&] { order << "emptied"; });
        connect(&f.history, &ChatHistory::focusInput, &f.history, [&] { order << "focus"; });
        f.history.SendInputLine(QStringLiteral("hi there"));
        QCOMPARE(f.link.sent, QStringList { "chat:hi there" });
        QCOMPARE(f.history.text(), Sep + "JA1ZZZ>hi there");
        QCOMPARE(f.log(), QByteArray("[09:05:07]JA1ZZZ>hi there\r\n"));
        QCOMPARE(order, (QStringList { "shown", "caret", "emptied", "focus" }));
    }

    void emptyInputIsSentToo()
    {
        Fixture f;
        f.history.SendInputLine(QString());
        QCOMPARE(f.link.sent, QStringList { "chat:" });
        QCOMPARE(f.history.text(), Sep + "JA1ZZZ>");
    }

    // A line EchoLink did not take is not shown or logged as said; it stays for the operator
    // to send again, while the trim and the focus run as after any send.
    void lineNotSentStaysInTheInput_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("EchoLink refuses the text") << "refuses";
        QTest::newRow("EchoLink gone") << "gone";
        QTest::newRow("no EchoLink object") << "none";
    }
    void lineNotSentStaysInTheInput()
    {
        QFETCH(QString, link);
        Fixture f;
        SendFailingLink refusing;
        if (link == QLatin1String("refuses"))
            f.history.setEcho(&refusing);
        else if (link == QLatin1String("gone"))
            f.link.failing = true;
        else
            f.history.setEcho(nullptr);
        f.history.setLogging(true);
        f.history.AppendChatLine(QString(30000, u'a'));
        QSignalSpy emptied(&f.history, &ChatHistory::inputEmptied);
        QSignalSpy focus(&f.history, &ChatHistory::focusInput);
        f.history.SendInputLine(QStringLiteral("hello"));
        QCOMPARE(f.history.text(), QString(10000, u'a'));
        QVERIFY(!f.log().contains("hello"));
        QCOMPARE(emptied.count(), 0);
        QCOMPARE(focus.count(), 1);
    }

    // The own line carries the call sign the caption shows, whatever EchoLink does meanwhile;
    // sending never asks for it again.
    void ownLineTakesTheLastCallsign_data()
    {
        QTest::addColumn<bool>("knownAtStart");
        QTest::addColumn<QString>("newCallsign");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("entry");
        QTest::newRow("known from the start") << true << QString() << true << QString(Sep + "JA1ZZZ>hello");
        QTest::newRow("a newer one arrived") << true << "JA2XYZ" << true << QString(Sep + "JA2XYZ>hello");
        QTest::newRow("EchoLink silent since") << true << "JA2XYZ" << false << QString(Sep + "JA1ZZZ>hello");
        QTest::newRow("none arrived yet: empty front")
            << false << QString() << true << QString(Sep + ">hello");
    }
    void ownLineTakesTheLastCallsign()
    {
        QFETCH(bool, knownAtStart);
        QFETCH(QString, newCallsign);
        QFETCH(bool, answers);
        QFETCH(QString, entry);
        Fixture f;
        FakeEchoLink link(knownAtStart);
        f.history.setEcho(&link);
        f.history.setLogging(true);
        if (!newCallsign.isEmpty()) {
            link.callsign = newCallsign;
            link.answersCallsign = answers;
            link.requestCallsign(); // as the caption's refresh does
        }
        link.callsign = QStringLiteral("JA9ASK"); // what a question now would give
        QSignalSpy emptied(&f.history, &ChatHistory::inputEmptied);
        f.history.SendInputLine(QStringLiteral("hello"));
        QCOMPARE(f.history.text(), entry);
        QCOMPARE(f.log(), "[09:05:07]" + entry.mid(4).toUtf8() + "\r\n");
        QCOMPARE(emptied.count(), 1);
    }

    // The operator's entry is Sep + "JA1ZZZ>x" (12 units); the received entry fills up to total.
    void trimBoundary_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("kept");
        const QString own = Sep + "JA1ZZZ>x";
        QTest::newRow("30000 stays") << 30000 << QString(Sep + QString(30000 - 16, u'a') + own);
        QTest::newRow("30001 is cut") << 30001 << QStringLiteral("\r\nJA1ZZZ>x");
    }
    void trimBoundary()
    {
        QFETCH(int, total);
        QFETCH(QString, kept);
        Fixture f;
        f.history.AppendChatLine(QString(total - 4 - 12, u'a'));
        f.history.SendInputLine(QStringLiteral("x"));
        QCOMPARE(f.history.text(), kept);
    }

    // Received texts, then the operator's "x" (or no entry when the call sign fails).
    void trimKeepsTextAfterALineBreak_data()
    {
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<bool>("callsign");
        QTest::addColumn<QString>("kept");
        const QString a9990(9990, u'a');
        QTest::newRow("cut inside a received text") << QStringList { QString(25000, u'b'),
            a9990 + "\r\nsecond" } << true << QString("second" + Sep + "JA1ZZZ>x");
        QTest::newRow("a 100000-unit entry goes whole")
            << QStringList { QString(100000, u'z') } << true << QStringLiteral("\r\nJA1ZZZ>x");
        QTest::newRow("no CR LF in the tail: all of it")
            << QStringList { QString(40000, u'z') } << false << QString(10000, u'z');
        // The last 10000 start at the LF of a CR LF: that pair is not in the tail.
        QTest::newRow("tail starts with its LF")
            << QStringList { QString(20000, u'z') + "\r\n" + QString(9999, u'y') } << false
            << QString("\n" + QString(9999, u'y'));
        QTest::newRow("received lines add up to more")
            << QStringList(40, QString(1000, u'r')) << true
            << QString("\r\n" + QStringList(9, QString(1000, u'r')).join(Sep) + Sep + "JA1ZZZ>x");
    }
    void trimKeepsTextAfterALineBreak()
    {
        QFETCH(QStringList, received);
        QFETCH(bool, callsign);
        QFETCH(QString, kept);
        Fixture f;
        for (const QString &text : received)
            f.history.AppendChatLine(text);
        QCoreApplication::processEvents(); // the widget shows what was received
        f.link.failing = !callsign;
        QSignalSpy removed(&f.history, &ChatHistory::headRemoved);
        f.history.SendInputLine(QStringLiteral("x"));
        QCOMPARE(f.history.text().size(), kept.size());
        QCOMPARE(f.history.text(), kept);
        QCOMPARE(removed.count(), 1);
    }

    void receivedLinesNeverTrim()
    {
        Fixture f;
        for (int i = 0; i < 100; ++i)
            f.history.AppendChatLine(QString(1000, u'r'));
        QCOMPARE(f.history.text().size(), 100 * 1004);
    }

    void textIsKeptExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("<b>bold</b> &amp; <a href='x'>link</a>");
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QTest::newRow("lone CR, lone LF") << QStringLiteral("a\rb\nc\n\rd");
        QTest::newRow("surrogate pairs") << QStringLiteral("😀𠮷");
        QTest::newRow("right to left") << QStringLiteral("שלום عربي");
    }
    void textIsKeptExactly()
    {
        QFETCH(QString, text);
        Fixture f;
        f.history.AppendChatLine(text);
        QCOMPARE(f.history.text(), Sep + text);
    }

    // Received lines wait for the end of the turn, then come in their order, each logged and
    // stamped with the moment it came; the widget gets them in one update a turn.
    void receivedLinesComeInOrderOncePerTurn()
    {
        Fixture f;
        f.history.setLogging(true);
        f.history.setTimeStamp(true);
        QSignalSpy appended(&f.history, &ChatHistory::appended);
        QString expected;
        QByteArray expectedLog;
        for (int i = 0; i < 3000; ++i) {
            const QString line = QStringLiteral("line %1").arg(i);
            const QString stamp = QLatin1Char('[') + Clock::timeText(f.clock.now().time()) + QLatin1Char(']');
            f.history.receive(line);
            expected += Sep + stamp + line;
            expectedLog += (stamp + line).toUtf8() + "\r\n";
            f.clock.advanceMs(7);
        }
        QCOMPARE(f.history.text(), QString());
        int turns = 0;
        for (; turns < 1000 && f.history.text().size() < expected.size(); ++turns)
            QCoreApplication::processEvents();
        QCOMPARE(f.history.text(), expected);
        QCOMPARE(f.log(), expectedLog);
        // A turn takes what its time allows, in one update: never one update a line.
        QVERIFY2(appended.count() <= turns && appended.count() < 100,
            qPrintable(QString::number(appended.count())));
    }

    // Anything the operator does takes the lines received before it first.
    void theOperatorsLineComesAfterWhatWasReceived()
    {
        Fixture f;
        f.history.receive(QStringLiteral("one"));
        f.history.receive(QStringLiteral("two"));
        f.history.SendInputLine(QStringLiteral("three"));
        QCOMPARE(f.history.text(), Sep + "one" + Sep + "two" + Sep + "JA1ZZZ>three");
        f.history.receive(QStringLiteral("gone"));
        f.history.Clear();
        QCoreApplication::processEvents();
        QCOMPARE(f.history.text(), QString());
    }

    // Received text alone never grows the history past the safety bound: beyond it the head
    // goes by the trim's rule, and what stays is the exact tail of what came.
    void receivedTextAloneIsBounded()
    {
        Fixture f;
        QString all;
        for (int i = 0; i < 40000; ++i) {
            const QString line = QStringLiteral("JA2AAA>flood line %1").arg(i);
            f.history.AppendChatLine(line);
            all += Sep + line;
            QVERIFY(f.history.text().size() <= ChatHistory::SafetyBound);
        }
        const QString &kept = f.history.text();
        QVERIFY(kept.size() >= ChatHistory::SafetyTail / 2);
        QVERIFY(all.endsWith(kept));
        QCOMPARE(QStringView(all).first(all.size() - kept.size()).right(2), QStringLiteral("\r\n"));
    }

    // A line longer than the bound keeps its last SafetyTail units, as the trim keeps a tail
    // without a CR LF; lines waiting to be taken are bounded too.
    void hugeReceivedTextIsBounded()
    {
        Fixture f;
        f.history.setLogging(true);
        const QString huge = QStringLiteral("head") + QString(3'000'000, u'x');
        f.history.AppendChatLine(huge);
        for (int turn = 0; turn < 1000 && f.history.text().isEmpty(); ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(f.history.text(), QString(ChatHistory::SafetyTail, u'x'));
        QCOMPARE(f.log().size(), qsizetype(10 + huge.size() + 2)); // the log keeps it whole
        // Short of the bound, but longer than a line the pane can lay out at once.
        f.history.Clear();
        f.history.AppendChatLine(QStringLiteral("before"));
        f.history.AppendChatLine(QString(ChatHistory::LongestLine + 1, u'z'));
        QCOMPARE(f.history.text(), QString(ChatHistory::SafetyTail, u'z'));
    }

    // A line longer than the log's share of a turn is written a part a turn, behind the lines
    // before it and ahead of those after, and shown once it is logged whole.
    void aLongLineIsLoggedAPartATurn()
    {
        Fixture f;
        f.history.setLogging(true);
        const QString longLine = QStringLiteral("JA2AAA>") + QString(3 * ChatHistory::LogBatchUnits, u'x');
        f.history.receive(QStringLiteral("before"));
        f.history.receive(longLine);
        f.history.receive(QStringLiteral("after"));
        const QByteArray expectedLog
            = "[09:05:07]before\r\n[09:05:07]" + longLine.toLatin1() + "\r\n[09:05:07]after\r\n";
        qsizetype logged = 0;
        for (int turn = 0; turn < 1000 && f.log().size() < expectedLog.size(); ++turn) {
            QCoreApplication::processEvents();
            const qsizetype now = f.log().size();
            QVERIFY2(
                now - logged <= ChatHistory::LogBatchUnits + 64, qPrintable(QString::number(now - logged)));
            // Not shown before its last part is in the log.
            QCOMPARE(f.history.text().contains(u'x'), now >= expectedLog.size() - 17);
            logged = now;
        }
        QVERIFY(f.log() == expectedLog);
        QCoreApplication::processEvents();
        QVERIFY(f.history.text().endsWith(Sep + "after"));
    }

    // More waiting than the history could keep: the history shows only the newest of them,
    // and the log still gets every one.
    void linesWaitingPastTheBoundAreAllLogged()
    {
        Fixture f;
        f.history.setLogging(true);
        f.history.AppendChatLine(QStringLiteral("before"));
        QByteArray expectedLog = "[09:05:07]before\r\n";
        int lines = 0;
        for (qsizetype sent = 0; sent <= 2 * ChatHistory::MaxWaitingUnits; sent += 10'000, ++lines) {
            const QString line = QString::number(lines) + QString(10'000, u'y');
            f.history.receive(line);
            expectedLog += "[09:05:07]" + line.toLatin1() + "\r\n";
        }
        QVERIFY(f.log().size() < expectedLog.size() / 2); // not taken in one go
        for (int turn = 0; turn < 10000 && f.log().size() < expectedLog.size(); ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(f.log().size(), expectedLog.size());
        QVERIFY(f.log() == expectedLog);
        const QString &kept = f.history.text();
        QVERIFY(kept.size() <= ChatHistory::SafetyBound);
        QVERIFY(kept.endsWith(QString::number(lines - 1) + QString(10'000, u'y')));
        QVERIFY(!kept.contains(QStringLiteral("before")));
    }

    // A turn takes waiting lines for 20 ms of its time, and the first of them whatever it costs.
    void aTurnTakesLinesForTwentyMilliseconds_data()
    {
        QTest::addColumn<int>("msPerLine");
        QTest::addColumn<int>("linesPerTurn");
        QTest::newRow("1 ms a line") << 1 << 20;
        QTest::newRow("7 ms a line") << 7 << 3;
        QTest::newRow("a line that takes longer than a turn") << 25 << 1;
    }
    void aTurnTakesLinesForTwentyMilliseconds()
    {
        QFETCH(int, msPerLine);
        QFETCH(int, linesPerTurn);
        Fixture f;
        // Each line the history has taken has cost msPerLine.
        f.history.setElapsedClock([&f, msPerLine] { return f.history.text().count(Sep) * msPerLine; });
        for (int i = 0; i < 100; ++i)
            f.history.receive(QStringLiteral("line"));
        QCoreApplication::processEvents();
        QCOMPARE(f.history.text().count(Sep), linesPerTurn);
        QCoreApplication::processEvents();
        QCOMPARE(f.history.text().count(Sep), 2 * linesPerTurn);
    }

    // Whatever drains the waiting lines, a turn of the event loop takes a bounded share of them;
    // every line still reaches the log, in order, with the stamp of the moment it came, and the
    // toggles, Clear and Enter act on what came before them.
    void drainsTakeABoundedShareEachTurn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("turns of the event loop") << "none";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Clear") << "clear";
        QTest::newRow("Date toggled down") << "date";
        QTest::newRow("Time toggled up") << "time";
        QTest::newRow("Log toggled up") << "log";
    }
    void drainsTakeABoundedShareEachTurn()
    {
        QFETCH(QString, action);
        Fixture f;
        f.history.setLogging(true);
        f.history.setTimeStamp(true);
        const auto stamp
            = [&f] { return QLatin1Char('[') + Clock::timeText(f.clock.now().time()) + QLatin1Char(']'); };
        QByteArray expectedLog;
        // 20 units each, 1.6 million in all: more than the widget or the log takes in a turn.
        for (int i = 0; i < 80'000; ++i) {
            const QString line = QStringLiteral("JA2AAA>%1").arg(i, 13, 10, QLatin1Char('0'));
            expectedLog += (stamp() + line).toLatin1() + "\r\n";
            f.history.receive(line);
            f.clock.advanceMs(100);
        }
        f.clock.advanceMs(5000); // a stamp read when a line is taken would show
        QString lastEntry = Sep + stamp() + QStringLiteral("after");
        if (action == "enter") {
            f.history.SendInputLine(QStringLiteral("x"));
            expectedLog += (stamp() + QStringLiteral("JA1ZZZ>x")).toLatin1() + "\r\n";
        } else if (action == "clear") {
            f.history.Clear();
        } else if (action == "date") {
            f.history.setDateStamp(true);
            lastEntry = Sep + QStringLiteral("[2004/11/03]") + stamp() + QStringLiteral("after");
        } else if (action == "time") {
            f.history.setTimeStamp(false);
            lastEntry = Sep + QStringLiteral("after");
        } else if (action == "log") {
            f.history.setLogging(false);
        }
        // Lines of 32 bytes in the log, "[HH:MM:SS]", 20 units and CR LF.
        const qsizetype oneTurnsShare = (ChatHistory::LogBatchUnits / 20 + 1) * 32;
        QVERIFY(f.log().size() <= oneTurnsShare);
        f.history.receive(QStringLiteral("after"));
        if (action != "log")
            expectedLog += (stamp() + QStringLiteral("after")).toLatin1() + "\r\n";

        qsizetype largestUpdate = 0;
        connect(&f.history, &ChatHistory::appended, &f.history,
            [&](const QString &added) { largestUpdate = std::max(largestUpdate, added.size()); });
        qsizetype logged = f.log().size();
        for (int turn = 0; turn < 10000 && !f.history.text().endsWith(QStringLiteral("after")); ++turn) {
            QCoreApplication::processEvents();
            const qsizetype now = f.log().size();
            QVERIFY(now - logged <= oneTurnsShare);
            logged = now;
        }
        QVERIFY(f.log() == expectedLog);
        QVERIFY(largestUpdate <= ChatHistory::BatchUnits);
        QVERIFY(f.history.text().endsWith(lastEntry));
        if (action == "clear")
            QCOMPARE(f.history.text(), lastEntry);
        if (action == "enter")
            QVERIFY(f.history.text().size() - lastEntry.size() < 10000); // trimmed after the operator's line
    }

    void aLostLogLineIsToldAndStillShown()
    {
        Fixture f;
        ScriptedMessageBox messages;
        Notices notices(messages);
        f.history.setNotices(notices);
        QDir(f.settings.KVTDir + QStringLiteral("Logs")).removeRecursively();
        f.history.setLogging(true);
        f.history.receive(QStringLiteral("hello"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.history.text(), Sep + "hello");
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text, QStringLiteral("Log File Write Faild!!\n") + f.logPath());
    }

    // A widget shows CR LF as one position; the mapping gives back the exact units.
    void shownRangeMapsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("range");
        QTest::newRow("all") << QStringLiteral("\r\n\r\nab\rc") << 0 << 6 << QStringLiteral("\r\n\r\nab\rc");
        QTest::newRow("one break") << QStringLiteral("\r\n\r\nab") << 1 << 2 << QStringLiteral("\r\n");
        QTest::newRow("line text") << QStringLiteral("\r\n\r\nab") << 2 << 4 << QStringLiteral("ab");
        QTest::newRow("lone LF") << QStringLiteral("\r\n\r\na\nb") << 3 << 5 << QStringLiteral("\nb");
        QTest::newRow("empty") << QStringLiteral("\r\n\r\nab") << 3 << 3 << QString();
    }
    void shownRangeMapsBack()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, range);
        Fixture f;
        f.history.AppendChatLine(text.mid(4));
        QCOMPARE(f.history.text(), text);
        QCOMPARE(f.history.shownRange(from, to), range);
    }
};

QTEST_GUILESS_MAIN(ChatHistoryTest)
#include "tst_chathistory.moc"
