// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tone.h"

#include <QByteArray>

// A sine tone on an ALSA device ("default" reaches PipeWire or PulseAudio through their
// ALSA plugins). The device is opened for each beep; with no device the open fails at once
// and the beep is skipped. The call holds the thread for the tone's duration: padded where
// the device returns early, and never much longer, even on a sink with a long latency.
class AlsaTone : public Tone
{
public:
    explicit AlsaTone(QByteArray device = "default");
    bool beep(int frequencyHz, int durationMs) override;

private:
    QByteArray m_device;
};
