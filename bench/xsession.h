// SPDX-License-Identifier: GPL-3.0-or-later
// What the benches of the whole program in a real X session share: launching a program as a
// user would, watching its windows from outside (the DAMAGE extension tells their first
// drawing), and reading its memory and CPU from /proc.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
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

namespace XSession
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto PaintTimeout = 15s;

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The program under test: where it lies and how its main window's title begins.
struct Program {
    fs::path executable;
    std::string titlePrefix;
    std::string settings; // kvt.ini beside the executable, rewritten before each launch; empty: none
};

inline std::string settingsText(const fs::path &folder, const std::string &timer)
{
    const std::vector<std::string> lines = { "Timer=" + timer, "FontSize=9", "Stanby=5", "SyncTx=1",
        "SyncRx=1", "Alarm=1", "DispDate=0", "DispTime=1", "LogFile=0", "Position= 100, 100, 5640, 8460",
        "KVTDir=" + folder.string() + "/", "Timer01=00:00:00,00:00:00,0", "Timer02=00:00:00,00:00:00,0" };
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

inline void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A launched program, with the arguments given. Its output goes to a log file in the scratch
// folder, out of the figures.
class Child
{
public:
    Child(const Program &program, const fs::path &log, const std::vector<std::string> &arguments = {})
        : executable(program.executable)
    {
        if (!program.settings.empty())
            writeFile(program.executable.parent_path() / "kvt.ini", program.settings);
        launched = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            if (std::FILE *out = std::freopen(log.c_str(), "a", stdout))
                dup2(fileno(out), STDERR_FILENO);
            const std::string exe = program.executable.string();
            std::vector<char *> argv { const_cast<char *>(exe.c_str()) };
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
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

    const fs::path executable;
    Clock::time_point launched;

private:
    pid_t m_pid = 0;
    int m_status = 0;
};

inline std::optional<std::string> procField(pid_t pid, const std::string &file, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    }
    return std::nullopt;
}

inline std::optional<double> statusMiB(pid_t pid, const std::string &key)
{
    const auto kib = procField(pid, "status", key);
    if (!kib)
        return std::nullopt;
    return std::stod(*kib) / 1024.0;
}

// Resident memory now, and its peak so far, in MiB.
inline std::optional<double> residentMiB(pid_t pid)
{
    return statusMiB(pid, "VmRSS:");
}
inline std::optional<double> peakResidentMiB(pid_t pid)
{
    return statusMiB(pid, "VmHWM:");
}

// User plus system time of the whole process, in ms (the kernel counts it in clock ticks).
inline std::optional<double> cpuMs(pid_t pid)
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
inline std::optional<double> cpuClockMs(pid_t pid)
{
    clockid_t clock;
    timespec t;
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return std::nullopt;
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

inline xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// Sends a window one of the WM_PROTOCOLS messages, as a window manager does.
inline void sendProtocolMessage(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t protocols,
    xcb_atom_t protocol, uint32_t timestamp, uint32_t extra = 0)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = protocol;
    message.data.data32[1] = timestamp;
    message.data.data32[2] = extra;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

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
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        m_netWmName = internAtom(m_connection, "_NET_WM_NAME");
        m_netWmPid = internAtom(m_connection, "_NET_WM_PID");
        m_ready = true;
    }
    ~PaintWatch() { xcb_disconnect(m_connection); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    bool ready() const { return m_ready; }

    struct Painted {
        Clock::time_point at;
        xcb_window_t window;
    };

    // The first drawing into a mapped window of the child whose title begins with the prefix;
    // nothing when the child ends or the time runs out, which is told with the titles of the
    // child's other windows drawn meanwhile.
    std::optional<Painted> firstPaint(
        Child &child, const std::string &titlePrefix, Clock::duration timeout = PaintTimeout)
    {
        std::string seen;
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline && child.running()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const auto now = Clock::now();
                const std::optional<xcb_window_t> window = track(event);
                free(event);
                if (!window || windowPid(*window) != uint32_t(child.pid()))
                    continue;
                const std::string title = windowTitle(*window);
                if (title.rfind(titlePrefix, 0) == 0)
                    return Painted { now, *window };
                if (seen.find("'" + title + "'") == std::string::npos)
                    seen += " '" + title + "'";
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            xcb_flush(m_connection);
            pollfd fd { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&fd, 1, 10);
        }
        std::printf("# %s: no window titled '%s...' painted within %lld s (%s; windows drawn:%s)\n",
            child.executable.filename().c_str(), titlePrefix.c_str(),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()),
            child.status().c_str(), seen.empty() ? " none" : seen.c_str());
        return std::nullopt;
    }

    // Drops the drawing reported so far, so that the next firstPaint sees only what comes later.
    void forgetPaints()
    {
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            track(event);
            free(event);
        }
    }

    // Waits until the window is no longer mapped; false when the time runs out.
    bool waitUntilUnmapped(xcb_window_t window)
    {
        const auto deadline = Clock::now() + PaintTimeout;
        for (forgetPaints(); m_mapped.count(window); forgetPaints()) {
            if (Clock::now() > deadline || xcb_connection_has_error(m_connection))
                return false;
            pollfd fd { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&fd, 1, 10);
        }
        return true;
    }

private:
    // Keeps the mapped windows and their damage objects; gives the window a drawing went into.
    std::optional<xcb_window_t> track(xcb_generic_event_t *event)
    {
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
            if (m_mapped.count(damaged->drawable))
                return damaged->drawable;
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

// A private copy of an executable, so its kvt.ini and Logs/ land in the scratch folder.
inline fs::path copyInto(const fs::path &executable, const fs::path &folder)
{
    fs::create_directories(folder);
    const fs::path copy = folder / executable.filename();
    fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
    return copy;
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
// Asks the simulator through its control interface; the bus starts it when it is not running.
inline bool simulatorControl(const std::string &call)
{
    const std::string command = "dbus-send --session --print-reply --dest=EchoLink.EchoLinkApp /Control "
                                "Kovanti.StationSim.Control."
        + call + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A stale lock of the previous run would be taken over, but a real start finds none.
inline void clearInstanceLock()
{
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"))
        fs::remove(fs::path(runtime) / "kovanti.lock");
}
} // namespace XSession
