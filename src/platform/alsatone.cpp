// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsatone.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned SampleRate = 48000;

std::vector<short> sine(int frequencyHz, int durationMs)
{
    const size_t frames = size_t(SampleRate) * size_t(durationMs) / 1000;
    std::vector<short> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = short(12000 * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / SampleRate));
    return samples;
}

// Writes the samples without blocking so that a stalled device cannot hold us past the deadline.
bool play(snd_pcm_t *pcm, const std::vector<short> &samples, std::chrono::steady_clock::time_point deadline)
{
    size_t done = 0;
    while (done < samples.size()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (n == -EAGAIN) {
            snd_pcm_wait(pcm, 10);
        } else if (n < 0) {
            if (snd_pcm_recover(pcm, int(n), 1) < 0)
                return false;
        } else {
            done += size_t(n);
        }
    }
    return true;
}
} // namespace

AlsaTone::AlsaTone(QByteArray device)
    : m_device(std::move(device))
{
}

bool AlsaTone::beep(int frequencyHz, int durationMs)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(durationMs);

    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, m_device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
                  unsigned(durationMs) * 1000)
        == 0;
    if (ok)
        ok = play(pcm, sine(frequencyHz, durationMs), end + std::chrono::milliseconds(20));
    if (ok)
        std::this_thread::sleep_until(end);
    // Close without draining: a sink with a long latency would otherwise hold us for seconds.
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    return ok;
}
