// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/dailylog.h"

#include "platform/clock.h"
#include "platform/notices.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "settings/settings.h"

#include <QFileInfo>

DailyLog::DailyLog(const Settings &settings, const Clock &clock)
    : m_settings(settings)
    , m_clock(clock)
    , m_codePage(&CodePage::system())
{
}

QString DailyLog::todayPath() const
{
    return pathFor(m_clock.now().date());
}

QString DailyLog::pathFor(const QDate &date) const
{
    return m_settings.KVTDir + Paths::LogsFolder + Clock::logDateText(date) + QStringLiteral(".txt");
}

void DailyLog::AppendLogLine(const QString &text) const
{
    // One reading of the clock names the file and stamps the line, so a line written as
    // midnight passes cannot carry the new day's time in the old day's file.
    AppendLogLine(text, m_clock.now());
}

void DailyLog::AppendLogLine(const QString &text, const QDateTime &at) const
{
    appendLogLines({ { text, at } });
}

void DailyLog::appendLogLines(const QList<Line> &lines) const
{
    QStringList sameDay;
    QDate day;
    for (const Line &line : lines) {
        if (line.at.date() != day && !sameDay.isEmpty()) {
            appendToFile(day, sameDay);
            sameDay.clear();
        }
        day = line.at.date();
        sameDay << stamp(line.at.time()) + line.text;
    }
    if (!sameDay.isEmpty())
        appendToFile(day, sameDay);
}

QString DailyLog::stamp(const QTime &time)
{
    return QLatin1Char('[') + Clock::timeText(time) + QLatin1Char(']');
}

void DailyLog::appendToFile(const QDate &date, const QStringList &lines) const
{
    const QString path = pathFor(date);
    tell(TextFile::appendLines(path, lines, *m_codePage), path);
}

void DailyLog::tell(TextFile::Appended result, const QString &path) const
{
    if (result == TextFile::Appended::Done || !m_notices)
        return;
    // Each cause is told once: the folder, the file, the disk.
    QString cause = QStringLiteral("log write");
    if (result == TextFile::Appended::NotOpened)
        cause = QFileInfo::exists(path) ? QStringLiteral("log file") : QStringLiteral("log folder");
    m_notices->tellOnce(cause, QStringLiteral("Log File Write Faild!!") + QLatin1Char('\n') + path);
}

DailyLog::LongLine::LongLine(const DailyLog &log, Line line)
    : m_log(log)
    , m_line(std::move(line))
{
}

bool DailyLog::LongLine::advance(qsizetype units)
{
    const QStringView text = m_line.text;
    if (m_checked < text.size()) {
        const qsizetype end = partEnd(m_checked, units);
        m_held = m_log.m_codePage->holds(text.sliced(m_checked, end - m_checked));
        // One part the code page cannot hold is enough to know.
        m_checked = m_held ? end : text.size();
        return false;
    }
    const QString path = m_log.pathFor(m_line.at.date());
    if (!m_file)
        m_file.emplace(path, m_held, *m_log.m_codePage);
    const qsizetype end = partEnd(m_written, units);
    const QStringView part = text.sliced(m_written, end - m_written);
    const bool last = end == text.size();
    const TextFile::Appended result = m_written == 0
        ? m_file->append(stamp(m_line.at.time()).append(part), last)
        : m_file->append(part, last);
    m_written = end;
    m_log.tell(result, path);
    return last || result != TextFile::Appended::Done;
}

// No part ends between the two halves of a character, which neither check nor convert alone.
qsizetype DailyLog::LongLine::partEnd(qsizetype from, qsizetype units) const
{
    const QString &text = m_line.text;
    qsizetype end = std::min(text.size(), from + std::max<qsizetype>(units, 2));
    if (end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    return end;
}
