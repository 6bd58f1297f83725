// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/busyswitch.h"

#include "platform/echolink.h"

// Stores the busy state and, only on a change, signals the new state, sets both EchoLink flags and
// asks for focus.
void BusySwitch::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    applyBusyState();
}

void BusySwitch::applyBusyState()
{
    Q_EMIT shown(m_busy);
    if (m_echo) {
        m_echo->BusyFlagA(m_busy);
        m_echo->BusyFlagB(m_busy);
    }
    Q_EMIT focusInput();
}
