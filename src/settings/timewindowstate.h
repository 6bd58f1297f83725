// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The enable toggles chkT00 and chkT01 of the time-window dialog, as the settings file reads
// and writes them: 0 off, 1 on, 2 dimmed. Using them creates the dialog's window, hidden,
// when it does not exist (its fill step runs first).
class TimeWindowToggles
{
public:
    virtual ~TimeWindowToggles() = default;
    virtual int chkT00() = 0;
    virtual int chkT01() = 0;
    virtual void setChkT00(int value) = 0;
    virtual void setChkT01(int value) = 0;
};
