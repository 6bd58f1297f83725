// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QLocale>

QString Clock::timeText() const
{
    return timeText(now().time());
}

QString Clock::timeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString Clock::shortDateText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString Clock::stampDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString Clock::logDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

FakeClock::FakeClock(QDateTime start)
    : m_now(std::move(start))
{
}

QDateTime FakeClock::now() const
{
    return m_now;
}

void FakeClock::set(const QDateTime &value)
{
    m_now = value;
}

void FakeClock::setTime(const QTime &time)
{
    m_now.setTime(time);
}

void FakeClock::advanceMs(qint64 ms)
{
    m_now = m_now.addMSecs(ms);
}
