// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tone.h"

#include <QByteArray>

// A sine tone on an ALSA device ("default" reaches PipeWire or PulseAudio through their
// ALSA plugins). ALSA's library is loaded at the first beep and the device opened for each;
// without either the beep fails at once and is skipped, and the first such failure is reported
// in one line on stderr.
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
