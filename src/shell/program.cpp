// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program.h"

#include "monitor/dailyschedule.h"
#include "platform/echolink.h"
#include "settings/optionsinstance.h"
#include "settings/settingstable.h"
#include "shell/programicon.h"

namespace
{
// Assembles the program's models, windows and settings file, joins them by signals, and offers
// start-up its steps as short methods. The Timer1 tick drives the countdown, while TX, RX and chat
// text reach the engine and the chat through connections that attach() makes and drops. Both ways
// of writing the settings file, saveSettings() and the options dialog's Set, add what fileRest()
// reads from the windows at that moment.
constexpr int TickMs = 500;
} // namespace

// Members are built in the header's order, not this list's, so each may refer only to those
// declared above it. The callbacks given to m_timeWindow must not run during construction:
// saveSettings() needs m_settingsFile, which is built later.
Program::Program(const Backends &backends)
    : m_engine(m_settings, backends.clock, backends.tone)
    , m_chat(m_settings, backends.clock)
    , m_notices(backends.messages)
    , m_window({ m_engine, m_busy, m_chat, m_toggles })
    , m_timeWindowState(
          [this] { return filledTimeWindow(m_settings, m_schedule, m_window.outerTwips().topLeft()); })
    , m_timeWindow({ m_settings, m_schedule, &m_window, [this] { m_window.focusInput(); },
                       [this] { saveSettings(); } },
          m_timeWindowState)
    , m_settingsFile(m_settings, backends.folders, backends.files, backends.messages)
    , m_startup(*this, backends.folders, backends.instanceLock, backends.echoFactory, backends.messages)
{
    m_tick.setObjectName(QStringLiteral("Timer1"));
    QObject::connect(&m_tick, &QTimer::timeout, &m_engine, &CountdownEngine::tick);
    // The capture binds to the Clock itself, not to the Backends struct, so the struct may be gone
    // after construction but the clock must outlive the engine.
    m_engine.setScheduleCheck(
        [this, &clock = backends.clock] { checkSchedule(m_schedule, m_settings, clock, m_busy); });

    // The notices are built before the window, so they can be given it only here.
    m_notices.setWindow(&m_window);
    m_chat.setNotices(m_notices);
    m_settingsFile.setNotices(m_notices);
    installProgramIcon(m_window);
    m_window.setFileDialog(backends.fileDialog);
    // m_options is looked up at each choice, since the instance is created later and can be
    // released again.
    QObject::connect(&m_window, &MainWindow::optionsChosen, &m_window, [this] {
        if (m_options)
            m_options->open();
    });
    QObject::connect(&m_window, &MainWindow::timeWindowChosen, &m_timeWindow, &TimeWindowHolder::open);
    QObject::connect(&m_window, &MainWindow::exitChosen, &m_startup, &Startup::exitProgram);
    QObject::connect(&m_window, &MainWindow::unloading, &m_startup, &Startup::windowClosed);
}

// Defaulted here because the unique_ptr needs OptionsInstance as a complete type, and the header
// only declares it.
Program::~Program() = default;

void Program::attach(EchoLink *echo)
{
    // The old link's connections go first, so that attaching twice does not deliver each event
    // twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_echoConnections))
        QObject::disconnect(connection);
    m_echoConnections.clear();
    m_engine.setEcho(echo);
    m_busy.setEcho(echo);
    m_chat.setEcho(echo);
    // The setters above have already been given the null, so detaching ends here with no
    // connections left.
    if (!echo)
        return;
    m_echoConnections = {
        QObject::connect(echo, &EchoLink::TX, &m_engine, &CountdownEngine::onTX),
        QObject::connect(echo, &EchoLink::RX, &m_engine, &CountdownEngine::onRX),
        QObject::connect(echo, &EchoLink::ChatTextReceived, &m_chat, &ChatHistory::receive),
    };
}

void Program::loadSettings()
{
    const LoadedSettings loaded = m_settingsFile.loadSettings();
    // The dialog's window is made, and placed by the main window, before the main window moves.
    m_timeWindowState.takeFileToggles(loaded.chkT00, loaded.chkT01);
    // When no placement was loaded, the window stays where it is.
    if (loaded.placement)
        m_window.setPlacementTwips(*loaded.placement);
    applyLoadedSettings(m_settings, loaded);
}

void Program::enterManualMode()
{
    // The resize rule must already see manual mode when the height changes.
    m_engine.enterManualMode();
    m_window.applyManualLayout();
}

void Program::moveWindowBy(const QPoint &twips)
{
    // Only the position shifts, the size stays: by (450, 450) a window at (1000, 200) is asked to
    // go to (1450, 650).
    m_window.setOuterTwips(m_window.outerTwips().translated(twips));
}

void Program::setCaptionBase(const QString &captionBase)
{
    m_engine.setCaptionBase(captionBase);
    m_window.setWindowTitle(captionBase);
}

void Program::showChatToggleSettings()
{
    m_window.showChatToggles(SettingsTable::togglesOf(m_settings));
    // Set only after the window has been given the settings' values, because saveSettings() takes
    // m_toggles from here on.
    m_togglesSet = true;
}

void Program::showChatFontSize()
{
    m_window.showChatFontSize(m_settings.FontSize);
}

void Program::createOptionsInstance()
{
    // The lambdas run later, so fileRest() gives the placement and toggles as they are when Set
    // writes, not as they are now.
    const OptionsHost host { m_settings, m_toggles, &m_window, [this] { m_engine.loadConfiguredTime(); },
        [this](const SettingsFileValues &values) { m_settingsFile.writeSettingsFile(values, fileRest()); },
        [this] { m_window.focusInput(); } };
    m_options = std::make_unique<OptionsInstance>(host);
    QObject::connect(m_options.get(), &OptionsInstance::applied, &m_window, [this] { optionsApplied(); });
}

void Program::releaseOptionsInstance()
{
    m_options.reset();
}

// The main window shows the applied toggles and font size.
void Program::optionsApplied()
{
    m_window.showChatToggles(SettingsTable::togglesOf(m_settings));
    showChatFontSize();
}

void Program::startTicking()
{
    // The first tick comes one interval after this call, not at once; a second call would restart
    // the wait.
    m_tick.start(TickMs);
}

SettingsFileRest Program::fileRest()
{
    // Reading the toggles makes the time-window dialog's window when there is none.
    const TimeWindowContents &timeWindow = m_timeWindowState.contents();
    return { m_window.placementTwips(), timeWindow.chkT00, timeWindow.chkT01 };
}

void Program::saveSettings()
{
    // A save early in start-up thus writes back the flags m_settings holds.
    const ChatToggles shown = m_togglesSet ? m_toggles : SettingsTable::togglesOf(m_settings);
    m_settingsFile.saveSettings(shown, fileRest());
}

void Program::closeWindow()
{
    m_window.close();
}
