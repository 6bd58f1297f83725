// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/notices.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowholder.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

class Clock;
class EchoLinkFactory;
class FileDialog;
class Folders;
class InstanceLock;
class LineFiles;
class MessageBox;
class Tone;

// The platform seams the program runs on: main() hands in the system's own, tests their doubles.
struct Backends {
    const Clock &clock;
    Tone &tone;
    Folders &folders;
    LineFiles &files;
    MessageBox &messages;
    FileDialog &fileDialog;
    InstanceLock &instanceLock;
    EchoLinkFactory &echoFactory;
};

// The program put together once: the settings, the main window with its engine, the
// time-window dialog, the settings file, start-up and shutdown, and the notices. Start-up
// has not run yet; the caller runs it and owns the event loop.
class Program
{
public:
    explicit Program(const Backends &backends);

    Settings &settings() { return m_settings; }
    ScheduleFlags &schedule() { return m_schedule; }
    MainWindow &window() { return m_window; }
    Notices &notices() { return m_notices; }
    TimeWindowHolder &timeWindow() { return m_timeWindow; }
    SettingsFile &settingsFile() { return m_settingsFile; }
    Startup &startup() { return m_startup; }

private:
    Settings m_settings;
    ScheduleFlags m_schedule;
    MainWindow m_window;
    Notices m_notices;
    TimeWindowHolder m_timeWindow;
    SettingsFile m_settingsFile;
    Startup m_startup;
};
