// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timewindowholder.h"

// Keeps one time-window dialog and builds it on demand: the toggle accessors and open() go through
// ensureWindow, so even reading a toggle can create the hidden, filled window. The dialog's closed
// signal clears the pointer, and the next use starts afresh from the current settings.
TimeWindowHolder::TimeWindowHolder(const TimeSetHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

TimeWindowHolder::~TimeWindowHolder()
{
    // The QPointer is null if the owner has already destroyed the dialog, and deleting null does
    // nothing.
    delete m_window;
}

void TimeWindowHolder::setSaveSettings(std::function<void()> saveSettings)
{
    m_host.saveSettings = std::move(saveSettings);
}

TimeSetDialog &TimeWindowHolder::ensureWindow()
{
    if (!m_window) {
        m_window = new TimeSetDialog(m_host);
        // A closing window is gone for the next use even before it is deleted.
        connect(m_window, &TimeSetDialog::closed, this, [this] { m_window = nullptr; });
    }
    return *m_window;
}

int TimeWindowHolder::chkT00()
{
    return TimeSetDialog::toggleValue(ensureWindow().chkT00);
}

int TimeWindowHolder::chkT01()
{
    return TimeSetDialog::toggleValue(ensureWindow().chkT01);
}

void TimeWindowHolder::setChkT00(int value)
{
    TimeSetDialog::setToggleValue(ensureWindow().chkT00, value);
}

void TimeWindowHolder::setChkT01(int value)
{
    TimeSetDialog::setToggleValue(ensureWindow().chkT01, value);
}

void TimeWindowHolder::open()
{
    TimeSetDialog &window = ensureWindow();
    window.show();
    window.raise();
    window.activateWindow();
}
