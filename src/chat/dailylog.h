// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class Clock;
struct Settings;

// The chat log, one file a day: KVTDir + "Logs/" + "YYYYMMDD.txt", each line "[HH:MM:SS]" +
// the entry's bare text + CR LF in the system code page, only ever appended.
class DailyLog
{
public:
    DailyLog(const Settings &settings, const Clock &clock);

    // Today's file, named by the date at the moment of the call.
    QString todayPath() const;

    // Opens, appends and closes for every line. A line that cannot be written (folder gone,
    // file read-only, disk full) is lost without a word; the next call tries afresh. Never
    // creates a folder.
    void AppendLogLine(const QString &text) const;
    // The same for a line that came at the moment given, which names the file and the stamp.
    void AppendLogLine(const QString &text, const QDateTime &at) const;

private:
    QString pathFor(const QDate &date) const;

    const Settings &m_settings;
    const Clock &m_clock;
};
