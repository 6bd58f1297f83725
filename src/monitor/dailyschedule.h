// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/scheduleflags.h"

struct Settings;
class Clock;
class BusySwitch;

// Throws the Busy switch at an armed window's start and end seconds. Each check reads the
// clock anew, and at a second shared by two windows the later check wins.
void checkSchedule(
    const ScheduleFlags &flags, const Settings &settings, const Clock &clock, BusySwitch &busy);
