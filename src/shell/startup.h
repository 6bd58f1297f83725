// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"
#include "platform/paths.h"

#include <QObject>
#include <QPointer>

class Folders;
class InstanceLock;
class MessageBox;
class Program;

// Start-up, the main window's load handler, and shutdown with its three ways out: the window
// closed, Exit from the menu, and EchoLink's Closing. Holds Echo, EchoLink's object, and runs
// the program's steps in their order.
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

    Startup(Program &program, Folders &folders, InstanceLock &instanceLock, EchoLinkFactory &echoFactory,
        MessageBox &messages, QObject *parent = nullptr);

    // Runs once, before the window is first shown.
    Outcome run();

    void setProgramFolder();
    // A test that cannot be made counts as present. Where EchoLink has no folder (on the
    // session bus), an EchoLink the system can start or that runs counts as its folder.
    bool echoLinkFolderExists();
    // KVTDir + "Logs" exists or has been created.
    bool ensureLogsFolder();
    // Saves the settings, releases Echo and mfrmT (references already empty stay empty), and
    // logs every chat line received before, those EchoLink has sent but not yet delivered
    // included, for up to EventsSentWaitMs.
    void tearDown();
    static constexpr int EventsSentWaitMs = 250;
    // mnuExit, and EchoLink's Closing: tearDown, then unload the window, which ends the program.
    void exitProgram();
    // The main window's unload: tearDown, and the program ends.
    void windowClosed();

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

    Program &m_program;
    Folders &m_folders;
    InstanceLock &m_instanceLock;
    EchoLinkFactory &m_echoFactory;
    MessageBox &m_messages;
    QPointer<EchoLink> m_echo;
};
