// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/dailylog.h"
#include "chat/showntext.h"

#include <QObject>
#include <QString>

class Clock;
class EchoLink;
struct Settings;

// The chat history lChat as one text: entries of CR LF CR LF, an optional "[YYYY/MM/DD]", an
// optional "[HH:MM:SS]" and the line text, lengths in UTF-16 units. The text is kept here,
// exactly; a widget shows it by following the signals, which carry only what changed, so an
// entry costs its own length however long the history has grown.
class ChatHistory : public QObject
{
    Q_OBJECT
public:
    ChatHistory(const Settings &settings, const Clock &clock, QObject *parent = nullptr);

    void setEcho(EchoLink *echo) { m_echo = echo; }
    // The states of the chkDate, chkTime and chkLog toggles; each counts from the next entry.
    void setDateStamp(bool down) { m_dateStamp = down; }
    void setTimeStamp(bool down) { m_timeStamp = down; }
    void setLogging(bool down) { m_logging = down; }

    const QString &text() const { return m_text; }
    const DailyLog &dailyLog() const { return m_log; }

    // Logs the bare text first while chkLog is down, then adds the entry. Never trims.
    void AppendChatLine(const QString &text);
    // The operator's line: send it, show and log it after the call sign, trim, empty the
    // input and focus it. Every step runs even when one before it failed; without a call
    // sign the line is neither shown nor logged.
    void SendInputLine(const QString &input);
    void Clear();

    // The history's exact text behind the range [from, to) that a widget shows.
    QString shownRange(qsizetype from, qsizetype to) const { return ShownText::range(m_text, from, to); }

Q_SIGNALS:
    void appended(const QString &entry);
    // The history lost its head; that many shown positions go from the widget's start.
    void headRemoved(qsizetype shownCount);
    void cleared();
    void caretToEnd();
    void inputEmptied();
    void focusInput();

private:
    void TrimHistory();

    DailyLog m_log;
    const Clock &m_clock;
    EchoLink *m_echo = nullptr;
    QString m_text;
    bool m_dateStamp = false;
    bool m_timeStamp = false;
    bool m_logging = false;
};
