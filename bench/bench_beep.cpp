// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long one beep of 1000 Hz for 100 ms holds the thread on an ALSA device that writes
// to a file through a null sink, and how fast a beep without a device gives up. The device comes
// from an ALSA configuration of our own, so the user's ~/.asoundrc plays no part.
#include "platform/alsatone.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int Beeps = 21;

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

double medianMsOfBeeps(AlsaTone &tone, int count, int &played)
{
    std::vector<double> samples;
    played = 0;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        played += tone.beep(1000, 100) ? 1 : 0;
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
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
    int played = 0;
    medianMsOfBeeps(device, 1, played); // loads the plugins once
    const double hold = medianMsOfBeeps(device, Beeps, played);
    std::printf("# beep: %d of %d beeps played; the file sink holds %lld bytes\n", played, Beeps,
        static_cast<long long>(QFileInfo(sink).size()));
    std::printf("beep_hold_ms: %.1f ms\n", hold);

    // ALSA names the unknown device on stderr at every try; that is expected here.
    AlsaTone missing("kovanti_missing");
    const int err = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    const double noDevice = medianMsOfBeeps(missing, Beeps, played);
    dup2(err, STDERR_FILENO);
    close(null);
    close(err);
    std::printf("beep_no_device_ms: %.3f ms\n", noDevice);
    return 0;
}
