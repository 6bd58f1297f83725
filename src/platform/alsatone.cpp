// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsatone.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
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

// The functions of libasound the tone calls. The library is loaded at the first beep, not at
// start: most runs never beep, and loading it costs the start-up several milliseconds.
struct Alsa {
    decltype(&snd_lib_error_set_handler) libErrorSetHandler = nullptr;
    decltype(&snd_strerror) strError = nullptr;
    decltype(&snd_pcm_open) pcmOpen = nullptr;
    decltype(&snd_pcm_set_params) pcmSetParams = nullptr;
    decltype(&snd_pcm_writei) pcmWritei = nullptr;
    decltype(&snd_pcm_wait) pcmWait = nullptr;
    decltype(&snd_pcm_recover) pcmRecover = nullptr;
    decltype(&snd_pcm_state) pcmState = nullptr;
    decltype(&snd_pcm_start) pcmStart = nullptr;
    decltype(&snd_pcm_delay) pcmDelay = nullptr;
    decltype(&snd_pcm_drop) pcmDrop = nullptr;
    decltype(&snd_pcm_close) pcmClose = nullptr;
};

template <typename Function> bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Alsa> loadAlsa()
{
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    Alsa alsa;
    const bool resolved = resolve(library, "snd_lib_error_set_handler", alsa.libErrorSetHandler)
        && resolve(library, "snd_strerror", alsa.strError) && resolve(library, "snd_pcm_open", alsa.pcmOpen)
        && resolve(library, "snd_pcm_set_params", alsa.pcmSetParams)
        && resolve(library, "snd_pcm_writei", alsa.pcmWritei)
        && resolve(library, "snd_pcm_wait", alsa.pcmWait)
        && resolve(library, "snd_pcm_recover", alsa.pcmRecover)
        && resolve(library, "snd_pcm_state", alsa.pcmState)
        && resolve(library, "snd_pcm_start", alsa.pcmStart)
        && resolve(library, "snd_pcm_delay", alsa.pcmDelay)
        && resolve(library, "snd_pcm_drop", alsa.pcmDrop)
        && resolve(library, "snd_pcm_close", alsa.pcmClose);
    if (!resolved) {
        dlclose(library);
        return std::nullopt;
    }
    alsa.libErrorSetHandler(quietAlsa);
    return alsa;
}

// Loaded once, at the first call; null when the library cannot be loaded. It stays loaded.
const Alsa *alsaLibrary()
{
    static const std::optional<Alsa> alsa = loadAlsa();
    return alsa ? &*alsa : nullptr;
}

void reportFirstFailure(const QByteArray &device, const char *cause)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "kovanti: no beeps: the sound device \"%s\" cannot be used (%s)\n",
        device.constData(), cause);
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
int play(const Alsa &alsa, snd_pcm_t *pcm, const std::vector<short> &samples, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < samples.size() && Clock::now() < deadline) {
        const snd_pcm_sframes_t n = alsa.pcmWritei(pcm, samples.data() + done, samples.size() - done);
        if (n == -EAGAIN) {
            alsa.pcmWait(pcm, 10);
        } else if (n < 0) {
            if (const int error = alsa.pcmRecover(pcm, int(n), 1); error < 0)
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
void waitUntilPlayed(const Alsa &alsa, snd_pcm_t *pcm, Clock::time_point deadline)
{
    if (alsa.pcmState(pcm) == SND_PCM_STATE_PREPARED)
        alsa.pcmStart(pcm);
    while (Clock::now() < deadline) {
        snd_pcm_sframes_t delay = 0;
        if (alsa.pcmState(pcm) != SND_PCM_STATE_RUNNING || alsa.pcmDelay(pcm, &delay) < 0 || delay <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace

AlsaTone::AlsaTone(QByteArray device)
    : m_device(std::move(device))
{
}

bool AlsaTone::beep(int frequencyHz, int durationMs)
{
    // Loading the library once is no part of the tone: the first beep's deadline starts after it.
    const Alsa *alsa = alsaLibrary();
    if (!alsa) {
        reportFirstFailure(m_device, "libasound.so.2 cannot be loaded");
        return false;
    }
    const auto start = Clock::now();
    const auto duration = std::chrono::milliseconds(durationMs);
    const auto deadline = start + duration + MaxExtraHold;
    snd_pcm_t *pcm = nullptr;
    if (const int error
        = alsa->pcmOpen(&pcm, m_device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        reportFirstFailure(m_device, alsa->strError(error));
        return false;
    }
    int error = alsa->pcmSetParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
        unsigned(durationMs) * 1000);
    if (error == 0)
        error = play(*alsa, pcm, sine(frequencyHz, durationMs), deadline);
    if (error == 0) {
        waitUntilPlayed(*alsa, pcm, deadline);
        // A device that takes the tone faster than it can sound still holds for the tone's length.
        std::this_thread::sleep_until(start + duration);
    } else {
        reportFirstFailure(m_device, alsa->strError(error));
    }
    // Whatever a slow sink has not played by the deadline is dropped.
    alsa->pcmDrop(pcm);
    alsa->pcmClose(pcm);
    return error == 0;
}
