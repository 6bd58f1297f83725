// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settingsfile.h"

#include <QString>

struct Settings;

// The five entry boxes of the options dialog, as typed.
struct OptionBoxes {
    QString inHH;
    QString inMM;
    QString inSS;
    QString inFsize;
    QString inStby;
};

// The dialog's six switches.
struct OptionToggles {
    bool chkTX = false;
    bool chkRX = false;
    bool chkAlm = false;
    bool chkDate = false;
    bool chkTime = false;
    bool chkLog = false;
};

// Which boxes pass their check (a failing one is marked yellow).
struct OptionChecks {
    bool inHH = false;
    bool inMM = false;
    bool inSS = false;
    bool inFsize = false;
    bool inStby = false;

    bool allPass() const { return inHH && inMM && inSS && inFsize && inStby; }
};

// The time boxes compare as texts ("00" to "99", "00" to "59"), so "5" and "45x" pass; the
// font size and standby boxes by their leading number (6 to 72, 0 to 59), so "12pt" passes.
OptionChecks checkOptionBoxes(const OptionBoxes &boxes);

// Set applies the switches before it checks anything, and keeps them when a check fails.
void applyOptionToggles(Settings &settings, const OptionToggles &toggles);

// Each box by the whole-number conversion; a box that does not convert ("0x", "12pt")
// leaves its field as it was.
void applyOptionBoxes(Settings &settings, const OptionBoxes &boxes);

// What Set hands to the settings file: the box texts as typed, the switches as "1" or "0".
SettingsFileValues optionFileValues(const OptionBoxes &boxes, const OptionToggles &toggles);
