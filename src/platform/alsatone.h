// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tone.h"

#include <QByteArray>

// A sine tone on an ALSA device ("default" reaches PipeWire or PulseAudio through their
// ALSA plugins). The device is opened for each beep; with no device the open fails at once
// and the beep is skipped, and the first such failure is reported in one line on stderr.
// The call holds the thread until the tone has played: at least the tone's duration, and at
// most 50 ms more, even on a sink with a long latency, which then loses the tone's end.
class AlsaTone : public Tone
{
public:
    explicit AlsaTone(QByteArray device = "default");
    bool beep(int frequencyHz, int durationMs) override;

private:
    QByteArray m_device;
};
