// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The two daily Busy windows. A window is armed only while its flag is exactly 1; the
// time-window dialog sets the flags, and every start leaves both disarmed.
struct ScheduleFlags {
    int16_t ScheduleOn01 = 0;
    int16_t ScheduleOn02 = 0;
};
