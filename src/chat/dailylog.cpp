// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/dailylog.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "settings/settings.h"

DailyLog::DailyLog(const Settings &settings, const Clock &clock)
    : m_settings(settings)
    , m_clock(clock)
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
    TextFile::appendLine(
        pathFor(at.date()), QLatin1Char('[') + Clock::timeText(at.time()) + QLatin1Char(']') + text);
}
