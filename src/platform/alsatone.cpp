// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsatone.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr unsigned SampleRate = 48000;
// What a beep may hold the thread beyond its tone: the device's opening and its latency.
constexpr auto MaxExtraHold = std::chrono::milliseconds(50);

// ALSA reports every step of a failed device lookup on stderr, several lines a beep; the
// tone says once, in a line of its own, that it cannot sound.
void quietAlsa(const char *, int, const char *, int, const char *, ...) { }

void reportFirstFailure(const QByteArray &device, int error)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "kovanti: no beeps: the sound device \"%s\" cannot be used (%s)\n",
        device.constData(), snd_strerror(error));
}

std::vector<short> sine(int frequencyHz, int durationMs)
{
    const size_t frames = size_t(SampleRate) * size_t(durationMs) / 1000;
    std::vector<short> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = short(12000 * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / SampleRate));
    return samples;
}

// Writes the samples without blocking, so that a stalled device cannot hold us past the deadline.
int play(snd_pcm_t *pcm, const std::vector<short> &samples, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < samples.size() && Clock::now() < deadline) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (n == -EAGAIN) {
            snd_pcm_wait(pcm, 10);
        } else if (n < 0) {
            if (const int error = snd_pcm_recover(pcm, int(n), 1); error < 0)
                return error;
        } else {
            done += size_t(n);
        }
    }
    return 0;
}

// Lets the device play what it holds: starts a stream that has not started yet and waits until
// the last frame has sounded or the deadline has come. An underrun after the last frame ends
// the stream, which counts as played. (snd_pcm_drain is not used: some plugins block in it.)
void waitUntilPlayed(snd_pcm_t *pcm, Clock::time_point deadline)
{
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED)
        snd_pcm_start(pcm);
    while (Clock::now() < deadline) {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm, &delay) < 0 || delay <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace

AlsaTone::AlsaTone(QByteArray device)
    : m_device(std::move(device))
{
    snd_lib_error_set_handler(quietAlsa);
}

bool AlsaTone::beep(int frequencyHz, int durationMs)
{
    const auto start = Clock::now();
    const auto duration = std::chrono::milliseconds(durationMs);
    const auto deadline = start + duration + MaxExtraHold;

    snd_pcm_t *pcm = nullptr;
    if (const int error = snd_pcm_open(&pcm, m_device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        reportFirstFailure(m_device, error);
        return false;
    }
    int error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
        unsigned(durationMs) * 1000);
    if (error == 0)
        error = play(pcm, sine(frequencyHz, durationMs), deadline);
    if (error == 0) {
        waitUntilPlayed(pcm, deadline);
        // A device that takes the tone faster than it can sound still holds for the tone's length.
        std::this_thread::sleep_until(start + duration);
    } else {
        reportFirstFailure(m_device, error);
    }
    // Whatever a slow sink has not played by the deadline is dropped.
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    return error == 0;
}
