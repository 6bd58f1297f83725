// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The program's one record of settings, mirroring kvt.ini. Created zeroed; start-up fills it
// from the file or, when reading fails, from the in-memory defaults. SettingsTable describes
// the numbers and switches once for the file and the options dialog.
struct Settings {
    int16_t TimerH = 0;
    int16_t TimerM = 0;
    int16_t TimerS = 0;
    int16_t FontSize = 0;
    int16_t Stanby = 0;
    bool SyncTx = false;
    bool SyncRx = false;
    bool Alarm = false;
    bool DispDate = false;
    bool DispTime = false;
    bool LogFile = false;
    QString KVTDir;
    QString Timer01Start;
    QString Timer01End;
    QString Timer02Start;
    QString Timer02End;

    // The numbers, switches and daily window times take their in-memory defaults; KVTDir is left alone.
    void applyDefaults();
    // Only the numbers and switches take their in-memory defaults.
    void applyValueDefaults();
};

// The main window's Date, Time and Log toggles (chkDate, chkTime, chkLog) as they stand: all up
// in the window's design state, then set from DispDate, DispTime and LogFile by start-up and
// after every passing Set of the options dialog, and by the operator's clicks.
struct ChatToggles {
    bool date = false;
    bool time = false;
    bool log = false;
    bool operator==(const ChatToggles &) const = default;
};
