// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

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
