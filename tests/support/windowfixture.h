// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/scheduleflags.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/fakeclock.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingtone.h"

// The main window on a fake clock and a recording tone, with its controls found by name: what a
// window test starts from. A test's own fixture derives from it and adds what it needs.
struct WindowFixture {
    Settings settings;
    ScheduleFlags schedule;
    FakeClock clock;
    RecordingTone tone;
    MainWindow window { settings, schedule, clock, tone };
    MainWindowControls ui { window };
};
