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
