// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/dailylog.h"
#include "chat/showntext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include <functional>
#include <utility>

class Clock;
class CodePage;
class EchoLink;
class Notices;
struct Settings;

// The chat history lChat as one text: entries of CR LF CR LF, an optional "[YYYY/MM/DD]", an
// optional "[HH:MM:SS]" and the line text, lengths in UTF-16 units. The text is kept here,
// exactly, once an entry's turn has come; a widget shows it by following the signals, which carry only what
// changed since the last time and come once per turn of the event loop, so that a flood of
// received lines costs the widget one update per turn, not one per line.
class ChatHistory : public QObject
{
    Q_OBJECT
public:
    ChatHistory(const Settings &settings, const Clock &clock, QObject *parent = nullptr);

    void setEcho(EchoLink *echo) { m_echo = echo; }
    // The day's log file: the code page it is written in and where its failures are told.
    void setCodePage(const CodePage &codePage) { m_log.setCodePage(codePage); }
    void setNotices(Notices &notices) { m_log.setNotices(notices); }
    // The states of the chkDate, chkTime and chkLog toggles; each counts from the next entry:
    // lines received before keep the states they came with.
    void setDateStamp(bool down) { m_dateStamp = down; }
    void setTimeStamp(bool down) { m_timeStamp = down; }
    void setLogging(bool down) { m_logging = down; }
    // Where a turn reads the milliseconds it has taken: a steady clock, unless a test gives one.
    void setElapsedClock(std::function<qint64()> milliseconds) { m_elapsedMs = std::move(milliseconds); }

    const QString &text() const { return m_text; }
    const DailyLog &dailyLog() const { return m_log; }

    // Logs the bare text first while chkLog is down, then adds the entry; the widget follows at
    // the end of this turn of the event loop. Never trims, but received text alone cannot grow
    // the history past SafetyBound units or MostLineBreaks line breaks, nor bring a text of more
    // than LongestLine: then the head goes by the trim's rule, down to the last SafetyTail units
    // and KeptLineBreaks line breaks. Behind lines still
    // waiting, the entry waits its turn, as does one too long to log in one turn.
    void AppendChatLine(const QString &text);
    // The operator's line: send it, show and log it after EchoLink's last call sign (empty
    // before the first has arrived), trim, empty the input and focus it. A line that could
    // not be sent is neither shown nor logged and stays in the input; the trim and the focus
    // run all the same.
    void SendInputLine(const QString &input);
    // Empties the history; lines received before it are still logged, but never shown.
    void Clear();
    // Takes every line still waiting at once, logged and added in order as their turns would
    // have taken them: as the program ends, so that no line received is lost. The widget
    // follows at the end of the turn, if one comes.
    void takeAllWaiting();

    // EchoLink's ChatTextReceived. Every line waits for the end of the turn, stamped when it
    // came and with the toggles' states then; each turn of the event loop then takes lines in
    // order, for as much as ReceiveBudgetMs, BatchUnits units for the widget and
    // LogBatchUnits units for the log allow, so that no flood and nothing the operator does
    // holds the window for long; a longer line is logged a part of that size a turn, and then
    // shown. Once more than MaxWaitingUnits wait to be shown, the history
    // and all but the last SafetyTail units of them would go by the safety bound anyway: the
    // history is emptied and those lines are only logged, so that memory stays bounded.
    void receive(const QString &sText);
    static constexpr int ReceiveBudgetMs = 20;
    static constexpr qsizetype BatchUnits = 65'536;
    static constexpr qsizetype LogBatchUnits = 262'144;

    // Far above the trim's 30000, so that only a flood ever meets it.
    static constexpr qsizetype SafetyBound = 1'000'000;
    static constexpr qsizetype SafetyTail = 50'000;
    // Qt lays a line out whole, about half a microsecond a unit: a longer one would hold the
    // window for more than 100 ms.
    static constexpr qsizetype LongestLine = 65'536;
    // Each line break starts a block that the widget lays out again, a few microseconds each,
    // whenever its width changes: more would hold a resize for 100 ms on a busy machine.
    static constexpr qsizetype MostLineBreaks = 10'000;
    static constexpr qsizetype KeptLineBreaks = MostLineBreaks / 2;
    static constexpr qsizetype MaxWaitingUnits = SafetyBound;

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
    // What waits for its turn: an entry, or the trim that follows the operator's line.
    struct Waiting {
        QString text;
        QDateTime at;
        bool trim = false;
        bool dateStamp = false;
        bool timeStamp = false;
        bool logging = false;
    };

    static qsizetype keptFrom(QStringView text, qsizetype tail);
    static qsizetype safetyCut(QStringView text);
    void cutHead(qsizetype tail);
    void showAfresh(const QString &text);
    void showLater();
    void showNow();
    void wait(Waiting waiting);
    static qsizetype entrySize(const Waiting &entry);
    void addEntry(const Waiting &entry);
    void boundWaiting();
    void takeUnlessBehind();
    void takeLater();
    void takeWaiting();
    bool logLongLine(const Waiting &line);

    DailyLog m_log;
    const Clock &m_clock;
    std::function<qint64()> m_elapsedMs;
    EchoLink *m_echo = nullptr;
    QString m_text;
    qsizetype m_lineBreaks = 0; // in m_text
    bool m_dateStamp = false;
    bool m_timeStamp = false;
    bool m_logging = false;
    // The widget shows m_text up to m_shownEnd, once it has dropped m_shownHeadCut positions,
    // or is to be emptied first.
    bool m_showAfresh = false;
    qsizetype m_shownEnd = 0;
    qsizetype m_shownHeadCut = 0;
    bool m_showPending = false;
    // In order of coming; the first m_logOnly of them came before a Clear or were passed by
    // the bound, and are only logged. m_toShowUnits counts the text of the others.
    QList<Waiting> m_waiting;
    qsizetype m_logOnly = 0;
    qsizetype m_toShowUnits = 0;
    bool m_takePending = false;
    // The first waiting line, while it is logged a part a turn.
    std::unique_ptr<DailyLog::LongLine> m_longLine;
};
