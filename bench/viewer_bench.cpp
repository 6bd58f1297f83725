// SPDX-License-Identifier: GPL-3.0-or-later
// The log viewer opening a big day's log in the whole kovanti process, seen from outside in a
// real X session: how long the main window stops answering the window manager's ping
// (_NET_WM_PING) while the viewer loads, and what the shown text costs in memory beside a plain
// QPlainTextEdit holding the same text (text_edit_floor). The viewer is opened as the operator
// opens it, with a click on "Log Open" and Escape in the file dialog, which shows today's log.
//
//   viewer_bench KOVANTI EDIT_FLOOR SCRATCH
//
// DISPLAY and DBUS_SESSION_BUS_ADDRESS come from the caller (xvfb-run, dbus-run-session), and
// the bus must be able to start the station simulator.
#include "xsession.h"

#include <atomic>
#include <ctime>
#include <mutex>

using namespace XSession;

namespace
{
constexpr auto LoadTimeout = 300s;
// The middle of "Log Open" (4500, 960, 915, 285 twips) at 96 DPI, below the menu bar.
constexpr int MenuBarPixels = 19;
constexpr int LogOpenX = (4500 + 915 / 2) / 15;
constexpr int LogOpenY = MenuBarPixels + (960 + 285 / 2) / 15;

struct Size {
    const char *name;
    std::size_t bytes;
};
const Size Sizes[] = { { "10mb", 10'000'000 }, { "100mb", 100'000'000 } };

// Pings a window one ping at a time, 10 ms apart, as a window manager does to see whether a
// program still answers. A program answers between the events it handles, so the longest
// answer is the longest its event loop was held.
class Pinger
{
public:
    explicit Pinger(xcb_window_t window)
        : m_window(window)
        , m_thread([this] { run(); })
    {
    }
    ~Pinger()
    {
        m_stop = true;
        m_thread.join();
    }
    Pinger(const Pinger &) = delete;
    Pinger &operator=(const Pinger &) = delete;

    // The longest answer to a ping sent from `from` to `to`; one still unanswered at `to`
    // counts until then.
    double longestMs(Clock::time_point from, Clock::time_point to)
    {
        const std::lock_guard lock(m_mutex);
        double longest = 0;
        for (const Answer &answer : m_answers) {
            if (answer.sent >= from && answer.sent < to)
                longest = std::max(longest, answer.ms);
        }
        if (m_pending && *m_pending >= from && *m_pending < to)
            longest = std::max(longest, msBetween(*m_pending, to));
        return longest;
    }

private:
    struct Answer {
        Clock::time_point sent;
        double ms;
    };

    void run()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The program answers by sending the ping on to the root window.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
        const xcb_atom_t ping = internAtom(connection, "_NET_WM_PING");
        for (uint32_t serial = 1; !m_stop && !xcb_connection_has_error(connection); ++serial) {
            const auto sent = Clock::now();
            setPending(sent);
            // The serial stands in the timestamp's place, which the answer carries back.
            sendProtocolMessage(connection, m_window, protocols, ping, serial, m_window);
            if (awaitAnswer(connection, root, ping, serial))
                answered(sent);
            std::this_thread::sleep_for(10ms);
        }
        xcb_disconnect(connection);
    }

    bool awaitAnswer(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t ping, uint32_t serial)
    {
        while (!m_stop && !xcb_connection_has_error(connection)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                const auto *reply = reinterpret_cast<xcb_client_message_event_t *>(event);
                const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                    && reply->window == root && reply->data.data32[0] == ping
                    && reply->data.data32[1] == serial;
                free(event);
                if (answer)
                    return true;
            }
            pollfd fd { xcb_get_file_descriptor(connection), POLLIN, 0 };
            poll(&fd, 1, 20);
        }
        return false;
    }

    void setPending(Clock::time_point sent)
    {
        const std::lock_guard lock(m_mutex);
        m_pending = sent;
    }

    void answered(Clock::time_point sent)
    {
        const std::lock_guard lock(m_mutex);
        m_answers.push_back({ sent, msBetween(sent, Clock::now()) });
        m_pending.reset();
    }

    const xcb_window_t m_window;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<Answer> m_answers;
    std::optional<Clock::time_point> m_pending;
    std::thread m_thread; // last: started once the rest is in place
};

// The moment the process's busy stretch ended: once it has used under a tenth of a CPU for
// 300 ms in a row. Nothing when it ended or the time ran out.
std::optional<Clock::time_point> settled(Child &child, Clock::duration timeout)
{
    constexpr auto Step = 50ms;
    constexpr double QuietMs = 5;
    constexpr int QuietSteps = 6;
    const auto deadline = Clock::now() + timeout;
    auto quietSince = Clock::now();
    std::optional<double> before = cpuClockMs(child.pid());
    for (int quiet = 0; quiet < QuietSteps;) {
        if (!before || !child.running() || Clock::now() > deadline)
            return std::nullopt;
        const auto stepStart = Clock::now();
        std::this_thread::sleep_for(Step);
        const std::optional<double> after = cpuClockMs(child.pid());
        if (after && *after - *before < QuietMs) {
            quietSince = quiet++ == 0 ? stepStart : quietSince;
        } else {
            quiet = 0;
        }
        before = after;
    }
    return quietSince;
}

bool xdotool(const std::string &arguments)
{
    return std::system(("timeout 20 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Asks a window to close, as its close button does.
void closeWindow(xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    sendProtocolMessage(connection, window, internAtom(connection, "WM_PROTOCOLS"),
        internAtom(connection, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
    xcb_disconnect(connection);
}

std::string todaysLogName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char name[16];
    std::strftime(name, sizeof name, "%Y%m%d.txt", &local);
    return name;
}

// A day's log of chat lines as the program writes them, of at least the size given.
void writeLog(const fs::path &path, std::size_t bytes)
{
    const std::string line = "[09:05:07]JA2AAA>こんにちは, this is chat line number 1 of the flood\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    writeFile(path, text);
}

struct Opened {
    xcb_window_t viewer;
    double dialogHoldMs; // from the click until Escape
    double holdMs; // from Escape until the text is in
    double fillSeconds;
};

// The viewer opened from the main window on today's log, once it has settled.
std::optional<Opened> openViewer(
    PaintWatch &watch, Pinger &pinger, Child &kovanti, xcb_window_t main, const fs::path &log)
{
    watch.forgetPaints();
    const auto clicked = Clock::now();
    xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(LogOpenX) + " "
        + std::to_string(LogOpenY) + " click 1");
    const auto dialog = watch.firstPaint(kovanti, "LogFile Open");
    if (!dialog)
        return std::nullopt;
    if (!xdotool("windowfocus --sync " + std::to_string(dialog->window) + " key Escape"))
        return std::nullopt;
    const auto cancelled = Clock::now();
    // A viewer that reads the file whole before it shows takes as long as the reading.
    const auto viewer = watch.firstPaint(kovanti, log.string(), LoadTimeout);
    const auto filled = viewer ? settled(kovanti, LoadTimeout) : std::nullopt;
    if (!filled)
        return std::nullopt;
    return Opened { viewer->window, pinger.longestMs(clicked, cancelled),
        pinger.longestMs(cancelled, Clock::now()), msBetween(cancelled, *filled) / 1000 };
}

// Closes the viewer as its close button does, asking again once should it stay; gives the main
// window's longest answer meanwhile, nothing when the viewer stays.
std::optional<double> closeViewer(PaintWatch &watch, Pinger &pinger, Child &kovanti, xcb_window_t viewer)
{
    const auto asked = Clock::now();
    closeWindow(viewer);
    if (!watch.waitUntilUnmapped(viewer)) {
        closeWindow(viewer);
        if (!watch.waitUntilUnmapped(viewer))
            return std::nullopt;
    }
    if (!settled(kovanti, LoadTimeout))
        return std::nullopt;
    return pinger.longestMs(asked, Clock::now());
}

struct Held {
    double residentMiB;
    double peakMiB;
};

// The floor once it has settled, with the file or empty.
std::optional<Held> floorHolding(
    const Program &floor, PaintWatch &watch, const fs::path &scratch, const std::vector<std::string> &file)
{
    Child child(floor, scratch / "text_edit_floor.log", file);
    if (!watch.firstPaint(child, floor.titlePrefix) || !settled(child, LoadTimeout))
        return std::nullopt;
    const auto resident = residentMiB(child.pid());
    const auto peak = peakResidentMiB(child.pid());
    if (!resident || !peak)
        return std::nullopt;
    return Held { *resident, *peak };
}

void printCost(const char *name, const Size &size, double kovanti, double floor)
{
    std::printf("%s_mib_%s: %.1f MiB\n", name, size.name, kovanti);
    std::printf("%s_floor_mib_%s: %.1f MiB\n", name, size.name, floor);
    std::printf("%s_ratio_%s: %.2f x\n", name, size.name, kovanti / floor);
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KOVANTI EDIT_FLOOR SCRATCH\n", argv[0]);
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path scratch = argv[3];
    const fs::path kovantiFolder = scratch / "kovanti";
    const Program kovanti { copyInto(argv[1], kovantiFolder), "KVT ",
        settingsText(kovantiFolder, "00:03:00") };
    const Program floor { copyInto(argv[2], scratch / "floor"), "Text edit floor", {} };
    fs::create_directories(kovantiFolder / "Logs");
    const fs::path log = kovantiFolder / "Logs" / todaysLogName();
    const RuntimeFolder runtime(scratch / "run");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");

    PaintWatch watch;
    if (!watch.ready()) {
        std::printf("# viewer: no X display with the DAMAGE extension; the viewer's figures skipped\n");
        return 0;
    }
    if (!simulatorControl("Received"))
        std::printf("# viewer: the station simulator did not start on this bus\n");

    clearInstanceLock();
    Child child(kovanti, scratch / "kovanti.log");
    const auto main = watch.firstPaint(child, kovanti.titlePrefix);
    if (!main || !settled(child, LoadTimeout))
        return 0;
    Pinger pinger(main->window);
    // The viewer on an empty log is the base: what it costs beside the text.
    writeFile(log, "");
    const auto empty = openViewer(watch, pinger, child, main->window, log);
    const auto base = residentMiB(child.pid());
    if (!empty || !base) {
        std::printf("# viewer: the viewer did not open (no dialog after a click on \"Log Open\"); "
                    "the viewer's figures skipped\n");
        return 0;
    }
    if (!closeViewer(watch, pinger, child, empty->viewer)) {
        std::printf("# viewer: the viewer did not close; the viewer's figures skipped\n");
        return 0;
    }
    std::printf("# viewer: a day's log of chat lines, opened with a click on \"Log Open\" and Escape in "
                "the dialog; holds are the main window's longest answer to a ping every 10 ms\n");
    std::printf("viewer_dialog_hold_ms: %.0f ms\n", empty->dialogHoldMs);
    const auto floorEmpty = floorHolding(floor, watch, scratch, {});
    for (const Size &size : Sizes) {
        writeLog(log, size.bytes);
        const auto opened = openViewer(watch, pinger, child, main->window, log);
        const auto resident = residentMiB(child.pid());
        const auto peak = peakResidentMiB(child.pid());
        if (!opened || !resident || !peak) {
            std::printf("# viewer: the %s log did not load; the rest skipped\n", size.name);
            return 0;
        }
        const auto closeHold = closeViewer(watch, pinger, child, opened->viewer);
        if (!closeHold) {
            std::printf("# viewer: the viewer did not close; the rest skipped\n");
            return 0;
        }
        const auto afterClose = residentMiB(child.pid());
        std::printf("viewer_hold_ms_%s: %.0f ms\n", size.name, opened->holdMs);
        std::printf("viewer_fill_s_%s: %.1f s\n", size.name, opened->fillSeconds);
        std::printf("viewer_close_hold_ms_%s: %.0f ms\n", size.name, *closeHold);
        const auto floorFull = floorHolding(floor, watch, scratch, { log.string() });
        if (!floorEmpty || !floorFull)
            continue;
        printCost("viewer_rss", size, *resident - *base, floorFull->residentMiB - floorEmpty->residentMiB);
        // The sizes grow, so the process's peak so far is this log's.
        printCost("viewer_peak", size, *peak - *base, floorFull->peakMiB - floorEmpty->residentMiB);
        std::printf("# viewer: %.1f MiB resident after closing the viewer on the %s log (%.1f MiB before "
                    "opening it)\n",
            afterClose.value_or(0), size.name, *base);
    }
    return 0;
}
