// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/timesetdialog.h"

#include <QObject>
#include <QPointer>

class TimeWindowState;

// The time-window dialog's window on the screen. mnuTSet shows it with the contents the
// time-window state holds, filling them first when the state has no window; while it is shown its
// toggles are the state's, and Set, Cancel or its close box end the state's window with it.
class TimeWindowHolder : public QObject
{
    Q_OBJECT
public:
    TimeWindowHolder(const TimeSetHost &host, TimeWindowState &state, QObject *parent = nullptr);
    // A window still shown goes with the holder, without applying anything.
    ~TimeWindowHolder() override;

    // mnuTSet: shows the window; one already shown only comes to the front, as it is.
    void open();
    // The window while it is shown; null once it has been closed.
    TimeSetDialog *window() const { return m_window; }

private:
    TimeSetHost m_host;
    TimeWindowState &m_state;
    QPointer<TimeSetDialog> m_window;
};
