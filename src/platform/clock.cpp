// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QLocale>

// Turns dates and times into text, with the current moment always taken from the virtual now().
QString Clock::timeText() const
{
    return timeText(now().time());
}

QString Clock::timeText(const QTime &time)
{
    // Zero-padded, so equal seconds give equal strings: "08:05:00", not "8:5:0".
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString Clock::shortDateText(const QDate &date)
{
    // Varies with the system's locale, unlike the fixed forms below.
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
