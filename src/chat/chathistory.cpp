// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chathistory.h"

#include "chat/showntext.h"
#include "platform/clock.h"
#include "platform/echolink.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
const QString Separator = QStringLiteral("\r\n\r\n");
const QString LineBreak = QStringLiteral("\r\n");
constexpr qsizetype TrimAbove = 30000;
constexpr qsizetype TrimTail = 10000;
constexpr qsizetype DateStampSize = 12; // "[YYYY/MM/DD]"
constexpr qsizetype TimeStampSize = 10; // "[HH:MM:SS]"

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

ChatHistory::ChatHistory(const Settings &settings, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_log(settings, clock)
    , m_clock(clock)
    , m_elapsedMs(steadyMilliseconds)
{
}

void ChatHistory::receive(const QString &sText)
{
    wait({ sText, m_clock.now() });
    boundWaiting();
    takeLater();
}

void ChatHistory::AppendChatLine(const QString &text)
{
    // Both stamps and the log line's from one reading of the clock, so that an entry made as
    // midnight passes cannot carry the old day's date with the new day's time.
    wait({ text, m_clock.now() });
    takeWaiting();
}

void ChatHistory::SendInputLine(const QString &input)
{
    // Never a round trip: the call sign is the one the caption shows. A line EchoLink did not
    // take is neither shown nor logged as said, and stays in the input box to be sent again.
    const bool sent = m_echo && m_echo->SendChatText(input);
    if (sent)
        AppendChatLine(m_echo->lastCallsign() + QLatin1Char('>') + input);
    wait({ QString(), QDateTime(), true });
    takeUnlessBehind();
    showNow();
    if (sent)
        Q_EMIT inputEmptied();
    Q_EMIT focusInput();
}

void ChatHistory::Clear()
{
    m_logOnly = m_waiting.size();
    m_toShowUnits = 0;
    m_text.clear();
    m_lineBreaks = 0;
    m_showAfresh = false;
    m_shownEnd = 0;
    m_shownHeadCut = 0;
    Q_EMIT cleared();
}

void ChatHistory::takeAllWaiting()
{
    while (!m_waiting.isEmpty())
        takeWaiting();
}

void ChatHistory::wait(Waiting waiting)
{
    waiting.dateStamp = m_dateStamp;
    waiting.timeStamp = m_timeStamp;
    waiting.logging = m_logging && !waiting.trim;
    m_toShowUnits += waiting.text.size();
    m_waiting.append(std::move(waiting));
}

// Past the bound, the lines that would still show are the last SafetyTail units' worth.
void ChatHistory::boundWaiting()
{
    if (m_toShowUnits <= MaxWaitingUnits)
        return;
    qsizetype kept = m_waiting.size();
    m_toShowUnits = 0;
    while (kept > m_logOnly && m_toShowUnits + m_waiting[kept - 1].text.size() <= SafetyTail)
        m_toShowUnits += m_waiting[--kept].text.size();
    m_logOnly = kept;
    showAfresh(QString());
    showLater();
}

// At once when nothing came before it; else in its turn, so that Enter takes no more than the
// one share its line took.
void ChatHistory::takeUnlessBehind()
{
    if (m_waiting.size() == 1)
        takeWaiting();
    else
        takeLater();
}

void ChatHistory::takeLater()
{
    if (m_takePending)
        return;
    m_takePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_takePending = false;
            takeWaiting();
            if (m_showPending)
                showNow();
        },
        Qt::QueuedConnection);
}

// As much as one turn allows, the first waiting line always; the rest waits for the next turn.
// The lines taken are logged in one go, the file opened once; the widget follows at the end of
// the turn.
void ChatHistory::takeWaiting()
{
    const qint64 start = m_elapsedMs();
    QList<DailyLog::Line> toLog;
    qsizetype taken = 0;
    qsizetype loggedUnits = 0;
    bool shown = false;
    for (; taken < m_waiting.size(); ++taken) {
        Waiting &next = m_waiting[taken];
        const bool show = taken >= m_logOnly;
        const qsizetype units = next.text.size();
        // What the widget will lay out at the end of the turn, this entry included.
        const qsizetype toWidget
            = m_text.size() - (m_showAfresh ? 0 : m_shownEnd) + (show ? entrySize(next) : 0);
        if (taken > 0
            && (m_elapsedMs() - start >= ReceiveBudgetMs || toWidget > BatchUnits
                || (next.logging && loggedUnits + units > LogBatchUnits)))
            break;
        // A line longer than a turn's batch is logged a part a turn, first in the queue (so
        // never behind a batch), and shown once it is logged whole.
        const bool longLine = next.logging && units > LogBatchUnits;
        if (longLine && !logLongLine(next))
            break;
        if (next.logging && !longLine) {
            toLog.append({ next.text, next.at });
            loggedUnits += units;
        }
        if (show) {
            m_toShowUnits -= units;
            addEntry(next);
            shown = true;
        }
        next = {};
        if (longLine) {
            ++taken;
            break;
        }
    }
    m_waiting.remove(0, taken);
    m_logOnly = std::max<qsizetype>(0, m_logOnly - taken);
    m_log.appendLogLines(toLog);
    if (shown)
        showLater();
    if (!m_waiting.isEmpty())
        takeLater();
}

// The next part of the first waiting line; true once it is logged (or lost).
bool ChatHistory::logLongLine(const Waiting &line)
{
    if (!m_longLine)
        m_longLine = std::make_unique<DailyLog::LongLine>(m_log, DailyLog::Line { line.text, line.at });
    if (!m_longLine->advance(LogBatchUnits))
        return false;
    m_longLine.reset();
    return true;
}

qsizetype ChatHistory::entrySize(const Waiting &entry)
{
    if (entry.trim)
        return 0;
    return Separator.size() + (entry.dateStamp ? DateStampSize : 0) + (entry.timeStamp ? TimeStampSize : 0)
        + entry.text.size();
}

void ChatHistory::addEntry(const Waiting &entry)
{
    if (entry.trim) {
        if (m_text.size() > TrimAbove)
            cutHead(TrimTail);
        return;
    }
    const QString &text = entry.text;
    QString front = Separator;
    if (entry.dateStamp)
        front += QLatin1Char('[') + Clock::stampDateText(entry.at.date()) + QLatin1Char(']');
    if (entry.timeStamp)
        front += QLatin1Char('[') + Clock::timeText(entry.at.time()) + QLatin1Char(']');
    if (text.size() > LongestLine
        || (text.size() >= SafetyTail && m_text.size() + front.size() + text.size() > SafetyBound)) {
        // Only the line's own tail survives, so the whole is never copied.
        showAfresh(text.sliced(safetyCut(text)));
    } else {
        m_text += front;
        m_text += text;
        // Neither part can end in the CR of a CR LF that the next one ends.
        m_lineBreaks += ShownText::lineBreaks(front) + ShownText::lineBreaks(text);
        if (m_text.size() > SafetyBound || m_lineBreaks > MostLineBreaks)
            showAfresh(m_text.sliced(safetyCut(m_text)));
    }
}

// The trim's rule over the last SafetyTail units, or the part that holds the last
// KeptLineBreaks line breaks where that is shorter.
qsizetype ChatHistory::safetyCut(QStringView text)
{
    const qsizetype lines = text.size() - ShownText::lastLinesFrom(text, KeptLineBreaks);
    return keptFrom(text, std::min(SafetyTail, lines));
}

// The trim's rule: what follows the first CR LF of the last tail units; without one, all of them.
qsizetype ChatHistory::keptFrom(QStringView text, qsizetype tail)
{
    const qsizetype from = std::max<qsizetype>(0, text.size() - tail);
    const qsizetype lineBreak = text.indexOf(LineBreak, from);
    return lineBreak >= 0 ? lineBreak + LineBreak.size() : from;
}

void ChatHistory::cutHead(qsizetype tail)
{
    const qsizetype cut = keptFrom(m_text, tail);
    // The widget loses the part of its text that went; what it was never given is just dropped.
    const qsizetype shownGone = std::min(cut, m_shownEnd);
    m_shownHeadCut += ShownText::position(m_text, shownGone);
    m_shownEnd -= shownGone;
    m_text.remove(0, cut);
    m_lineBreaks = ShownText::lineBreaks(m_text);
}

// The widget is emptied and shown the new text whole: quicker than cutting most of a long
// history from its head. The old text's memory goes with it.
void ChatHistory::showAfresh(const QString &text)
{
    m_text = text;
    m_lineBreaks = ShownText::lineBreaks(m_text);
    m_showAfresh = true;
    m_shownEnd = 0;
    m_shownHeadCut = 0;
}

void ChatHistory::showLater()
{
    if (m_showPending)
        return;
    m_showPending = true;
    // Unless something has brought the widget up to date meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_showPending)
                showNow();
        },
        Qt::QueuedConnection);
}

void ChatHistory::showNow()
{
    m_showPending = false;
    if (std::exchange(m_showAfresh, false))
        Q_EMIT cleared();
    if (m_shownHeadCut > 0) {
        const qsizetype count = std::exchange(m_shownHeadCut, 0);
        Q_EMIT headRemoved(count);
    }
    if (m_shownEnd < m_text.size()) {
        const QString added = m_text.sliced(m_shownEnd);
        m_shownEnd = m_text.size();
        Q_EMIT appended(added);
    }
    Q_EMIT caretToEnd();
}
