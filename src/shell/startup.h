// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"
#include "platform/paths.h"

#include <QObject>
#include <QPointer>

struct Settings;
class Folders;
class InstanceLock;
class MainWindow;
class MessageBox;
class Notices;
class SettingsFile;

// Start-up, the main window's load handler, and shutdown with its three ways out: the window
// closed, Exit from the menu, and EchoLink's Closing. Holds Echo, EchoLink's object.
class Startup : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Normal, // attached to EchoLink; the window is shown
        Manual, // without EchoLink, compact; the window is shown
        Refused, // another instance runs, or no instance lock could be had; the program has ended
        Abandoned, // EchoLink's object could not be made; the window is shown as designed
        Stopped, // the daily-log folder, or a step after "Manual mode ?", failed; the program has ended
    };

    Startup(MainWindow &window, Settings &settings, SettingsFile &settingsFile, Folders &folders,
        InstanceLock &instanceLock, EchoLinkFactory &echoFactory, MessageBox &messages,
        QObject *parent = nullptr);

    // Where EchoLink's loss and its unsubscribed events are told; nothing is told without it.
    void setNotices(Notices &notices) { m_notices = &notices; }

    // Runs once, before the window is first shown.
    Outcome run();

    void SetProgramFolder();
    // A test that cannot be made counts as present. Where EchoLink has no folder (on the
    // session bus), an EchoLink the system can start or that runs counts as its folder.
    bool EchoLinkFolderExists();
    // KVTDir + "Logs" exists or has been created.
    bool EnsureLogsFolder();
    // Saves the settings, releases Echo and mfrmT (references already empty stay empty), and
    // logs every chat line received before, those EchoLink has sent but not yet delivered
    // included, for up to EventsSentWaitMs.
    void TearDown();
    static constexpr int EventsSentWaitMs = 250;
    // mnuExit, and EchoLink's Closing: TearDown, then unload the window, which ends the program.
    void mnuExitClick();

    EchoLink *echo() const { return m_echo; }

    static inline const QString EchoLinkDir = Paths::EchoLinkFolder;

Q_SIGNALS:
    // The program ends now: every window goes, and nothing is to run after this.
    void programEnded();

private:
    void createEcho();
    void openBesideOtherManualCopies();
    void tellOnce(const QString &cause, const QString &text);
    void commonTail();
    Outcome refuse(const QString &message);
    Outcome startupRecovery();
    void unloadHandler();

    MainWindow &m_window;
    Settings &m_settings;
    SettingsFile &m_settingsFile;
    Folders &m_folders;
    InstanceLock &m_instanceLock;
    EchoLinkFactory &m_echoFactory;
    MessageBox &m_messages;
    Notices *m_notices = nullptr;
    QPointer<EchoLink> m_echo;
};
