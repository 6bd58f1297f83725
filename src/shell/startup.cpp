// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include "platform/echolink.h"
#include "platform/folders.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/settings.h"
#include "shell/program.h"
#include "shell/programinfo.h"

#include <QDir>

namespace
{
const QString CheckKvtIni = QStringLiteral("Please! Chek kvt.ini [KVTDir] session");
} // namespace

Startup::Startup(Program &program, Folders &folders, InstanceLock &instanceLock, EchoLinkFactory &echoFactory,
    MessageBox &messages, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_folders(folders)
    , m_instanceLock(instanceLock)
    , m_echoFactory(echoFactory)
    , m_messages(messages)
{
}

Startup::Outcome Startup::run()
{
    setProgramFolder();
    m_program.loadSettings();

    // Once the question has been asked, a failing step ends start-up through the recovery.
    bool recoveryMode = false;
    if (!echoLinkFolderExists()) {
        const MessageBox::Answer answer = m_messages.show(
            nullptr, QStringLiteral("Manual mode ?"), ProgramInfo::Title, MessageBox::Buttons::YesNo);
        recoveryMode = true;
        if (answer == MessageBox::Answer::Yes) {
            m_program.enterManualMode();
            m_instanceLock.markManualInstance(); // so that a normal start beside it is refused
            openBesideOtherManualCopies();
            commonTail();
            return Outcome::Manual;
        }
    }

    switch (m_instanceLock.takeNormalLock()) {
    case LockTest::Held:
        break;
    case LockTest::OtherRunning:
        return refuse(QStringLiteral("already Running EchoLink Program"));
    case LockTest::Unavailable:
        // Without a lock a second copy could attach to the same EchoLink: never run unlocked.
        return refuse(QStringLiteral("Instance Lock Faild!!\n")
            + QDir::toNativeSeparators(m_instanceLock.lockFolder()));
    }

    createEcho();
    if (!m_echo) {
        if (recoveryMode)
            return startupRecovery();
        m_messages.show(nullptr, QStringLiteral("Launch EchoLink Faild!!"), QStringLiteral("missing!!"),
            MessageBox::Buttons::Ok);
        return Outcome::Abandoned;
    }

    if (!ensureLogsFolder()) {
        m_messages.show(nullptr, CheckKvtIni, ProgramInfo::Title, MessageBox::Buttons::Ok);
        exitProgram(); // the Closing handler's way out
        return Outcome::Stopped;
    }
    commonTail();
    return Outcome::Normal;
}

Startup::Outcome Startup::refuse(const QString &message)
{
    m_messages.show(nullptr, message, ProgramInfo::Title, MessageBox::Buttons::Ok);
    m_program.closeWindow();
    return Outcome::Refused;
}

Startup::Outcome Startup::startupRecovery()
{
    m_messages.show(nullptr, CheckKvtIni, ProgramInfo::Title, MessageBox::Buttons::Ok);
    exitProgram(); // the Closing handler's way out
    return Outcome::Stopped;
}

// Each manual copy already open pushes the window down and right by about a caption's height,
// as Windows cascades windows, so that no copy hides another.
void Startup::openBesideOtherManualCopies()
{
    constexpr int CascadeStep = 450; // twips: 30 pixels at 96 DPI
    const int place = m_instanceLock.manualPlace();
    if (place == 0)
        return;
    m_program.moveWindowBy(QPoint(place * CascadeStep, place * CascadeStep));
}

void Startup::setProgramFolder()
{
    QString folder = m_folders.programFolder();
    if (!folder.endsWith(Paths::Separator))
        folder += Paths::Separator;
    m_program.settings().KVTDir = folder;
}

bool Startup::echoLinkFolderExists()
{
    if (m_echoFactory.echoLinkAvailable())
        return true;
    for (const QString &folder : Paths::EchoLinkFolders) {
        if (m_folders.folderExists(folder).value_or(true))
            return true;
    }
    return false;
}

bool Startup::ensureLogsFolder()
{
    const QString logs = m_program.settings().KVTDir + Paths::LogsName;
    const std::optional<bool> exists = m_folders.folderExists(logs);
    if (!exists)
        return false;
    return *exists || m_folders.createFolder(logs);
}

void Startup::createEcho()
{
    std::unique_ptr<EchoLink> created = m_echoFactory.create();
    if (!created)
        return;
    m_echo = created.release();
    m_echo->setParent(this);
    m_program.attach(m_echo);
    connect(m_echo, &EchoLink::Closing, this, &Startup::exitProgram);
    // Without Closing the caption only stands still: the operator is told why, once.
    connect(m_echo, &EchoLink::lost, this,
        [this] { tellOnce(QStringLiteral("echolink-lost"), QStringLiteral("EchoLink Connection Lost!!")); });
    // The object works without its events, so it is kept; TX and RX will not be followed.
    if (!m_echo->eventsSubscribed())
        tellOnce(QStringLiteral("echolink-events"), QStringLiteral("EchoLink TX/RX Sync Faild!!"));
}

void Startup::tellOnce(const QString &cause, const QString &text)
{
    m_program.notices().tellOnce(cause, text);
}

void Startup::commonTail()
{
    m_program.setCaptionBase(ProgramInfo::captionBase());
    m_program.engine().loadStartValues();
    m_program.showChatToggleSettings();
    m_program.createOptionsInstance();
    m_program.showChatFontSize();
    // The tick has no interval before this, so it first runs once start-up is over.
    m_program.startTicking();
}

void Startup::tearDown()
{
    m_program.saveSettings();
    if (m_echo) {
        // What EchoLink sent before still comes in, for its lines to be logged below; its
        // Closing among it would only start this again.
        disconnect(m_echo, nullptr, this, nullptr);
        m_echo->takeEventsSent(QDeadlineTimer(EventsSentWaitMs));
        // Events stop at once; the object itself goes once the emitting call has returned.
        m_echo->disconnect();
        m_program.attach(nullptr);
        m_echo->deleteLater();
        m_echo = nullptr;
    }
    m_program.chat().takeAllWaiting();
    m_program.releaseOptionsInstance();
}

void Startup::exitProgram()
{
    tearDown();
    m_program.closeWindow();
}

void Startup::windowClosed()
{
    tearDown();
    Q_EMIT programEnded();
}
