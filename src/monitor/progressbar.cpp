// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/progressbar.h"

#include "platform/tone.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Turns the remaining time into a level, the level into 90 colours, and a new level into a beep.
// The engine passes barLevel's result, or the standby seconds, to paintBar, which recolours the
// whole table before it considers the alarm. The caller must store the returned level in
// LastBarLevel before the next call, since that is how a repeated level stays silent.
constexpr int Segments = 90;
constexpr int BeepHz = 1000;
constexpr int BeepMs = 100;

// Rounds down; 0 when the result does not fit 16 bits.
int16_t floorTo16(double value)
{
    const double floored = std::floor(value);
    // The negated test also catches NaN, which fails both comparisons; converting a value out of
    // range would be undefined.
    if (!(floored >= std::numeric_limits<int16_t>::min() && floored <= std::numeric_limits<int16_t>::max()))
        return 0;
    return int16_t(floored);
}
} // namespace

// Here yellow starts at 61 and red at 76, one segment later than in barColorsFor.
BarColors designedBarColors()
{
    BarColors colors;
    for (int i = 1; i <= Segments; ++i)
        colors[i - 1] = i <= 60 ? MonitorColor::BrightGreen
            : i <= 75           ? MonitorColor::Yellow
                                : MonitorColor::Red;
    return colors;
}

AlarmWindow alarmWindow(int32_t totalSeconds)
{
    if (totalSeconds == 0)
        return { { { 30, 0 }, { 60, 0 }, { 75, 0 } } };
    // Above 90 s the formula gives x = -1, which empties all three ranges and leaves the Alarm
    // switch silent; held at 0, long timeouts beep as those of 46 to 90 s do.
    const double x = std::max(std::floor(90.0 / totalSeconds - 1.0), 0.0);
    // For 30 seconds x is 2, which gives 30-32, 60-64 and 75-95.
    return { { { 30, floorTo16(x + 30) }, { 60, floorTo16(2 * x + 60) }, { 75, floorTo16(10 * x + 75) } } };
}

BarColors barColorsFor(int16_t level)
{
    BarColors colors;
    for (int i = 1; i <= Segments; ++i) {
        if (i > level)
            colors[i - 1] = MonitorColor::Silver;
        else if (i >= 75)
            colors[i - 1] = MonitorColor::Red;
        else if (i >= 60)
            colors[i - 1] = MonitorColor::Yellow;
        else
            colors[i - 1] = MonitorColor::BrightGreen;
    }
    return colors;
}

// Rounds down: with 45 of 180 seconds left, 90 - 22.5 is 67.5, so level 67.
int16_t barLevel(RemainingTime remaining, int32_t totalSeconds)
{
    if (totalSeconds == 0)
        return 0;
    const int32_t seconds = int32_t(remaining.h) * 3600 + int32_t(remaining.m) * 60 + int32_t(remaining.s);
    // The order matters: 110 of 180 seconds left is level 34, not 35.
    const double q = double(seconds) / double(totalSeconds);
    const double p = q * 90;
    const double r = 90 - p;
    return floorTo16(r);
}

ProgressBar::ProgressBar(const MonitorState &state, const Settings &settings, Tone &tone)
    : m_state(state)
    , m_settings(settings)
    , m_tone(tone)
    , m_colors(designedBarColors())
{
}

int16_t ProgressBar::paintBar(int16_t level)
{
    const AlarmWindow window = alarmWindow(m_state.TotalSeconds);
    m_colors = barColorsFor(level);

    int16_t lastLevel = m_state.LastBarLevel;
    if (level != lastLevel && m_settings.SyncTx && m_state.TxOn && m_settings.Alarm) {
        soundAlarm(window, level);
        lastLevel = level;
    }
    // After a beep for a transmission lastLevel equals level, so this cannot sound it again; it
    // serves the countdown and standby outside events.
    if (level != lastLevel && !m_state.RxOn && m_settings.Alarm) {
        soundAlarm(window, level);
        lastLevel = level;
    }
    // With Alarm off or on receive the old level goes back unchanged.
    return lastLevel;
}

void ProgressBar::soundAlarm(const AlarmWindow &window, int16_t level)
{
    for (const AlarmRange &range : window) {
        if (range.contains(level))
            m_tone.beep(BeepHz, BeepMs);
    }
}
