// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/dailyschedule.h"

#include "monitor/busyswitch.h"
#include "platform/clock.h"
#include "settings/settings.h"

// Compares the clock's text for equality with each armed window's start and end, so a switch
// happens only on a check made within that very second; between those seconds the Busy state is
// left alone.
void checkSchedule(const ScheduleFlags &flags, const Settings &settings, const Clock &clock, BusySwitch &busy)
{
    if (flags.ScheduleOn01 == 1 && clock.timeText() == settings.Timer01Start)
        busy.setBusy(true);
    if (flags.ScheduleOn01 == 1 && clock.timeText() == settings.Timer01End)
        busy.setBusy(false);
    if (flags.ScheduleOn02 == 1 && clock.timeText() == settings.Timer02Start)
        busy.setBusy(true);
    if (flags.ScheduleOn02 == 1 && clock.timeText() == settings.Timer02End)
        busy.setBusy(false);
}
