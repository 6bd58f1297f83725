// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of the tick: a processed second (engine, PaintBar of 90 segments, digits,
// caption, the main window's labels and bar updated but not repainted) and a gated tick.
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include "support/windowfixture.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int Batches = 31;
constexpr int PerBatch = 200;
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WindowFixture w;
    w.settings.applyDefaults();
    w.settings.TimerH = 99; // long enough never to run out
    w.engine.enterManualMode();
    w.engine.loadConfiguredTime();
    w.engine.start();

    const double processed = Timing::medianMicroseconds(
        [&] {
            w.clock.advanceMs(1000);
            w.engine.tick();
        },
        Batches, PerBatch);
    const double gated = Timing::medianMicroseconds([&] { w.engine.tick(); }, Batches, PerBatch);
    std::printf("processed_second_us: %.2f us\n", processed);
    std::printf("gated_tick_us: %.2f us\n", gated);
    return 0;
}
