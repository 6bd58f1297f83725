// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settingstable.h"

// Fills the settings with defaults in two steps, so a failed load can keep window times already
// read.
void Settings::applyDefaults()
{
    applyValueDefaults();
    const QString midnight = QStringLiteral("00:00:00");
    Timer01Start = Timer01End = Timer02Start = Timer02End = midnight;
}

void Settings::applyValueDefaults()
{
    SettingsTable::applyDefaults(*this);
}
