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

    // "HH:MM:SS" on the 24-hour clock, whatever the regional settings say.
    QString timeText() const;
    // The system's short date form, as the caption shows it.
    QString shortDateText() const;
    // "YYYY/MM/DD", the chat pane's date stamp.
    QString stampDateText() const;
    // "YYYYMMDD", the daily log's file name.
    QString logDateText() const;

    // The same forms of a moment already read, for texts that must agree on one instant.
    static QString timeText(const QTime &time);
    static QString logDateText(const QDate &date);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};

// A clock that stands still until it is set or advanced.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0)));
    QDateTime now() const override;
    void set(const QDateTime &value);
    void setTime(const QTime &time);
    void advanceMs(qint64 ms);

private:
    QDateTime m_now;
};
