// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timesetvalues.h"

#include "settings/numberreading.h"
#include "settings/scheduleflags.h"
#include "settings/settings.h"

#include <algorithm>

namespace
{
constexpr size_t BoxesPerTime = 3;

std::array<const QString *, 4> windowTimes(const Settings &s)
{
    return { &s.Timer01Start, &s.Timer01End, &s.Timer02Start, &s.Timer02End };
}

// The order of these four fixes which boxes belong to which time: time t owns boxes 3t to 3t + 2.
std::array<QString *, 4> windowTimes(Settings &s)
{
    return { &s.Timer01Start, &s.Timer01End, &s.Timer02Start, &s.Timer02End };
}

bool boxPasses(const QString &text, const QString &high)
{
    // The length test is needed because the comparison is by text: "100" sorts between "00" and
    // "23" and would otherwise pass as an hour.
    return text.size() <= 2 && NumberReading::textBetween(text, QStringLiteral("00"), high);
}

QString twoCharacters(const QString &text)
{
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}
} // namespace

TimeBoxes timeBoxesOf(const Settings &settings)
{
    TimeBoxes boxes;
    const auto times = windowTimes(settings);
    for (size_t t = 0; t < times.size(); ++t) {
        const QString &time = *times[t];
        // "08:30:15" gives "08", "30" and "15". A text that is too short yields shorter or empty
        // boxes, not an error.
        boxes[t * BoxesPerTime] = time.left(2);
        boxes[t * BoxesPerTime + 1] = time.mid(3, 2);
        boxes[t * BoxesPerTime + 2] = time.right(2);
    }
    return boxes;
}

TimeChecks checkTimeBoxes(const TimeBoxes &boxes)
{
    const QString lastHour = QStringLiteral("23");
    const QString lastMinute = QStringLiteral("59");
    TimeChecks checks;
    // Indexes 0, 3, 6 and 9 are the hours; the rest share the limit 59.
    for (size_t i = 0; i < boxes.size(); ++i)
        checks[i] = boxPasses(boxes[i], i % BoxesPerTime == 0 ? lastHour : lastMinute);
    return checks;
}

bool allPass(const TimeChecks &checks)
{
    return std::all_of(checks.begin(), checks.end(), [](bool passes) { return passes; });
}

// Checks nothing itself, so call it only with boxes for which allPass held. The separators it
// writes stand where timeBoxesOf expects them, at the third and sixth characters.
void applyTimeBoxes(Settings &settings, const TimeBoxes &boxes)
{
    const auto times = windowTimes(settings);
    for (size_t t = 0; t < times.size(); ++t) {
        const size_t first = t * BoxesPerTime;
        *times[t] = twoCharacters(boxes[first]) + QLatin1Char(':') + twoCharacters(boxes[first + 1])
            + QLatin1Char(':') + twoCharacters(boxes[first + 2]);
    }
}

void applyTimeToggles(ScheduleFlags &schedule, int chkT00, int chkT01)
{
    schedule.ScheduleOn01 = chkT00 == ToggleOn ? 1 : 0;
    schedule.ScheduleOn02 = chkT01 == ToggleOn ? 1 : 0;
}
