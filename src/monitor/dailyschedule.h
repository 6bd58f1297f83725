// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct Settings;
class Clock;
class BusySwitch;

// The two daily Busy windows. A window is armed only while its flag is exactly 1; the
// time-window dialog sets the flags, and every start leaves both disarmed.
struct ScheduleFlags {
    int16_t ScheduleOn01 = 0;
    int16_t ScheduleOn02 = 0;
};

// Throws the Busy switch at an armed window's start and end seconds. Each check reads the
// clock anew, and at a second shared by two windows the later check wins.
void CheckSchedule(
    const ScheduleFlags &flags, const Settings &settings, const Clock &clock, BusySwitch &busy);
