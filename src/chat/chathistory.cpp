// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chathistory.h"

#include "chat/showntext.h"
#include "platform/clock.h"
#include "platform/echolink.h"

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

void ChatHistory::AppendChatLine(const QString &text)
{
    if (m_logging)
        m_log.AppendLogLine(text);
    // Both stamps from one reading of the clock, so that an entry made as midnight passes
    // cannot carry the old day's date with the new day's time.
    const QDateTime now = m_clock.now();
    QString entry = Separator;
    if (m_dateStamp)
        entry += QLatin1Char('[') + Clock::stampDateText(now.date()) + QLatin1Char(']');
    if (m_timeStamp)
        entry += QLatin1Char('[') + Clock::timeText(now.time()) + QLatin1Char(']');
    entry += text;
    m_text += entry;
    Q_EMIT appended(entry);
    Q_EMIT caretToEnd();
}

void ChatHistory::SendInputLine(const QString &input)
{
    if (m_echo)
        m_echo->SendChatText(input);
    if (const std::optional<QString> callsign = m_echo ? m_echo->Callsign() : std::nullopt)
        AppendChatLine(*callsign + QLatin1Char('>') + input);
    TrimHistory();
    Q_EMIT caretToEnd();
    Q_EMIT inputEmptied();
    Q_EMIT focusInput();
}

void ChatHistory::Clear()
{
    m_text.clear();
    Q_EMIT cleared();
}

// Keeps what follows the first CR LF of the last 10000 units; a tail without one is kept whole.
void ChatHistory::TrimHistory()
{
    if (m_text.size() <= TrimAbove)
        return;
    qsizetype cut = m_text.size() - TrimTail;
    const qsizetype lineBreak = m_text.indexOf(LineBreak, cut);
    if (lineBreak >= 0)
        cut = lineBreak + LineBreak.size();
    const qsizetype shownCount = ShownText::position(m_text, cut);
    m_text.remove(0, cut);
    Q_EMIT headRemoved(shownCount);
}
