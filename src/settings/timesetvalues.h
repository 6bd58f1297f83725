// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>

struct Settings;
struct ScheduleFlags;

// The twelve time boxes of the time-window dialog as typed, in the order Set checks them:
// inH00, inM00, inS00 (first window's start), inH01, inM01, inS01 (its end), then inH02 to
// inS03 for the second window.
using TimeBoxes = std::array<QString, 12>;
// Which boxes pass their check, in the same order; a failing one is marked yellow.
using TimeChecks = std::array<bool, 12>;

// The enable toggles chkT00 and chkT01 as the settings file knows them.
enum TimeToggle { ToggleOff = 0, ToggleOn = 1, ToggleDimmed = 2 };

// Each window time cut at fixed places: the hour from its first two characters, the minute
// from its fourth and fifth, the second from its last two.
TimeBoxes timeBoxesOf(const Settings &settings);

// Hours pass from "00" to "23", minutes and seconds from "00" to "59", compared as texts, so
// "2" passes and "3" fails. A box of more than two characters always fails: every stored time
// keeps its eight characters, which is what the settings file and the schedule rely on.
TimeChecks checkTimeBoxes(const TimeBoxes &boxes);
bool allPass(const TimeChecks &checks);

// The four window times, each the three boxes joined by ":"; a one-character box gets a
// leading zero ("8" becomes "08").
void applyTimeBoxes(Settings &settings, const TimeBoxes &boxes);

// Only a toggle that is on arms its window; off and dimmed both disarm it.
void applyTimeToggles(ScheduleFlags &schedule, int chkT00, int chkT01);
