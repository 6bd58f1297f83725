// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, memory and CPU of the whole kovanti process in a real X session, beside a bare
// Qt main window and beside the text floor, a window that draws the same texts in the same faces. The first
// paint is seen from outside: the DAMAGE extension reports the first drawing into the program's main window,
// so the program needs no flag or hook of its own.
//
//   window_bench KOVANTI BARE FLOOR SCRATCH
//
// DISPLAY and DBUS_SESSION_BUS_ADDRESS come from the caller (xvfb-run, dbus-run-session), and
// the bus must be able to start the station simulator. BENCH_CPU_SECONDS shortens the two CPU
// windows (60 s each by default).
#include "xsession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace XSession;

namespace
{
constexpr int StartupRounds = 15;
// Lets the allocations that follow the first paint land before the peak is read.
constexpr auto SettleAfterPaint = 300ms;

struct Startup {
    double ms;
    double peakMiB;
};

class Bench
{
public:
    Bench(PaintWatch &watch, fs::path scratch)
        : m_watch(watch)
        , m_scratch(std::move(scratch))
    {
    }

    // Launch to first paint, then the peak memory once start-up has settled.
    std::optional<Startup> startup(const Program &program)
    {
        clearInstanceLock();
        Child child(program, log(program));
        const auto painted = waitForWindow(child, program);
        if (!painted)
            return std::nullopt;
        std::this_thread::sleep_for(SettleAfterPaint);
        const auto peak = peakResidentMiB(child.pid());
        if (!peak)
            return std::nullopt;
        return Startup { msBetween(child.launched, *painted), *peak };
    }

    // CPU over one window of the given length, idle and then while counting down.
    void cpu(const Program &program, std::chrono::seconds window)
    {
        clearInstanceLock();
        Child child(program, log(program));
        if (!waitForWindow(child, program))
            return;
        std::this_thread::sleep_for(2s);
        const auto idle = cpuOver(child, window);
        if (!simulatorControl("RaiseTX boolean:true"))
            std::printf(
                "# cpu: the simulator did not take RaiseTX; the counting figure is not a countdown\n");
        const auto counting = cpuOver(child, window);
        simulatorControl("RaiseTX boolean:false");
        const double perMinute = 60.0 / double(window.count());
        if (counting)
            print("cpu_ms_per_min_counting", counting->first * perMinute, "ms", counting->second * perMinute);
        if (idle)
            print("cpu_ms_per_min_idle", idle->first * perMinute, "ms", idle->second * perMinute);
    }

private:
    std::optional<Clock::time_point> waitForWindow(Child &child, const Program &program)
    {
        const auto painted = m_watch.firstPaint(child, program.titlePrefix);
        return painted ? std::optional(painted->at) : std::nullopt;
    }

    // CPU ms from the kernel's counters and from the process's clock.
    std::optional<std::pair<double, double>> cpuOver(Child &child, std::chrono::seconds window)
    {
        const auto ticks0 = cpuMs(child.pid());
        const auto clock0 = cpuClockMs(child.pid());
        std::this_thread::sleep_for(window);
        const auto ticks1 = cpuMs(child.pid());
        const auto clock1 = cpuClockMs(child.pid());
        if (!ticks0 || !ticks1 || !child.running())
            return std::nullopt;
        return std::pair { *ticks1 - *ticks0, clock0 && clock1 ? *clock1 - *clock0 : -1.0 };
    }

    static void print(const char *name, double value, const char *unit, double precise)
    {
        std::printf("%s: %.0f %s\n", name, value, unit);
        if (precise >= 0)
            std::printf("# %s from the process's CPU clock (ns resolution): %.1f %s\n", name, precise, unit);
    }

    fs::path log(const Program &program) const
    {
        return m_scratch / (program.executable.filename().string() + ".log");
    }

    PaintWatch &m_watch;
    fs::path m_scratch;
};

double column(const std::vector<Startup> &runs, double Startup::*field)
{
    std::vector<double> values;
    for (const Startup &run : runs)
        values.push_back(run.*field);
    return median(values);
}

void printStartup(
    const std::vector<Startup> &kovanti, const std::vector<Startup> &bare, const std::vector<Startup> &floor)
{
    const double ms = column(kovanti, &Startup::ms);
    const double mib = column(kovanti, &Startup::peakMiB);
    std::printf("# startup: medians of %zu runs each, the simulator already running; bare Qt main window: "
                "%.1f ms, %.1f MiB; text floor: %.1f ms, %.1f MiB\n",
        kovanti.size(), column(bare, &Startup::ms), column(bare, &Startup::peakMiB),
        column(floor, &Startup::ms), column(floor, &Startup::peakMiB));
    std::printf("startup_ms: %.1f ms\n", ms);
    std::printf("startup_ratio: %.2f x\n", ms / column(bare, &Startup::ms));
    std::printf("startup_ratio_text_floor: %.2f x\n", ms / column(floor, &Startup::ms));
    std::printf("rss_mib: %.1f MiB\n", mib);
    std::printf("rss_ratio: %.2f x\n", mib / column(bare, &Startup::peakMiB));
    std::printf("rss_ratio_text_floor: %.2f x\n", mib / column(floor, &Startup::peakMiB));
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s KOVANTI BARE FLOOR SCRATCH\n", argv[0]);
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path scratch = argv[4];
    const fs::path kovantiFolder = scratch / "kovanti";
    const Program bare { copyInto(argv[2], scratch / "bare"), "Bare Qt", {} };
    const Program floor { copyInto(argv[3], scratch / "floor"), "Text floor", {} };
    Program kovanti { copyInto(argv[1], kovantiFolder), "KVT ", settingsText(kovantiFolder, "00:03:00") };

    // Our own runtime folder keeps the instance lock apart from any other run of the program. It
    // lies in memory, as a desktop's /run/user/UID does: the lock is synced to its disk when
    // taken, which on a disk folder would add the disk's latency to every start.
    const RuntimeFolder runtime(scratch / "run");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");

    PaintWatch watch;
    if (!watch.ready()) {
        std::printf("# window: no X display with the DAMAGE extension; start-up, memory and CPU skipped\n");
        return 0;
    }
    // EchoLink is already running when the program starts: its own start is not ours to count.
    if (!simulatorControl("Received"))
        std::printf("# window: the station simulator did not start on this bus\n");

    Bench bench(watch, scratch);
    // The first runs warm the file cache; a program that does not start here will not later.
    if (!bench.startup(kovanti) || !bench.startup(bare) || !bench.startup(floor)) {
        std::printf("# startup: no first paint; start-up, memory and CPU figures skipped\n");
        return 0;
    }
    const Program *programs[] = { &kovanti, &bare, &floor };
    std::vector<Startup> runs[3];
    for (int round = 0; round < StartupRounds; ++round) {
        // Rotating the order keeps a drift of the machine out of the ratios.
        for (int i = 0; i < 3; ++i) {
            const int which = (round + i) % 3;
            const auto run = bench.startup(*programs[which]);
            if (!run) {
                std::printf("# startup: a run failed; start-up, memory and CPU figures skipped\n");
                return 0;
            }
            runs[which].push_back(*run);
        }
    }
    printStartup(runs[0], runs[1], runs[2]);

    const char *seconds = std::getenv("BENCH_CPU_SECONDS");
    const std::chrono::seconds window(seconds ? std::max(1, std::atoi(seconds)) : 60);
    std::printf("# cpu: one window of %lld s each, idle first, then counting down after RaiseTX(true) "
                "with Timer=01:00:00\n",
        static_cast<long long>(window.count()));
    kovanti.settings = settingsText(kovantiFolder, "01:00:00");
    bench.cpu(kovanti, window);
    return 0;
}
