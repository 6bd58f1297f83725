// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tone.h"

#include <vector>

// Records the tones asked for instead of playing them.
class RecordingTone : public Tone
{
public:
    struct Beep {
        int frequencyHz;
        int durationMs;
    };
    bool beep(int frequencyHz, int durationMs) override
    {
        beeps.push_back({ frequencyHz, durationMs });
        return true;
    }
    std::vector<Beep> beeps;
};
