// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/scheduleflags.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "shell/program.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"
#include "support/fakefolders.h"
#include "support/fakeinstancelock.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingtone.h"
#include "support/scriptedfiledialog.h"
#include "support/scriptedmessagebox.h"
#include "support/settingsfixture.h"

#include <QTemporaryDir>

// The program on test doubles of every seam, with the main window's controls found by name: what
// a window test starts from. Start-up has not run; the program's folder and KVTDir are a
// temporary folder of the fixture's own, where kvt.ini and the logs go. A test's own fixture
// derives from it and adds what it needs; one that needs another clock or tone passes its own.
struct WindowFixture {
    explicit WindowFixture(const Clock *otherClock = nullptr, Tone *otherTone = nullptr)
        : program({ otherClock ? *otherClock : clock, otherTone ? *otherTone : tone, folders, files, messages,
            fileDialog, lock, factory })
    {
        folders.program = dir.path(); // without its "/", which start-up adds
        settings.KVTDir = kvtDir;
    }

    QTemporaryDir dir;
    QString kvtDir = dir.path() + QLatin1Char('/');
    FakeClock clock;
    RecordingTone tone;
    FakeFolders folders;
    RecordingLineFiles files { kvtDir };
    ScriptedMessageBox messages;
    ScriptedFileDialog fileDialog;
    FakeInstanceLock lock;
    FakeEchoLinkFactory factory;
    Program program;
    Settings &settings = program.settings();
    ScheduleFlags &schedule = program.schedule();
    CountdownEngine &engine = program.engine();
    MainWindow &window = program.window();
    MainWindowControls ui { window };
};
