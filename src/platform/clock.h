// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The current date and time. Everything that reads the clock goes through this seam so
// tests can drive the tick with a clock of their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The current time as "HH:MM:SS", the text the second gate and the schedule compare.
    QString timeText() const;

    // The text forms of a moment already read, so that the texts made together agree on it.
    // "HH:MM:SS" on the 24-hour clock, whatever the regional settings say.
    static QString timeText(const QTime &time);
    // The system's short date form, as the caption shows it.
    static QString shortDateText(const QDate &date);
    // "YYYY/MM/DD", the chat pane's date stamp.
    static QString stampDateText(const QDate &date);
    // "YYYYMMDD", the daily log's file name.
    static QString logDateText(const QDate &date);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};
