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
        sameDay << QLatin1Char('[') + Clock::timeText(line.at.time()) + QLatin1Char(']') + line.text;
    }
    if (!sameDay.isEmpty())
        appendToFile(day, sameDay);
}

void DailyLog::appendToFile(const QDate &date, const QStringList &lines) const
{
    const QString path = pathFor(date);
    const TextFile::Appended result = TextFile::appendLines(path, lines, *m_codePage);
    if (result == TextFile::Appended::Done || !m_notices)
        return;
    // Each cause is told once: the folder, the file, the disk.
    QString cause = QStringLiteral("log write");
    if (result == TextFile::Appended::NotOpened)
        cause = QFileInfo::exists(path) ? QStringLiteral("log file") : QStringLiteral("log folder");
    m_notices->tellOnce(cause, QStringLiteral("Log File Write Faild!!") + QLatin1Char('\n') + path);
}
