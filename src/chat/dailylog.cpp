// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/dailylog.h"

#include "platform/clock.h"
#include "platform/textfile.h"
#include "settings/settings.h"

DailyLog::DailyLog(const Settings &settings, const Clock &clock)
    : m_settings(settings)
    , m_clock(clock)
{
}

QString DailyLog::todayPath() const
{
    return m_settings.KVTDir + QStringLiteral("Logs/") + m_clock.logDateText() + QStringLiteral(".txt");
}

void DailyLog::AppendLogLine(const QString &text) const
{
    const QString path = todayPath();
    TextFile::appendLine(path, QLatin1Char('[') + m_clock.timeText() + QLatin1Char(']') + text);
}
