// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, memory and CPU of the whole kovanti process in a real X session, beside a bare
// Qt main window and beside the text floor, a window that draws the same texts in the same faces. The first
// paint is seen from outside: the DAMAGE extension reports the first drawing into the program's main window,
// so the program needs no flag or hook of its own. Then the window's holds under chat floods, also seen
// from outside: how long it takes to answer a window manager's ping.
//
//   window_bench KOVANTI BARE FLOOR SCRATCH CHAT_SENDER
//
// DISPLAY and DBUS_SESSION_BUS_ADDRESS come from the caller (xvfb-run, dbus-run-session), and
// the bus must be able to start the station simulator and carry a message of 100 MB. CHAT_SENDER
// has the simulator raise the floods. BENCH_CPU_SECONDS shortens the two CPU windows (60 s each
// by default); BENCH_HOLDS_ONLY=1 leaves start-up and CPU out.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace
{
constexpr int StartupRounds = 15;
constexpr auto PaintTimeout = 15s;
// Lets the allocations that follow the first paint land before the peak is read.
constexpr auto SettleAfterPaint = 300ms;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The program under test: where it lies and how its main window's title begins.
struct Program {
    fs::path executable;
    std::string titlePrefix;
    std::string settings; // kvt.ini beside the executable, rewritten before each launch; empty: none
};

std::string settingsText(const fs::path &folder, const std::string &timer, bool log = false)
{
    const std::vector<std::string> lines = { "Timer=" + timer, "FontSize=9", "Stanby=5", "SyncTx=1",
        "SyncRx=1", "Alarm=1", "DispDate=0", "DispTime=1", log ? "LogFile=1" : "LogFile=0",
        "Position= 100, 100, 5640, 8460", "KVTDir=" + folder.string() + "/", "Timer01=00:00:00,00:00:00,0",
        "Timer02=00:00:00,00:00:00,0" };
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A launched program. Its output goes to a log file in the scratch folder, out of the figures.
class Child
{
public:
    Child(const Program &program, const fs::path &log)
    {
        if (!program.settings.empty())
            writeFile(program.executable.parent_path() / "kvt.ini", program.settings);
        launched = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            if (std::FILE *out = std::freopen(log.c_str(), "a", stdout))
                dup2(fileno(out), STDERR_FILENO);
            const std::string exe = program.executable.string();
            execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Child() { stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return m_pid; }

    bool running()
    {
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_pid = -m_pid;
            return false;
        }
        return true;
    }

    std::string status() const
    {
        if (m_pid > 0)
            return "still running";
        if (WIFEXITED(m_status))
            return "exited with " + std::to_string(WEXITSTATUS(m_status));
        return "ended by signal " + std::to_string(WTERMSIG(m_status));
    }

    // The time from now to the child's end; nothing when it is still running after the timeout.
    std::optional<double> msToExit(std::chrono::seconds timeout)
    {
        const auto from = Clock::now();
        while (running()) {
            if (Clock::now() - from > timeout)
                return std::nullopt;
            std::this_thread::sleep_for(1ms);
        }
        return msBetween(from, Clock::now());
    }

    void stop()
    {
        if (!running())
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 200 && running(); ++i)
            std::this_thread::sleep_for(10ms);
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_pid = -m_pid;
        }
    }

    Clock::time_point launched;

private:
    pid_t m_pid = 0;
    int m_status = 0;
};

std::optional<std::string> procField(pid_t pid, const std::string &file, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    }
    return std::nullopt;
}

std::optional<double> statusMiB(pid_t pid, const std::string &field)
{
    const auto kib = procField(pid, "status", field);
    if (!kib)
        return std::nullopt;
    return std::stod(*kib) / 1024.0;
}

// Peak resident memory so far, in MiB.
std::optional<double> peakResidentMiB(pid_t pid)
{
    return statusMiB(pid, "VmHWM:");
}

std::optional<double> residentMiB(pid_t pid)
{
    return statusMiB(pid, "VmRSS:");
}

// User plus system time of the whole process, in ms (the kernel counts it in clock ticks).
std::optional<double> cpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(afterName + 1));
    std::vector<std::string> f { std::istream_iterator<std::string>(fields), {} };
    // Field 3 (state) is f[0]; utime and stime are fields 14 and 15.
    if (f.size() < 13)
        return std::nullopt;
    const double ticks = std::stod(f[11]) + std::stod(f[12]);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The same time read from the process's CPU clock, which counts in nanoseconds.
std::optional<double> cpuClockMs(pid_t pid)
{
    clockid_t clock;
    timespec t;
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return std::nullopt;
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

struct Painted {
    Clock::time_point at;
    xcb_window_t window;
};

// Watches the X server for top-level windows and the first drawing into them.
class PaintWatch
{
public:
    PaintWatch()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        // Without a window manager every top-level window is a child of the root.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, rootOf(m_connection), XCB_CW_EVENT_MASK, &mask);
        m_netWmName = internAtom(m_connection, "_NET_WM_NAME");
        m_netWmPid = internAtom(m_connection, "_NET_WM_PID");
        m_ready = true;
    }
    ~PaintWatch() { xcb_disconnect(m_connection); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    bool ready() const { return m_ready; }

    // The moment of the first drawing into a mapped window of the child whose title begins with
    // the prefix, and that window; nothing when the child ends or the time runs out. `seen`
    // collects the titles of the child's other windows drawn meanwhile, for the report when
    // nothing matched.
    std::optional<Painted> firstPaint(Child &child, const std::string &titlePrefix, std::string &seen)
    {
        const auto deadline = Clock::now() + PaintTimeout;
        while (Clock::now() < deadline && child.running()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const auto painted = handle(event, child.pid(), titlePrefix, seen);
                free(event);
                if (painted)
                    return painted;
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            xcb_flush(m_connection);
            pollfd fd { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&fd, 1, 10);
        }
        return std::nullopt;
    }

private:
    std::optional<Painted> handle(
        xcb_generic_event_t *event, pid_t pid, const std::string &titlePrefix, std::string &seen)
    {
        const auto now = Clock::now();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from creation, before the window can be mapped and drawn.
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
            xcb_damage_create(m_connection, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        } else if (type == XCB_MAP_NOTIFY) {
            m_mapped.insert(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
        } else if (type == XCB_UNMAP_NOTIFY) {
            m_mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            // The server drops a window's damage object with the window.
            m_mapped.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        } else if (type == m_damageNotify) {
            const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            xcb_damage_subtract(m_connection, damaged->damage, XCB_NONE, XCB_NONE);
            const xcb_window_t window = damaged->drawable;
            if (m_mapped.count(window) && windowPid(window) == uint32_t(pid)) {
                const std::string title = windowTitle(window);
                if (title.rfind(titlePrefix, 0) == 0)
                    return Painted { now, window };
                if (seen.find("'" + title + "'") == std::string::npos)
                    seen += " '" + title + "'";
            }
        }
        return std::nullopt;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 256), nullptr);
        std::string value;
        if (reply) {
            value.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                size_t(xcb_get_property_value_length(reply)));
            free(reply);
        }
        return value;
    }

    uint32_t windowPid(xcb_window_t window)
    {
        const std::string value = property(window, m_netWmPid, XCB_ATOM_CARDINAL);
        uint32_t pid = 0;
        if (value.size() == sizeof pid)
            std::memcpy(&pid, value.data(), sizeof pid);
        return pid;
    }

    std::string windowTitle(xcb_window_t window)
    {
        std::string title = property(window, m_netWmName, XCB_GET_PROPERTY_TYPE_ANY);
        return title.empty() ? property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY) : title;
    }

    xcb_connection_t *m_connection = nullptr;
    uint8_t m_damageNotify = 0;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
    bool m_ready = false;
    std::set<xcb_window_t> m_mapped;
};

// Pings a window as a window manager does (_NET_WM_PING), one ping at a time every 10 ms, from a
// connection and a thread of its own: the longest wait for an answer is the longest time the
// program held its window, as the operator would feel it.
class PingMeter
{
public:
    explicit PingMeter(xcb_window_t window)
        : m_window(window)
        , m_thread([this] { run(); })
    {
    }
    ~PingMeter() { stop(); }
    PingMeter(const PingMeter &) = delete;
    PingMeter &operator=(const PingMeter &) = delete;

    struct Answers {
        double longestMs = 0;
        int answered = 0;
        int lost = 0; // no answer within 20 s
    };
    Answers stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_answers;
    }

private:
    void run()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(connection)) {
            // The program answers to the root window, to those who watch its structure.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, rootOf(connection), XCB_CW_EVENT_MASK, &mask);
            const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
            const xcb_atom_t ping = internAtom(connection, "_NET_WM_PING");
            for (uint32_t serial = 1; !m_stop; ++serial) {
                xcb_client_message_event_t event = {};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = m_window;
                event.type = protocols;
                event.data.data32[0] = ping;
                event.data.data32[1] = serial;
                event.data.data32[2] = m_window;
                const auto sent = Clock::now();
                xcb_send_event(
                    connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
                xcb_flush(connection);
                if (answered(connection, ping, serial, sent + 20s)) {
                    m_answers.longestMs = std::max(m_answers.longestMs, msBetween(sent, Clock::now()));
                    ++m_answers.answered;
                } else {
                    ++m_answers.lost;
                }
                std::this_thread::sleep_for(10ms);
            }
        }
        xcb_disconnect(connection);
    }

    static bool answered(
        xcb_connection_t *connection, xcb_atom_t ping, uint32_t serial, Clock::time_point until)
    {
        while (Clock::now() < until && !xcb_connection_has_error(connection)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(event);
                const bool ours = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                    && answer->data.data32[0] == ping && answer->data.data32[1] == serial;
                free(event);
                if (ours)
                    return true;
            }
            pollfd fd { xcb_get_file_descriptor(connection), POLLIN, 0 };
            poll(&fd, 1, 5);
        }
        return false;
    }

    xcb_window_t m_window;
    std::atomic<bool> m_stop { false };
    Answers m_answers;
    std::thread m_thread; // last: it starts once the rest is in place
};

// Resizes a top-level window; without a window manager the server applies it at once.
void resizeWindow(xcb_window_t window, uint32_t width, uint32_t height)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const uint32_t size[] = { width, height };
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// Runs a helper to its end; false when it failed.
bool runToEnd(const fs::path &program, const std::vector<std::string> &arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv { const_cast<char *>(program.c_str()) };
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the simulator raises: lines of letters behind their number ("x") or bare line feeds ("lf").
struct Flood {
    int lines;
    int length;
    const char *fill;
    std::vector<std::string> arguments(bool closing = false) const
    {
        std::vector<std::string> list { std::to_string(lines), std::to_string(length), fill };
        if (closing)
            list.push_back("closing");
        return list;
    }
    // Each log line is "[HH:MM:SS]", the text and CR LF, all of one byte a unit here.
    std::uintmax_t loggedBytes() const { return std::uintmax_t(lines) * std::uintmax_t(length + 12); }
};

// The lines of the day's log files in a folder.
long loggedLines(const fs::path &logs)
{
    long lines = 0;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(logs, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        lines += long(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    }
    return lines;
}

struct Startup {
    double ms;
    double peakMiB;
};

struct Hold {
    PingMeter::Answers answers;
    double peakMiB = 0;
    double beforeMiB = 0; // once the window has settled, before the flood
    double afterMiB = 0; // once the flood is logged and shown
    long loggedLines = 0;
};

class Bench
{
public:
    Bench(PaintWatch &watch, fs::path scratch, fs::path sender)
        : m_watch(watch)
        , m_scratch(std::move(scratch))
        , m_sender(std::move(sender))
    {
    }

    // Launch to first paint, then the peak memory once start-up has settled.
    std::optional<Startup> startup(const Program &program)
    {
        clearLock();
        Child child(program, log(program));
        const auto painted = waitForWindow(child, program);
        if (!painted)
            return std::nullopt;
        std::this_thread::sleep_for(SettleAfterPaint);
        const auto peak = peakResidentMiB(child.pid());
        if (!peak)
            return std::nullopt;
        return Startup { msBetween(child.launched, painted->at), *peak };
    }

    // CPU over one window of the given length, idle and then while counting down.
    void cpu(const Program &program, std::chrono::seconds window)
    {
        clearLock();
        Child child(program, log(program));
        if (!waitForWindow(child, program))
            return;
        std::this_thread::sleep_for(2s);
        const auto idle = cpuOver(child, window);
        if (!control("RaiseTX boolean:true"))
            std::printf(
                "# cpu: the simulator did not take RaiseTX; the counting figure is not a countdown\n");
        const auto counting = cpuOver(child, window);
        control("RaiseTX boolean:false");
        const double perMinute = 60.0 / double(window.count());
        if (counting)
            print("cpu_ms_per_min_counting", counting->first * perMinute, "ms", counting->second * perMinute);
        if (idle)
            print("cpu_ms_per_min_idle", idle->first * perMinute, "ms", idle->second * perMinute);
    }

    // The longest answer of the window while the simulator floods it, Log on, until the flood is
    // logged and shown; with resizes, that of resizing the window afterwards instead.
    std::optional<Hold> hold(const Program &program, const Flood &flood, bool resizes = false)
    {
        const fs::path logs = freshLogs(program);
        Child child(program, log(program));
        const auto painted = waitForWindow(child, program);
        if (!painted)
            return std::nullopt;
        std::this_thread::sleep_for(SettleAfterPaint);
        Hold hold;
        hold.beforeMiB = residentMiB(child.pid()).value_or(0);
        PingMeter meter(painted->window);
        if (!runToEnd(m_sender, flood.arguments()))
            std::printf("# holds: the simulator did not raise every line\n");
        waitForLog(child, logs, flood.loggedBytes());
        // The pane shows at the end of the turn that logged, and the allocator settles.
        std::this_thread::sleep_for(1s);
        hold.answers = meter.stop();
        if (resizes) {
            PingMeter resizing(painted->window);
            for (int i = 0; i < 6; ++i) {
                resizeWindow(painted->window, i % 2 ? 400 : 480, 560);
                std::this_thread::sleep_for(300ms);
            }
            hold.answers = resizing.stop();
        }
        hold.peakMiB = peakResidentMiB(child.pid()).value_or(0);
        hold.afterMiB = residentMiB(child.pid()).value_or(0);
        hold.loggedLines = loggedLines(logs);
        if (!child.running())
            std::printf("# holds: kovanti %s during the flood\n", child.status().c_str());
        return hold;
    }

    // How long the program takes to end once the simulator has raised a flood and then Closing,
    // or once SIGTERM follows the flood, and how many of its lines the log then holds.
    void end(const Program &program, const char *name, const Flood &flood, bool closing)
    {
        const fs::path logs = freshLogs(program);
        Child child(program, log(program));
        if (!waitForWindow(child, program))
            return;
        std::this_thread::sleep_for(SettleAfterPaint);
        runToEnd(m_sender, flood.arguments(closing));
        if (!closing)
            kill(child.pid(), SIGTERM);
        const auto ms = child.msToExit(120s);
        const long logged = loggedLines(logs);
        if (!ms) {
            std::printf("# %s: kovanti did not end within 120 s\n", name);
            return;
        }
        std::printf("%s: %.0f ms (%s; logged %ld of %d lines)\n", name, *ms, child.status().c_str(), logged,
            flood.lines);
    }

    // A simulator that was sent a message of more than 63 MB never reads its bus again (libdbus's
    // limit on what a connection holds, and Qt 6.4 re-enabling its socket from the wrong thread):
    // each case ends the one it used, and the bus starts a fresh one for the next.
    static void endSimulator()
    {
        const std::string pid = busAnswer("GetConnectionUnixProcessID string:EchoLink.EchoLinkApp");
        const size_t number = pid.find("uint32 ");
        if (number == std::string::npos)
            return;
        kill(pid_t(std::atol(pid.c_str() + number + 7)), SIGKILL);
        for (int i = 0; i < 500
             && busAnswer("NameHasOwner string:EchoLink.EchoLinkApp").find("true") != std::string::npos;
             ++i)
            std::this_thread::sleep_for(10ms);
    }

    // What the bus itself answers to a call of its interface.
    static std::string busAnswer(const std::string &call)
    {
        const std::string command = "dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                    "/org/freedesktop/DBus org.freedesktop.DBus."
            + call + " 2>/dev/null";
        std::string answer;
        if (std::FILE *reply = popen(command.c_str(), "r")) {
            char text[256];
            while (const size_t length = std::fread(text, 1, sizeof text, reply))
                answer.append(text, length);
            pclose(reply);
        }
        return answer;
    }

    // Asks the simulator through its control interface; the bus starts it when it is not running.
    static bool control(const std::string &call)
    {
        const std::string command = "dbus-send --session --print-reply --dest=EchoLink.EchoLinkApp /Control "
                                    "Kovanti.StationSim.Control."
            + call + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

private:
    std::optional<Painted> waitForWindow(Child &child, const Program &program)
    {
        std::string seen;
        const auto painted = m_watch.firstPaint(child, program.titlePrefix, seen);
        if (!painted) {
            std::printf("# %s: no window titled '%s...' painted within %lld s (%s; windows drawn:%s)\n",
                program.executable.filename().c_str(), program.titlePrefix.c_str(),
                static_cast<long long>(std::chrono::seconds(PaintTimeout).count()), child.status().c_str(),
                seen.empty() ? " none" : seen.c_str());
        }
        return painted;
    }

    // The program's daily-log folder, emptied (start-up makes it again), with a fresh simulator.
    fs::path freshLogs(const Program &program) const
    {
        endSimulator();
        control("Received");
        clearLock();
        const fs::path logs = program.executable.parent_path() / "Logs";
        fs::remove_all(logs);
        return logs;
    }

    // Until the log holds that many bytes, the program has ended, or two minutes have gone.
    static void waitForLog(Child &child, const fs::path &logs, std::uintmax_t bytes)
    {
        const auto until = Clock::now() + 120s;
        while (loggedBytes(logs) < bytes && child.running() && Clock::now() < until)
            std::this_thread::sleep_for(20ms);
    }

    static std::uintmax_t loggedBytes(const fs::path &logs)
    {
        std::uintmax_t bytes = 0;
        std::error_code error;
        for (const auto &entry : fs::directory_iterator(logs, error))
            bytes += entry.file_size(error);
        return bytes;
    }

    // A stale lock of the previous run would be taken over, but a real start finds none.
    void clearLock() const
    {
        if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"))
            fs::remove(fs::path(runtime) / "kovanti.lock");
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
    fs::path m_sender;
};

// A private copy of an executable, so its kvt.ini and Logs/ land in the scratch folder.
fs::path copyInto(const fs::path &executable, const fs::path &folder)
{
    fs::create_directories(folder);
    const fs::path copy = folder / executable.filename();
    fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
    return copy;
}

double column(const std::vector<Startup> &runs, double Startup::*field)
{
    std::vector<double> values;
    for (const Startup &run : runs)
        values.push_back(run.*field);
    return median(values);
}

// A private folder in /dev/shm (memory) for the length of the run; the fallback where there
// is none.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(const fs::path &fallback)
    {
        char memory[] = "/dev/shm/kovanti-bench-run.XXXXXX";
        if (mkdtemp(memory)) {
            m_path = memory;
        } else {
            m_path = fallback;
            fs::create_directories(m_path);
        }
        fs::permissions(m_path, fs::perms::owner_all);
    }
    ~RuntimeFolder() { fs::remove_all(m_path); }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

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
void printHold(const char *name, const std::optional<Hold> &hold, const Flood &flood)
{
    if (!hold)
        return;
    std::printf("%s: %.0f ms (pings answered %d, lost %d; peak RSS %.0f MiB; logged %ld of %d lines)\n", name,
        hold->answers.longestMs, hold->answers.answered, hold->answers.lost, hold->peakMiB, hold->loggedLines,
        flood.lines);
}

// The window's longest answer from outside while it takes floods with Log on, the memory it
// keeps after them, and its end behind a flood.
void printHolds(Bench &bench, Program kovanti, const fs::path &folder)
{
    kovanti.settings = settingsText(folder, "00:03:00", true);
    std::printf("# holds: the real window's longest _NET_WM_PING answer (one ping at a time, every 10 ms) "
                "while the simulator floods it, Log on\n");
    const struct {
        const char *name;
        Flood flood;
    } lines[] = {
        { "chat_hold_ms_line_10mb_logged", { 1, 10'000'000, "x" } },
        { "chat_hold_ms_line_30mb_logged", { 1, 30'000'000, "x" } },
        { "chat_hold_ms_line_100mb_logged", { 1, 100'000'000, "x" } },
    };
    for (const auto &c : lines)
        printHold(c.name, bench.hold(kovanti, c.flood), c.flood);

    const Flood lineFeeds { 15, 60'000, "lf" };
    printHold("chat_hold_ms_resize_900k_line_feeds", bench.hold(kovanti, lineFeeds, true), lineFeeds);

    const Flood longLines { 5, 10'000'000, "x" };
    if (const auto hold = bench.hold(kovanti, longLines)) {
        std::printf(
            "rss_kept_mib_after_5_lines_of_10mb: %.1f MiB (RSS %.1f MiB before the lines, %.1f MiB once "
            "the pane has cut them; peak %.0f MiB)\n",
            hold->afterMiB - hold->beforeMiB, hold->beforeMiB, hold->afterMiB, hold->peakMiB);
    }

    std::printf("# end: from the simulator's last event to the program's exit, and the lines the log then "
                "holds\n");
    bench.end(kovanti, "end_ms_closing_after_100_lines_of_1000", { 100, 1000, "x" }, true);
    bench.end(kovanti, "end_ms_closing_after_5000_lines_of_300", { 5000, 300, "x" }, true);
    bench.end(kovanti, "end_ms_sigterm_after_100k_lines_of_1000", { 100'000, 1000, "x" }, false);
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s KOVANTI BARE FLOOR SCRATCH CHAT_SENDER\n", argv[0]);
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
    if (!Bench::control("Received"))
        std::printf("# window: the station simulator did not start on this bus\n");

    Bench bench(watch, scratch, argv[5]);
    if (std::getenv("BENCH_HOLDS_ONLY")) {
        printHolds(bench, kovanti, kovantiFolder);
        return 0;
    }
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
    printHolds(bench, kovanti, kovantiFolder);
    return 0;
}
