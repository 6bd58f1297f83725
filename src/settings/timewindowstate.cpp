// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timewindowstate.h"

#include "settings/scheduleflags.h"

// Makes the dialog's contents on first use and keeps them as plain values. contents() runs the
// fill step once and returns the same object until close() drops it; file toggles then overwrite
// the filled ones.
TimeWindowContents filledTimeWindow(
    const Settings &settings, const ScheduleFlags &schedule, const QPoint &mainCornerTwips)
{
    return { mainCornerTwips + QPoint(250, 2100), timeBoxesOf(settings),
        schedule.ScheduleOn01 == 1 ? ToggleOn : ToggleOff,
        schedule.ScheduleOn02 == 1 ? ToggleOn : ToggleOff };
}

TimeWindowState::TimeWindowState(Fill fill)
    : m_fill(std::move(fill))
{
}

TimeWindowContents &TimeWindowState::contents()
{
    if (!m_contents)
        m_contents = m_fill();
    return *m_contents;
}

void TimeWindowState::takeFileToggles(std::optional<int> chkT00, std::optional<int> chkT01)
{
    // Two absent values create no window.
    if (chkT00)
        contents().chkT00 = *chkT00;
    if (chkT01)
        contents().chkT01 = *chkT01;
}
