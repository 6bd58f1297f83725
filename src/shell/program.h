// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/chathistory.h"
#include "monitor/busyswitch.h"
#include "monitor/countdownengine.h"
#include "platform/notices.h"
#include "settings/scheduleflags.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/timewindowholder.h"
#include "settings/timewindowstate.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QTimer>
#include <memory>

class Clock;
class EchoLink;
class EchoLinkFactory;
class FileDialog;
class Folders;
class InstanceLock;
class LineFiles;
class MessageBox;
class OptionsInstance;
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

// The program put together once: the models (the settings, the schedule flags, the countdown,
// the Busy switch, the chat and its toggles, the time-window dialog's window as plain values),
// the tick, the windows that show them, the settings file, the notices and start-up, which
// speaks to this. Start-up has not run yet; the caller runs it and owns the event loop.
class Program
{
public:
    explicit Program(const Backends &backends);
    ~Program();

    Settings &settings() { return m_settings; }
    ScheduleFlags &schedule() { return m_schedule; }
    CountdownEngine &engine() { return m_engine; }
    ChatHistory &chat() { return m_chat; }
    const ChatToggles &chatToggles() const { return m_toggles; }
    TimeWindowState &timeWindowState() { return m_timeWindowState; }
    // Timer1, the 500 ms tick; it runs once start-up is over.
    QTimer &tickTimer() { return m_tick; }
    MainWindow &window() { return m_window; }
    TimeWindowHolder &timeWindow() { return m_timeWindow; }
    // mfrmT; empty until start-up creates it, so Option does nothing after an abandoned start-up.
    OptionsInstance *optionsInstance() const { return m_options.get(); }
    SettingsFile &settingsFile() { return m_settingsFile; }
    Notices &notices() { return m_notices; }
    Startup &startup() { return m_startup; }

    // Connects EchoLink's TX, RX and chat to the countdown and the chat, and hands the link to
    // the parts that call it (the caption's call sign, the chat's sending, the Busy flags);
    // null detaches.
    void attach(EchoLink *echo);

    // Start-up's steps. Reads kvt.ini into the settings, the main window's placement and the
    // time-window dialog's toggles.
    void loadSettings();
    // The countdown and the window become the compact hand-operated timer.
    void enterManualMode();
    // Moves the main window by a distance in twips.
    void moveWindowBy(const QPoint &twips);
    // The caption's front, built once; the tick adds the clock and the call sign.
    void setCaptionBase(const QString &captionBase);
    // chkDate, chkTime and chkLog from DispDate, DispTime and LogFile; from now on the toggles
    // are what is saved.
    void showChatToggleSettings();
    void showChatFontSize();
    // Creates mfrmT, the options dialog's instance; Set writes the settings file.
    void createOptionsInstance();
    // Drops mfrmT; an open options window disappears without applying anything.
    void releaseOptionsInstance();
    void startTicking();
    // Stores the settings with what the file holds beside them.
    void saveSettings();
    void closeWindow();

private:
    SettingsFileRest fileRest();
    void optionsApplied();

    Settings m_settings;
    ScheduleFlags m_schedule;
    ChatToggles m_toggles;
    // Until start-up has set the toggles they show their design state, so DispDate, DispTime
    // and LogFile are saved instead.
    bool m_togglesSet = false;
    CountdownEngine m_engine;
    BusySwitch m_busy;
    ChatHistory m_chat;
    QTimer m_tick;
    Notices m_notices;
    MainWindow m_window;
    TimeWindowState m_timeWindowState;
    TimeWindowHolder m_timeWindow;
    SettingsFile m_settingsFile;
    std::unique_ptr<OptionsInstance> m_options;
    QList<QMetaObject::Connection> m_echoConnections;
    Startup m_startup;
};
