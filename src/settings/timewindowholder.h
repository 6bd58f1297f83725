// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/timesetdialog.h"
#include "settings/timewindowstate.h"

#include <QObject>
#include <QPointer>

// The one window of the time-window dialog frmTimeSet. It is created on first use, whether
// the settings file reaches for its toggles or the menu opens it, and runs its fill step then;
// it is kept, shown or hidden, with its contents until Set, Cancel or its close box ends it.
class TimeWindowHolder : public QObject, public TimeWindowToggles
{
    Q_OBJECT
public:
    explicit TimeWindowHolder(const TimeSetHost &host, QObject *parent = nullptr);
    // A window that still exists goes with the holder, without applying anything.
    ~TimeWindowHolder() override;

    // How Set saves the settings; to be given before the window is first created.
    void setSaveSettings(std::function<void()> saveSettings);

    int chkT00() override;
    int chkT01() override;
    void setChkT00(int value) override;
    void setChkT01(int value) override;

    // mnuTSet: shows the window, creating and filling it when there is none; a window that
    // exists, hidden or open, is shown as it is.
    void open();
    // The window while it exists, shown or hidden; null once it has been closed.
    TimeSetDialog *window() const { return m_window; }

private:
    TimeSetDialog &ensureWindow();

    TimeSetHost m_host;
    QPointer<TimeSetDialog> m_window;
};
