// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textfile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Notices;
struct Settings;

// The chat log, one file a day: KVTDir + "Logs/" + "YYYYMMDD.txt", each line "[HH:MM:SS]" +
// the entry's bare text + CR LF in the system code page (in UTF-8 from the first line that the
// code page cannot hold), only ever appended.
class DailyLog
{
public:
    DailyLog(const Settings &settings, const Clock &clock);

    // The code page the files are written in; the system's until set.
    void setCodePage(const CodePage &codePage) { m_codePage = &codePage; }
    // Where a line that cannot be written is told, once per cause; nowhere until set.
    void setNotices(Notices &notices) { m_notices = &notices; }

    // Today's file, named by the date at the moment of the call.
    QString todayPath() const;

    // Opens, appends and closes for every call. A line that cannot be written (folder gone,
    // file read-only, disk full) is lost and told; the next call tries afresh. Never creates
    // a folder.
    void AppendLogLine(const QString &text) const;
    // The same for a line that came at the moment given, which names the file and the stamp.
    void AppendLogLine(const QString &text, const QDateTime &at) const;

    struct Line {
        QString text;
        QDateTime at;
    };
    // The lines in their order, each with its own stamp and in its own day's file, one opening
    // of each file for the lines in a row that go to it.
    void appendLogLines(const QList<Line> &lines) const;

    // A line too long to convert and write in one go, appended over several calls, no call
    // doing more than the units it is given: read through first, to see whether the code page
    // holds it, then written. The file ends as appendLogLines would have left it; a line that
    // cannot be written is lost and told.
    class LongLine
    {
    public:
        LongLine(const DailyLog &log, Line line);
        // The next part; true once the line is written or lost.
        bool advance(qsizetype units);

    private:
        qsizetype partEnd(qsizetype from, qsizetype units) const;

        const DailyLog &m_log;
        Line m_line;
        qsizetype m_checked = 0;
        bool m_held = true;
        qsizetype m_written = 0;
        std::optional<TextFile::LineInParts> m_file;
    };

private:
    QString pathFor(const QDate &date) const;
    void appendToFile(const QDate &date, const QStringList &lines) const;
    void tell(TextFile::Appended result, const QString &path) const;
    static QString stamp(const QTime &time);

    const Settings &m_settings;
    const Clock &m_clock;
    const CodePage *m_codePage;
    Notices *m_notices = nullptr;
};
