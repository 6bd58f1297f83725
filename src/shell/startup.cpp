// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include "platform/echolink.h"
#include "platform/folders.h"
#include "platform/instancelock.h"
#include "platform/messagebox.h"
#include "platform/notices.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "shell/mainwindow.h"
#include "shell/programinfo.h"

#include <QDir>

namespace
{
const QString CheckKvtIni = QStringLiteral("Please! Chek kvt.ini [KVTDir] session");
} // namespace

Startup::Startup(MainWindow &window, Settings &settings, SettingsFile &settingsFile, Folders &folders,
    InstanceLock &instanceLock, EchoLinkFactory &echoFactory, MessageBox &messages, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_settings(settings)
    , m_settingsFile(settingsFile)
    , m_folders(folders)
    , m_instanceLock(instanceLock)
    , m_echoFactory(echoFactory)
    , m_messages(messages)
{
    connect(&m_window, &MainWindow::unloading, this, &Startup::unloadHandler);
    connect(&m_window, &MainWindow::exitChosen, this, &Startup::mnuExitClick);
}

Startup::Outcome Startup::run()
{
    SetProgramFolder();
    applyLoadedSettings(m_settings, m_settingsFile.LoadSettings());

    // Once the question has been asked, a failing step ends start-up through the recovery.
    bool recoveryMode = false;
    if (!EchoLinkFolderExists()) {
        const MessageBox::Answer answer = m_messages.show(
            nullptr, QStringLiteral("Manual mode ?"), ProgramInfo::Title, MessageBox::Buttons::YesNo);
        recoveryMode = true;
        if (answer == MessageBox::Answer::Yes) {
            // The resize rule must already see manual mode when the height changes.
            m_window.engine().enterManualMode();
            m_instanceLock.markManualInstance(); // so that a normal start beside it is refused
            m_window.ApplyManualLayout();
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

    if (!EnsureLogsFolder()) {
        m_messages.show(nullptr, CheckKvtIni, ProgramInfo::Title, MessageBox::Buttons::Ok);
        mnuExitClick(); // the Closing handler's way out
        return Outcome::Stopped;
    }
    commonTail();
    return Outcome::Normal;
}

Startup::Outcome Startup::refuse(const QString &message)
{
    m_messages.show(nullptr, message, ProgramInfo::Title, MessageBox::Buttons::Ok);
    m_window.close();
    return Outcome::Refused;
}

Startup::Outcome Startup::startupRecovery()
{
    m_messages.show(nullptr, CheckKvtIni, ProgramInfo::Title, MessageBox::Buttons::Ok);
    mnuExitClick(); // the Closing handler's way out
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
    m_window.setOuterTwips(m_window.outerTwips().translated(place * CascadeStep, place * CascadeStep));
}

void Startup::SetProgramFolder()
{
    QString folder = m_folders.programFolder();
    if (!folder.endsWith(Paths::Separator))
        folder += Paths::Separator;
    m_settings.KVTDir = folder;
}

bool Startup::EchoLinkFolderExists()
{
    if (m_echoFactory.echoLinkAvailable())
        return true;
    for (const QString &folder : Paths::EchoLinkFolders) {
        if (m_folders.folderExists(folder).value_or(true))
            return true;
    }
    return false;
}

bool Startup::EnsureLogsFolder()
{
    const QString logs = m_settings.KVTDir + Paths::LogsName;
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
    m_window.setEcho(m_echo);
    connect(m_echo, &EchoLink::Closing, this, &Startup::mnuExitClick);
    // Without Closing the caption only stands still: the operator is told why, once.
    connect(m_echo, &EchoLink::lost, this,
        [this] { tellOnce(QStringLiteral("echolink-lost"), QStringLiteral("EchoLink Connection Lost!!")); });
    // The object works without its events, so it is kept; TX and RX will not be followed.
    if (!m_echo->eventsSubscribed())
        tellOnce(QStringLiteral("echolink-events"), QStringLiteral("EchoLink TX/RX Sync Faild!!"));
}

void Startup::tellOnce(const QString &cause, const QString &text)
{
    if (m_notices)
        m_notices->tellOnce(cause, text);
}

void Startup::commonTail()
{
    const QString captionBase = ProgramInfo::CaptionBase();
    m_window.engine().setCaptionBase(captionBase);
    m_window.setWindowTitle(captionBase);

    m_window.engine().loadStartValues();

    m_window.showStampSettings();
    m_settingsFile.setStampsFromToggles(true);

    m_window.createOptionsInstance(
        1, [this](const SettingsFileValues &values) { m_settingsFile.WriteSettingsFile(values); });

    m_window.showChatFontSize();

    // The tick has no interval before this, so it first runs once start-up is over.
    m_window.startTicking();
    m_window.engine().recomputeTotalSeconds();
}

void Startup::TearDown()
{
    m_settingsFile.SaveSettings();
    if (m_echo) {
        // What EchoLink sent before still comes in, for its lines to be logged below; its
        // Closing among it would only start this again.
        disconnect(m_echo, nullptr, this, nullptr);
        m_echo->takeEventsSent(QDeadlineTimer(EventsSentWaitMs));
        // Events stop at once; the object itself goes once the emitting call has returned.
        m_echo->disconnect();
        m_window.setEcho(nullptr);
        m_echo->deleteLater();
        m_echo = nullptr;
    }
    m_window.chat().takeAllWaiting();
    m_window.releaseOptionsInstance();
}

void Startup::mnuExitClick()
{
    TearDown();
    m_window.close();
}

void Startup::unloadHandler()
{
    TearDown();
    Q_EMIT programEnded();
}
