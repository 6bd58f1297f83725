// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long one beep of 1000 Hz for 100 ms holds the thread on an ALSA device that writes
// to a file through a null sink (the median and the longest), how many of the tone's 4800 frames
// reached the device, and how fast a beep without a device gives up. The device comes from an
// ALSA configuration of our own, so the user's ~/.asoundrc plays no part.
#include "platform/alsatone.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int Count = 21;

bool writeAlsaConfig(const QString &path, const QString &sink)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("pcm.kovanti_bench {\n"
                              "    type file\n"
                              "    slave.pcm \"kovanti_null\"\n"
                              "    file \"%1\"\n"
                              "    format \"raw\"\n"
                              "}\n"
                              "pcm.kovanti_null {\n"
                              "    type null\n"
                              "}\n")
                   .arg(sink)
                   .toUtf8());
    return file.error() == QFile::NoError;
}

struct Beeps {
    double medianMs = 0;
    double longestMs = 0;
    int played = 0;
    qint64 fewestBytes = 0; // the least any one beep left in the sink
};

// The sink file is emptied before each beep, so its size afterwards is what that beep delivered.
Beeps beeps(AlsaTone &tone, int count, const QString &sink)
{
    std::vector<double> samples;
    Beeps result;
    result.fewestBytes = std::numeric_limits<qint64>::max();
    for (int i = 0; i < count; ++i) {
        QFile::remove(sink);
        QElapsedTimer timer;
        timer.start();
        result.played += tone.beep(1000, 100) ? 1 : 0;
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        result.fewestBytes = std::min(result.fewestBytes, QFileInfo(sink).size());
    }
    result.longestMs = *std::max_element(samples.begin(), samples.end());
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    result.medianMs = samples[samples.size() / 2];
    return result;
}
} // namespace

int main()
{
    QTemporaryDir scratch;
    const QString config = scratch.filePath(QStringLiteral("asound.conf"));
    const QString sink = scratch.filePath(QStringLiteral("beep.raw"));
    if (!scratch.isValid() || !writeAlsaConfig(config, sink)) {
        std::printf("# beep: no scratch folder for the ALSA configuration; beep_hold_ms skipped\n");
        return 0;
    }
    // Read instead of the system's configuration, before the first ALSA call of this process.
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));

    AlsaTone device("kovanti_bench");
    beeps(device, 1, sink); // loads the plugins once
    const Beeps played = beeps(device, Count, sink);
    std::printf(
        "# beep: %d of %d beeps played; target: the whole tone, held 100 to 150 ms\n", played.played, Count);
    std::printf("beep_hold_ms: %.1f ms\n", played.medianMs);
    std::printf("beep_hold_max_ms: %.1f ms\n", played.longestMs);
    std::printf("beep_frames_played: %lld of 4800\n", static_cast<long long>(played.fewestBytes / 2));

    // The tone's one line about the missing device is expected here.
    AlsaTone missing("kovanti_missing");
    const int err = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    const Beeps none = beeps(missing, Count, sink);
    dup2(err, STDERR_FILENO);
    close(null);
    close(err);
    std::printf("beep_no_device_ms: %.3f ms\n", none.medianMs);
    return 0;
}
