// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

// Resets the settings in two layers, so a caller that has already read the window times can use
// applyValueDefaults alone and keep them.
void Settings::applyDefaults()
{
    applyValueDefaults();
    const QString midnight = QStringLiteral("00:00:00");
    Timer01Start = Timer01End = Timer02Start = Timer02End = midnight;
}

void Settings::applyValueDefaults()
{
    TimerH = 0;
    TimerM = 3;
    TimerS = 0;
    FontSize = 9;
    Stanby = 5;
    SyncTx = true;
    SyncRx = true;
    Alarm = false;
    DispDate = false;
    DispTime = true;
    LogFile = false;
}
