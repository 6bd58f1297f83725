// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/wintone.h"

#include <windows.h>

bool WinTone::beep(int frequencyHz, int durationMs)
{
    return Beep(DWORD(frequencyHz), DWORD(durationMs)) != 0;
}
