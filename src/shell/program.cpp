// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program.h"

#include "shell/programicon.h"

// Builds and connects the program's parts on the backends it is given. Members are made in their
// declared order, settings and schedule first and start-up last, so each part is handed only ones
// that already exist; reordering the declarations would break that.
Program::Program(const Backends &backends)
    : m_window(m_settings, m_schedule, backends.clock, backends.tone)
    , m_notices(backends.messages)
    , m_timeWindow(m_window.timeSetHost())
    , m_settingsFile(m_settings, backends.folders, backends.files, backends.messages, m_window, m_timeWindow)
    , m_startup(m_window, m_settings, m_settingsFile, backends.folders, backends.instanceLock,
          backends.echoFactory, backends.messages)
{
    m_notices.setWindow(&m_window);
    m_window.chat().setNotices(m_notices);
    m_startup.setNotices(m_notices);
    m_settingsFile.setNotices(m_notices);
    installProgramIcon(m_window);
    m_window.setFileDialog(backends.fileDialog);
    m_window.setTimeWindow(m_timeWindow);
    // Set afterwards because m_settingsFile is itself built on m_timeWindow.
    m_timeWindow.setSaveSettings([this] { m_settingsFile.SaveSettings(); });
}
