// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/dailylog.h"
#include "chat/showntext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class Clock;
class EchoLink;
struct Settings;

// The chat history lChat as one text: entries of CR LF CR LF, an optional "[YYYY/MM/DD]", an
// optional "[HH:MM:SS]" and the line text, lengths in UTF-16 units. The text is kept here,
// exactly and at once; a widget shows it by following the signals, which carry only what
// changed since the last time and come once per turn of the event loop, so that a flood of
// received lines costs the widget one update per turn, not one per line.
class ChatHistory : public QObject
{
    Q_OBJECT
public:
    ChatHistory(const Settings &settings, const Clock &clock, QObject *parent = nullptr);

    void setEcho(EchoLink *echo) { m_echo = echo; }
    // The states of the chkDate, chkTime and chkLog toggles; each counts from the next entry,
    // lines received before included.
    void setDateStamp(bool down);
    void setTimeStamp(bool down);
    void setLogging(bool down);

    const QString &text() const { return m_text; }
    const DailyLog &dailyLog() const { return m_log; }

    // Logs the bare text first while chkLog is down, then adds the entry; the widget follows at
    // the end of this turn of the event loop. Never trims, but received text alone cannot grow
    // the history past SafetyBound units, nor bring a text of more than LongestLine: then the
    // head goes by the trim's rule, down to the last SafetyTail units.
    void AppendChatLine(const QString &text);
    // The operator's line: send it, show and log it after EchoLink's last call sign (empty
    // before the first has arrived), trim, empty the input and focus it. A line that could
    // not be sent is neither shown nor logged and stays in the input; the trim and the focus
    // run all the same.
    void SendInputLine(const QString &input);
    void Clear();

    // EchoLink's ChatTextReceived: AppendChatLine for each line, stamped when it came, in the
    // order they came, for as many as ReceiveBudgetMs of each turn of the event loop take and
    // up to BatchUnits units a turn, so that a flood never holds the window for long. Lines waiting past
    // MaxWaitingUnits are taken at once, so that memory stays bounded; anything the operator does first takes
    // the lines that came before it.
    void receive(const QString &sText);
    static constexpr int ReceiveBudgetMs = 20;
    static constexpr qsizetype BatchUnits = 65'536;
    static constexpr qsizetype MaxWaitingUnits = 8'000'000;

    // Far above the trim's 30000, so that only a flood ever meets it.
    static constexpr qsizetype SafetyBound = 1'000'000;
    static constexpr qsizetype SafetyTail = 50'000;
    // Qt lays a line out whole, about half a microsecond a unit: a longer one would hold the
    // window for more than 100 ms.
    static constexpr qsizetype LongestLine = 65'536;

    // The history's exact text behind the range [from, to) that a widget shows.
    QString shownRange(qsizetype from, qsizetype to) const { return ShownText::range(m_text, from, to); }

Q_SIGNALS:
    // The text added since the widget was last brought up to date.
    void appended(const QString &text);
    // The history lost its head; that many shown positions go from the widget's start. Comes
    // before the appended text of the same update.
    void headRemoved(qsizetype shownCount);
    // Emptied; also when the safety bound cut most of it, the rest then following as appended.
    void cleared();
    void caretToEnd();
    void inputEmptied();
    void focusInput();

private:
    static qsizetype keptFrom(QStringView text, qsizetype tail);
    void cutHead(qsizetype tail);
    void showAfresh(const QString &text);
    void showLater();
    void showNow();
    void addEntry(const QString &text, const QDateTime &at);
    void takeLater();
    void takeReceived(int budgetMs);
    void takeAllReceived() { takeReceived(-1); }

    DailyLog m_log;
    const Clock &m_clock;
    EchoLink *m_echo = nullptr;
    QString m_text;
    bool m_dateStamp = false;
    bool m_timeStamp = false;
    bool m_logging = false;
    // The widget shows m_text up to m_shownEnd, once it has dropped m_shownHeadCut positions,
    // or is to be emptied first.
    bool m_showAfresh = false;
    qsizetype m_shownEnd = 0;
    qsizetype m_shownHeadCut = 0;
    bool m_showPending = false;
    struct Received {
        QString text;
        QDateTime at;
    };
    QList<Received> m_received;
    qsizetype m_receivedUnits = 0;
    bool m_takePending = false;
};
