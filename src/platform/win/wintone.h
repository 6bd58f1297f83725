// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tone.h"

// The system's own tone generator on Windows; the call returns when the tone has finished.
class WinTone : public Tone
{
public:
    bool beep(int frequencyHz, int durationMs) override;
};
