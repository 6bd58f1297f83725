// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The system's tone generator: one tone of a frequency and a duration. The call returns
// when the tone has finished; false when no tone could be played.
class Tone
{
public:
    virtual ~Tone() = default;
    virtual bool beep(int frequencyHz, int durationMs) = 0;
};
