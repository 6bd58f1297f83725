// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakeclock.h"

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
    // The date stays, so a time earlier than the present one moves the clock back.
    m_now.setTime(time);
}

void FakeClock::advanceMs(qint64 ms)
{
    // Crossing midnight changes the date too.
    m_now = m_now.addMSecs(ms);
}
