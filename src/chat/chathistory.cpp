// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chathistory.h"

#include "chat/showntext.h"
#include "platform/clock.h"
#include "platform/echolink.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace
{
const QString Separator = QStringLiteral("\r\n\r\n");
const QString LineBreak = QStringLiteral("\r\n");
constexpr qsizetype TrimAbove = 30000;
constexpr qsizetype TrimTail = 10000;
} // namespace

ChatHistory::ChatHistory(const Settings &settings, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_log(settings, clock)
    , m_clock(clock)
{
}

void ChatHistory::setDateStamp(bool down)
{
    takeAllReceived();
    m_dateStamp = down;
}

void ChatHistory::setTimeStamp(bool down)
{
    takeAllReceived();
    m_timeStamp = down;
}

void ChatHistory::setLogging(bool down)
{
    takeAllReceived();
    m_logging = down;
}

void ChatHistory::receive(const QString &sText)
{
    m_received.append({ sText, m_clock.now() });
    m_receivedUnits += sText.size();
    if (m_receivedUnits > MaxWaitingUnits)
        takeAllReceived();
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
            takeReceived(ReceiveBudgetMs);
        },
        Qt::QueuedConnection);
}

// A negative budget takes every waiting line; otherwise what is left waits for the next turn.
void ChatHistory::takeReceived(int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    qsizetype taken = 0;
    qsizetype units = 0;
    while (taken < m_received.size()) {
        const qsizetype next = m_received[taken].text.size();
        // The widget lays out what one turn adds before it answers again; the first line goes.
        if (budgetMs >= 0 && taken > 0 && (spent.elapsed() >= budgetMs || units + next > BatchUnits))
            break;
        Received line = std::exchange(m_received[taken++], {});
        m_receivedUnits -= next;
        units += next;
        addEntry(line.text, line.at);
    }
    m_received.remove(0, taken);
    if (taken > 0)
        showNow();
    if (!m_received.isEmpty())
        takeLater();
}

void ChatHistory::AppendChatLine(const QString &text)
{
    // Both stamps and the log line's from one reading of the clock, so that an entry made as
    // midnight passes cannot carry the old day's date with the new day's time.
    addEntry(text, m_clock.now());
}

void ChatHistory::addEntry(const QString &text, const QDateTime &now)
{
    if (m_logging)
        m_log.AppendLogLine(text, now);
    QString front = Separator;
    if (m_dateStamp)
        front += QLatin1Char('[') + Clock::stampDateText(now.date()) + QLatin1Char(']');
    if (m_timeStamp)
        front += QLatin1Char('[') + Clock::timeText(now.time()) + QLatin1Char(']');
    if (text.size() > LongestLine
        || (text.size() >= SafetyTail && m_text.size() + front.size() + text.size() > SafetyBound)) {
        // Only the line's own tail survives, so the whole is never copied.
        showAfresh(text.sliced(keptFrom(text, SafetyTail)));
    } else {
        m_text += front;
        m_text += text;
        if (m_text.size() > SafetyBound)
            showAfresh(m_text.sliced(keptFrom(m_text, SafetyTail)));
    }
    showLater();
}

void ChatHistory::SendInputLine(const QString &input)
{
    takeAllReceived();
    // Never a round trip: the call sign is the one the caption shows. A line EchoLink did not
    // take is neither shown nor logged as said, and stays in the input box to be sent again.
    const bool sent = m_echo && m_echo->SendChatText(input);
    if (sent)
        AppendChatLine(m_echo->lastCallsign() + QLatin1Char('>') + input);
    if (m_text.size() > TrimAbove)
        cutHead(TrimTail);
    showNow();
    if (sent)
        Q_EMIT inputEmptied();
    Q_EMIT focusInput();
}

void ChatHistory::Clear()
{
    takeAllReceived();
    m_text.clear();
    m_showAfresh = false;
    m_shownEnd = 0;
    m_shownHeadCut = 0;
    Q_EMIT cleared();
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
}

// The widget is emptied and shown the new text whole: quicker than cutting most of a long
// history from its head. The old text's memory goes with it.
void ChatHistory::showAfresh(const QString &text)
{
    m_text = text;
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
