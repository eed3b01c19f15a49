// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers

// Start-up benchmark driver. For each program it watches the root window for MapNotify (an X
// event, so the moment of mapping is exact, not polled), forks and execs the program, takes the
// time from fork to the first MapNotify of a normal top-level window and to the first pixels
// drawn into it (the first DAMAGE event on it); then, as a user who clicks as soon as the window
// shows, clicks at the board's load button (XTEST) and takes the time to the answer, the next
// top-level window the program maps (the board's error report; the two windows of the benchmark
// answer a click anywhere so). It lets the program paint, closes the answer and then the window
// (WM_DELETE_WINDOW) and reads the child's peak RSS from wait4(). Programs run interleaved, in
// alternating order; the first program is the baseline.
//
//   startup-driver [--runs N] [--settle-ms MS] [--timeout-ms MS] NAME=PATH NAME=PATH...

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Program
{
    std::string name;
    std::string path;
    std::vector<double> mapMs;
    std::vector<double> paintMs;
    std::vector<double> clickMs;
    std::vector<double> rssMiB;
};

struct Sample
{
    double mapMs = 0;
    double paintMs = 0;
    double clickMs = 0;
    double rssMiB = 0;
};

// The load button's middle, in the board window's client area; the benchmark's own windows
// answer a click anywhere in theirs.
constexpr int16_t clickX = 49;
constexpr int16_t clickY = 60;

struct EventDeleter
{
    void operator()(void *p) const { std::free(p); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, EventDeleter>;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "startup-driver: %s\n", message.c_str());
    std::exit(1);
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, EventDeleter> reply(
        xcb_intern_atom_reply(c, cookie, nullptr));
    if (!reply)
        fail(std::string("cannot intern atom ") + name);
    return reply->atom;
}

class Display
{
public:
    Display()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn))
            fail("cannot connect to the X server (is DISPLAY set?)");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        // Without a window manager every top-level window is a child of the root.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_conn, &xcb_test_id);
        if (!test || !test->present)
            fail("the X server has no XTEST extension");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_conn, xcb_damage_query_version(m_conn, 1, 1), nullptr));
        m_protocols = internAtom(m_conn, "WM_PROTOCOLS");
        m_deleteWindow = internAtom(m_conn, "WM_DELETE_WINDOW");
        m_netWmPid = internAtom(m_conn, "_NET_WM_PID");
        sync();
    }
    ~Display() { xcb_disconnect(m_conn); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    int fd() const { return xcb_get_file_descriptor(m_conn); }

    // A round trip: the server has seen every request sent before.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }

    void drain()
    {
        while (EventPtr e {xcb_poll_for_event(m_conn)}) { }
    }

    bool broken() { return xcb_connection_has_error(m_conn) != 0; }

    struct Event
    {
        enum Kind { None, Other, Mapped, Unmapped, Drawn } kind = None;
        xcb_window_t window = 0;
    };

    // The next queued event, sorted: a normal top-level window mapped, or drawn into.
    Event nextEvent()
    {
        EventPtr e {xcb_poll_for_event(m_conn)};
        if (!e)
            return {};
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *create = reinterpret_cast<const xcb_create_notify_event_t *>(e.get());
            // Watched from its creation, before it can be drawn into; the server frees the
            // damage object with the window.
            if (!create->override_redirect) {
                xcb_damage_create(m_conn, xcb_generate_id(m_conn), create->window,
                    XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_conn);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(e.get());
            if (!map->override_redirect)
                return {Event::Mapped, map->window};
        } else if (type == XCB_UNMAP_NOTIFY) {
            return {Event::Unmapped,
                reinterpret_cast<const xcb_unmap_notify_event_t *>(e.get())->window};
        } else if (type == m_damageEvent) {
            const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(e.get());
            return {Event::Drawn, damage->drawable};
        }
        return {Event::Other, 0};
    }

    std::optional<uint32_t> pidOf(xcb_window_t window)
    {
        auto cookie = xcb_get_property(m_conn, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, EventDeleter> reply(
            xcb_get_property_reply(m_conn, cookie, nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return std::nullopt;
        return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    }

    // A press and release of the first button at x, y of the window, as from the pointer.
    void click(xcb_window_t window, int16_t x, int16_t y)
    {
        std::unique_ptr<xcb_translate_coordinates_reply_t, EventDeleter> origin(
            xcb_translate_coordinates_reply(
                m_conn, xcb_translate_coordinates(m_conn, window, m_root, 0, 0), nullptr));
        if (!origin)
            fail("the window went away before the click");
        xcb_test_fake_input(m_conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
            int16_t(origin->dst_x + x), int16_t(origin->dst_y + y), 0);
        xcb_test_fake_input(m_conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_conn);
    }

    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            m_conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_conn);
    }

private:
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_deleteWindow = 0;
    xcb_atom_t m_netWmPid = 0;
    uint8_t m_damageEvent = 0;
};

int pidfdOpen(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the child to end, at most timeoutMs; true when it ended and rusage is filled.
bool reap(pid_t pid, int pidfd, int timeoutMs, rusage &usage, int &status)
{
    pollfd p {pidfd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    return wait4(pid, &status, 0, &usage) == pid;
}

Sample runOnce(Display &display, const Program &program, int settleMs, int timeoutMs)
{
    display.drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execl(program.path.c_str(), program.path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    const int pidfd = pidfdOpen(pid);
    if (pidfd < 0)
        fail(std::string("pidfd_open: ") + std::strerror(errno));

    // Waits for the next event for which `done` is true, failing with `waitingFor` at the time-out
    // or when the program ends first.
    const auto waitFor = [&](const char *waitingFor, const auto &done) {
        for (;;) {
            const Display::Event event = display.nextEvent();
            if (event.kind != Display::Event::None) {
                if (done(event))
                    return;
                continue;
            }
            if (display.broken())
                fail("lost the X connection");
            const int left = timeoutMs - static_cast<int>(msSince(start));
            pollfd fds[2] = {{display.fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
            if (left <= 0 || poll(fds, 2, left) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                fail(program.name + ": " + waitingFor + " within the time-out");
            }
            if (fds[1].revents & POLLIN) {
                int status = 0;
                waitpid(pid, &status, 0);
                fail(program.name + ": ended with status " + std::to_string(status) + ", "
                    + waitingFor);
            }
        }
    };
    // Another client's window does not count; checked after the time is taken.
    const auto ours = [&](xcb_window_t window) {
        const std::optional<uint32_t> owner = display.pidOf(window);
        return !owner || *owner == static_cast<uint32_t>(pid);
    };

    std::optional<xcb_window_t> window;
    double mapMs = 0;
    waitFor("no window mapped", [&](const Display::Event &event) {
        if (event.kind != Display::Event::Mapped)
            return false;
        mapMs = msSince(start);
        if (ours(event.window))
            window = event.window;
        return window.has_value();
    });
    double paintMs = 0;
    waitFor("nothing drawn in its window", [&](const Display::Event &event) {
        if (event.kind != Display::Event::Drawn || event.window != *window)
            return false;
        paintMs = msSince(start);
        return true;
    });
    display.click(*window, clickX, clickY);
    const Clock::time_point clicked = Clock::now();
    std::optional<xcb_window_t> answer;
    double clickMs = 0;
    waitFor("no answer to the click", [&](const Display::Event &event) {
        if (event.kind != Display::Event::Mapped || event.window == *window)
            return false;
        clickMs = msSince(clicked);
        if (ours(event.window))
            answer = event.window;
        return answer.has_value();
    });

    // Let it paint; the memory it needs for that counts.
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    // The answer first: a window it blocks ignores the request.
    display.requestClose(*answer);
    waitFor("the answer did not close when asked", [&](const Display::Event &event) {
        return event.kind == Display::Event::Unmapped && event.window == *answer;
    });
    display.requestClose(*window);
    rusage usage {};
    int status = 0;
    if (!reap(pid, pidfd, timeoutMs, usage, status)) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        std::fprintf(
            stderr, "startup-driver: %s did not close when asked; killed\n", program.name.c_str());
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(program.name + ": ended with status " + std::to_string(status));
    }
    close(pidfd);
    return {mapMs, paintMs, clickMs, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int parseInt(const char *text, const char *option)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 1000000)
        fail(std::string("bad value for ") + option + ": " + text);
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    int settleMs = 500;
    int timeoutMs = 20000;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--runs" || arg == "--settle-ms" || arg == "--timeout-ms") && i + 1 < argc) {
            const int value = parseInt(argv[++i], arg.c_str());
            (arg == "--runs" ? runs : arg == "--settle-ms" ? settleMs : timeoutMs) = value;
        } else if (const size_t eq = arg.find('='); eq != std::string::npos && eq > 0) {
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}, {}, {}, {}});
        } else {
            fail("usage: startup-driver [--runs N] [--settle-ms MS] [--timeout-ms MS] "
                 "NAME=PATH NAME=PATH...");
        }
    }
    if (programs.empty() || runs < 1)
        fail("nothing to run");

    Display display;
    // One run each first, not counted: it fills the page cache and the fontconfig cache.
    for (const Program &program : programs)
        runOnce(display, program, settleMs, timeoutMs);
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < programs.size(); ++k) {
            // Alternating order, so that neither program always runs first.
            Program &program = programs[run % 2 ? programs.size() - 1 - k : k];
            const Sample s = runOnce(display, program, settleMs, timeoutMs);
            program.mapMs.push_back(s.mapMs);
            program.paintMs.push_back(s.paintMs);
            program.clickMs.push_back(s.clickMs);
            program.rssMiB.push_back(s.rssMiB);
        }
    }

    const Program &base = programs.front();
    const double baseMap = median(base.mapMs);
    const double basePaint = median(base.paintMs);
    const double baseClick = median(base.clickMs);
    const double baseRss = median(base.rssMiB);
    std::printf("%d runs each, interleaved; medians; ratios against %s\n", runs, base.name.c_str());
    std::printf("%-20s %10s %7s %12s %7s %12s %7s %10s %7s\n", "program", "map (ms)", "ratio",
        "drawn (ms)", "ratio", "answer (ms)", "ratio", "peak RSS", "ratio");
    for (const Program &p : programs) {
        const double map = median(p.mapMs);
        const double paint = median(p.paintMs);
        const double click = median(p.clickMs);
        const double rss = median(p.rssMiB);
        std::printf("%-20s %10.1f %7.2f %12.1f %7.2f %12.1f %7.2f %6.1f MiB %7.2f\n",
            p.name.c_str(), map, map / baseMap, paint, paint / basePaint, click, click / baseClick,
            rss, rss / baseRss);
    }
    return 0;
}
