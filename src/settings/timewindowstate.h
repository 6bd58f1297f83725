// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/timesetvalues.h"

#include <QPoint>
#include <functional>
#include <optional>

// What the time-window dialog's one window holds while it exists, shown or not: the place its
// fill step gave it, its twelve boxes, and its enable toggles chkT00 and chkT01 as the settings
// file stores them (0 off, 1 on, 2 dimmed).
struct TimeWindowContents {
    QPoint placeTwips;
    TimeBoxes boxes;
    int chkT00 = ToggleOff;
    int chkT01 = ToggleOff;
};

// The dialog's fill step: the window 250 twips right of and 2100 below the main window's
// top-left corner, the boxes from the four window times, each toggle on where its window is armed.
TimeWindowContents filledTimeWindow(
    const Settings &settings, const ScheduleFlags &schedule, const QPoint &mainCornerTwips);

// The life of frmTimeSet's window, kept as plain values. The window comes into being at its first
// use, whether the settings file sets or reads its toggles or the menu opens it, and its fill
// step runs then; it lasts, with its contents, until Set, Cancel or its close box ends it. While
// it lasts every save writes its toggles back as they are; once it has ended, the next use fills
// a new one from the schedule flags.
class TimeWindowState
{
public:
    // The fill step: the contents of a window made now.
    using Fill = std::function<TimeWindowContents()>;
    explicit TimeWindowState(Fill fill);

    bool exists() const { return m_contents.has_value(); }
    // The window's contents, made by the fill step first when it does not exist.
    TimeWindowContents &contents();
    // The toggles the settings file read, each only as far as the read got; a window is made
    // for them first, so that they land on a filled one.
    void takeFileToggles(std::optional<int> chkT00, std::optional<int> chkT01);
    // Set, Cancel or the close box: the window goes with its contents.
    void close() { m_contents.reset(); }

private:
    Fill m_fill;
    std::optional<TimeWindowContents> m_contents;
};
