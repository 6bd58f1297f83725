// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/monitorcolors.h"
#include "monitor/monitorstate.h"

#include <QColor>
#include <array>
#include <cstdint>

struct Settings;
class Tone;

// Fill colours of the 90 segments, segment 1 at index 0.
using BarColors = std::array<QColor, 90>;

// The fills the window is designed with: the bar starts out full.
BarColors designedBarColors();

// One of the three level ranges in which the alarm beeps.
struct AlarmRange {
    int16_t lower;
    int16_t upper;
    bool contains(int16_t level) const { return lower <= level && level <= upper; }
};
using AlarmWindow = std::array<AlarmRange, 3>;

// Worked out afresh from the total: an upper bound that cannot be computed is 0 (empty range).
// Every total above 90 s has the ranges of 90 s: 30-30, 60-60, 75-75.
AlarmWindow alarmWindow(int32_t totalSeconds);

// The table of 90 colours for a level: 0 or below all silver, above 90 like 90.
BarColors barColorsFor(int16_t level);

// The remaining time as RemainH, RemainM and RemainS hold it; named fields, so that a caller
// cannot swap them.
struct RemainingTime {
    int16_t h;
    int16_t m;
    int16_t s;
};

// Level 0 (nothing used) to 90 (all used) from the remaining and total seconds; 0 when the
// level cannot be computed or does not fit 16 bits.
int16_t barLevel(RemainingTime remaining, int32_t totalSeconds);

// The bar and its alarm: PaintBar repaints all segments and beeps once per new level that
// falls inside an alarm range. It reads the countdown's state and changes none of it.
class ProgressBar
{
public:
    ProgressBar(const MonitorState &state, const Settings &settings, Tone &tone);

    // Returns the level the alarm was last sounded for, which the caller keeps as LastBarLevel.
    [[nodiscard]] int16_t paintBar(int16_t level);
    const BarColors &colors() const { return m_colors; }

private:
    void soundAlarm(const AlarmWindow &window, int16_t level);

    const MonitorState &m_state;
    const Settings &m_settings;
    Tone &m_tone;
    BarColors m_colors;
};
