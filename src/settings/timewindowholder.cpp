// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timewindowholder.h"

#include "settings/timewindowstate.h"

// Keeps at most one time-window dialog and ties it to the stored contents. open() builds it from
// m_state and copies toggle changes back; closing drops both pointer and contents. The state is
// held by reference and must outlive the holder.
TimeWindowHolder::TimeWindowHolder(const TimeSetHost &host, TimeWindowState &state, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_state(state)
{
}

TimeWindowHolder::~TimeWindowHolder()
{
    delete m_window;
}

void TimeWindowHolder::open()
{
    if (!m_window) {
        m_window = new TimeSetDialog(m_host, m_state.contents());
        connect(m_window, &TimeSetDialog::togglesChanged, this, [this](int chkT00, int chkT01) {
            m_state.contents().chkT00 = chkT00;
            m_state.contents().chkT01 = chkT01;
        });
        // A closing window is gone for the next use even before it is deleted.
        connect(m_window, &TimeSetDialog::closed, this, [this] {
            // This needs the pointer, so it comes before the reset.
            disconnect(m_window, nullptr, this, nullptr);
            m_window = nullptr;
            m_state.close();
        });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
