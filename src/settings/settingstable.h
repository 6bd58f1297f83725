// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settings.h"

#include <QString>
#include <array>
#include <cstdint>

// The eleven settings of kvt.ini's lines 1 to 9, in the file's order: the one description of
// each that the file's reader, its two writers, the default file and the options dialog follow.
// A new switch is an entry here, its field in Settings and its check box in the options dialog.
namespace SettingsTable
{
enum class Kind {
    // Two characters at a fixed place of line 1 ("Timer=HH:MM:SS"), read by their leading
    // number; the dialog's box passes by text comparison with the range's two-digit bounds.
    TimeField,
    // The leading number of its line's value; the dialog's box passes by its leading number.
    Number,
    // The first character of its line's value, "1" on and "0" off; the dialog's check box.
    Switch,
};

struct Entry {
    Kind kind;
    // Its line's key; the three time fields share line 1.
    const char *key;
    // The options dialog's box or check box, by its objectName.
    const char *control;
    // The field of a time field or number, or of a switch.
    int16_t Settings::*number = nullptr;
    bool Settings::*flag = nullptr;
    // What passes the reader's check and the dialog's, bounds included.
    int16_t low = 0;
    int16_t high = 0;
    // The in-memory default, which a failed read leaves, and the default file's (a switch: 1 on).
    int16_t defaultValue = 0;
    int16_t fileDefault = 0;
    // The main window's toggle that shows the switch while the program runs, once start-up has
    // set it: what is saved and what the dialog shows are then the toggle's.
    bool ChatToggles::*toggle = nullptr;
};

// clang-format off
inline constexpr Entry Entries[] = {
    { .kind = Kind::TimeField, .key = "Timer=", .control = "inHH", .number = &Settings::TimerH,
      .low = 0, .high = 99, .defaultValue = 0, .fileDefault = 0 },
    { .kind = Kind::TimeField, .key = "Timer=", .control = "inMM", .number = &Settings::TimerM,
      .low = 0, .high = 59, .defaultValue = 3, .fileDefault = 3 },
    { .kind = Kind::TimeField, .key = "Timer=", .control = "inSS", .number = &Settings::TimerS,
      .low = 0, .high = 59, .defaultValue = 0, .fileDefault = 0 },
    { .kind = Kind::Number, .key = "FontSize=", .control = "inFsize", .number = &Settings::FontSize,
      .low = 6, .high = 72, .defaultValue = 9, .fileDefault = 9 },
    { .kind = Kind::Number, .key = "Stanby=", .control = "inStby", .number = &Settings::Stanby,
      .low = 0, .high = 59, .defaultValue = 5, .fileDefault = 5 },
    { .kind = Kind::Switch, .key = "SyncTx=", .control = "chkTX", .flag = &Settings::SyncTx,
      .defaultValue = 1, .fileDefault = 1 },
    { .kind = Kind::Switch, .key = "SyncRx=", .control = "chkRX", .flag = &Settings::SyncRx,
      .defaultValue = 1, .fileDefault = 1 },
    // The default file beeps, the in-memory defaults do not.
    { .kind = Kind::Switch, .key = "Alarm=", .control = "chkAlm", .flag = &Settings::Alarm,
      .defaultValue = 0, .fileDefault = 1 },
    { .kind = Kind::Switch, .key = "DispDate=", .control = "chkDate", .flag = &Settings::DispDate,
      .defaultValue = 0, .fileDefault = 0, .toggle = &ChatToggles::date },
    { .kind = Kind::Switch, .key = "DispTime=", .control = "chkTime", .flag = &Settings::DispTime,
      .defaultValue = 1, .fileDefault = 1, .toggle = &ChatToggles::time },
    { .kind = Kind::Switch, .key = "LogFile=", .control = "chkLog", .flag = &Settings::LogFile,
      .defaultValue = 0, .fileDefault = 0, .toggle = &ChatToggles::log },
};
// clang-format on

inline constexpr size_t Count = std::size(Entries);

// Every entry as a text, in the entries' order: a box as typed, a switch "1" or "0". What the
// options dialog holds and what the settings file's writer takes.
using Texts = std::array<QString, Count>;
// Every entry as the settings file read it: a number with its fraction, a switch 1 or 0.
using Readings = std::array<double, Count>;
// Which entries pass their check; a switch always does.
using Checks = std::array<bool, Count>;

// The index of the entry of a field.
size_t indexOf(int16_t Settings::*number);
size_t indexOf(bool Settings::*flag);

// "1" on, "0" off, as the file and the dialog's texts hold a switch.
QString flagText(bool on);

// The settings as texts: the time fields with two digits, the other numbers as they are, the
// switches from the toggles where they stand for them.
Texts textsOf(const Settings &settings, const ChatToggles &toggles);
// The toggles as the record's switches set them.
ChatToggles togglesOf(const Settings &settings);

// The time fields compare as texts ("00" to "99", "00" to "59"), so "5" and "45x" pass; the
// other numbers by their leading number (6 to 72, 0 to 59), so "12pt" passes.
Checks check(const Texts &texts);
bool allPass(const Checks &checks);

// The switches from their texts.
void applySwitches(Settings &settings, const Texts &texts);
// Each number by the whole-number conversion of its text; one that does not convert ("0x",
// "12pt") leaves its field as it was.
void applyNumbers(Settings &settings, const Texts &texts);
// What a successful read gives: each number by the whole-number conversion (one that fails
// leaves its field), each switch on when it read 1.
void applyReadings(Settings &settings, const Readings &readings);
// Every entry's in-memory default.
void applyDefaults(Settings &settings);
// The default file's values as texts.
Texts defaultFileTexts();
} // namespace SettingsTable
