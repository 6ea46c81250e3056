// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up benchmark: from process start to the first frame shown, and to the
// frame that shows the page the user acts on (the welcome page, or a signed-in
// user's start page), the application (offscreen) against a bare Qt Quick
// Controls window of the same Qt and the same style (Basic).
//
// Both programs run with ORVAPP_FIRST_FRAME_PROBE set (src/host/first_frame_probe.h):
// they print a line when their first frame is shown and end there at once
// (_Exit), so neither's teardown is counted; set to "page", the application
// runs on until a frame shows the page the user acts on, prints "page-up
// NAME" and ends there. The first line names the window's size: the
// comparison is refused unless both programs drew windows of one size (the
// bare window takes the size of the application's first start). The wall
// time runs from the start to the line; the CPU time, the peak memory
// (maximum resident set) and, where the machine has a hardware counter, the
// instructions (user space, every thread) are the child's own up to its end.
// The bare window's page is its first frame: both of the application's points
// are compared with it.
//
// Each round runs the bare window, the application to its first frame and the
// application to its page back to back, in an order that changes from round
// to round, and takes the ratios of the round; each figure is the median of
// the rounds' ratios with the least and the most beside it, so that a change
// of the machine's load between rounds does not move it. Warm rounds follow an
// unmeasured first round that fills the profile and the file cache. Cold
// rounds run fresh copies of the programs and of their own libraries, written
// and taken out of the page cache before each run, so that nothing another
// process on the machine uses is evicted; with --drop-caches (root) they drop
// the whole page cache instead. The report says which.
//
// For scale, the first case's warm rounds and instruction count also run a
// window showing the content of the welcome page (its fonts, its picture, its
// texts and its button), made of Qt Quick alone as the application makes its
// window and first page: what that page itself costs, apart from the rest of
// the application. No goal applies to it.
//
// The cases, each on a profile of its own (home, configuration, data, cache
// and runtime folders in a temporary folder):
// - desktop-new: a desktop's session, as on a technician's GNOME desktop: a
//   private session bus (dbus-daemon) with the desktop's keyring
//   (gnome-keyring-daemon, secrets only) running and unlocked, checked to
//   store and give back an item; a new user (nothing in the keyring, no
//   database yet).
// - desktop-returning: the same session, for a returning user: an account
//   signed in once by the program's own sign-in (startup_returning_user,
//   against the test backend), so that its session is in the keyring and its
//   row in the database.
// - no-bus: libsecret installed but no session bus, so the keychain's lookup
//   fails at once (a machine without a desktop session); a new user.
// - no-libsecret: each program in a mount namespace of its own in which
//   libsecret's file is covered by an empty one (/dev/null bound over it), so
//   QtKeychain finds no keychain library; a new user. Root only.
// Every program runs with the same environment within a case: the bus's
// address where there is one, and every web proxy variable pointing at a
// socket of the benchmark's own on 127.0.0.1 that never answers, so that
// nothing the application sends leaves the machine (not even a name look-up).
// The load average of the machine is given before and after each case: the
// wall time moves with it, the instructions and the peak memory hardly.
//
// Usage: startup_bench [--rounds N] [--cold N] [--drop-caches] [--no-valgrind] [--cases LIST]
//                      [--app PATH [--returning-user PATH]] [--bare PATH] [--first-page PATH]
// Another build's program (--app) takes that build's startup_returning_user
// (--returning-user): the returning user's session is written as that
// program keeps it.

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The most the application may take, as a multiple of the bare window.
// To the first frame, for every user:
constexpr double kGoalInstructions = 1.1;
constexpr double kGoalWall = 1.1;
constexpr double kGoalMemory = 1.2;
// To the page the user acts on: a new user's first page needs nothing the
// first frame does not; a returning user's start also opens the database and
// builds a richer page.
constexpr double kGoalPageWallNewUser = 1.1;
constexpr double kGoalPageWallReturning = 1.3;
constexpr double kGoalPageMemoryReturning = 1.3;
constexpr int kTimeoutMs = 60000;
// The keyring's password (the keyring is the benchmark's own, in its profile).
constexpr const char *kKeyringPassword = "startup-bench";

struct Sample {
    double milliseconds = 0;    // to the first frame
    double pageMilliseconds = -1; // to the frame that shows the page the user acts on; negative: not asked
    double cpuMilliseconds = 0;
    double peakMiB = 0;
    double instructions = -1; // negative: not counted
    std::string window;       // the window's size at its first frame, "WIDTHxHEIGHT"
    std::string page;         // the page's object name
};

struct Program {
    std::string label;
    std::string path;
    /// ORVAPP_FIRST_FRAME_PROBE: "1" ends at the first frame, "page" at the page.
    std::string probe = "1";
    std::vector<Sample> warm;
    std::vector<Sample> cold;
    /// The instructions of one run under callgrind; negative: not counted.
    double counted = -1;
};

/// The environment of every program of a case: the profile's folders,
/// offscreen, the session bus's address where there is one (none
/// otherwise), and the web proxies pointing at `proxyPort`.
std::vector<std::string> childEnvironment(const std::filesystem::path &profile, int proxyPort,
                                          const std::string &busAddress)
{
    const std::string proxy = "http://127.0.0.1:" + std::to_string(proxyPort);
    std::vector<std::pair<std::string, std::string>> overrides = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"HOME", profile.string()},
        {"XDG_CONFIG_HOME", (profile / "config").string()},
        {"XDG_DATA_HOME", (profile / "data").string()},
        {"XDG_CACHE_HOME", (profile / "cache").string()},
        {"XDG_STATE_HOME", (profile / "state").string()},
        {"XDG_RUNTIME_DIR", (profile / "runtime").string()},
    };
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        overrides.emplace_back(name, proxy);
    if (!busAddress.empty())
        overrides.emplace_back("DBUS_SESSION_BUS_ADDRESS", busAddress);
    // The style comes from each program's own configuration, not from
    // outside; the bus is the case's; no host is exempt from the proxy.
    const std::vector<std::string> dropped = {"QT_QUICK_CONTROLS_STYLE", "QT_QUICK_CONTROLS_CONF",
                                              "DBUS_SESSION_BUS_ADDRESS", "ORVAPP_FIRST_FRAME_PROBE",
                                              "no_proxy", "NO_PROXY", "GNOME_KEYRING_CONTROL"};
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const auto &o) { return o.first == name; })
            || std::find(dropped.begin(), dropped.end(), name) != dropped.end();
        if (!replaced)
            env.push_back(text);
    }
    for (const auto &[name, value] : overrides)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<std::string> withProbe(std::vector<std::string> env, const std::string &probe)
{
    env.push_back("ORVAPP_FIRST_FRAME_PROBE=" + probe);
    return env;
}

std::vector<char *> pointers(const std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (const std::string &s : strings)
        out.push_back(const_cast<char *>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

/// The keychain's library as the dynamic loader finds it (its cache), or
/// empty where it is not installed.
std::string libsecretFile()
{
    std::string found;
    if (FILE *pipe = popen("/sbin/ldconfig -p 2>/dev/null", "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            const char *name = line + std::strspn(line, " \t");
            const char *arrow = std::strstr(line, "=> ");
            if (found.empty() && std::strncmp(name, "libsecret-1.so.0 ", 17) == 0 && arrow) {
                std::string path(arrow + 3);
                path = path.substr(0, path.find_first_of("\n"));
                std::error_code ec;
                const std::filesystem::path real = std::filesystem::canonical(path, ec);
                if (!ec)
                    found = real.string();
            }
        }
        pclose(pipe);
    }
    return found;
}

/// In a child about to run a program: moves it into a mount namespace of its
/// own in which `file` is covered by an empty file, so that nothing it runs
/// can load it. Nothing to do when `file` is empty. Root only.
bool hideInOwnNamespace(const std::string &file)
{
    if (file.empty())
        return true;
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

/// Whether this process may hide `file` from its children.
bool canHide(const std::string &file)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(hideInOwnNamespace(file) ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The machine's load averages over 1, 5 and 15 minutes.
std::string loadAverage()
{
    std::string text = "?";
    if (FILE *in = std::fopen("/proc/loadavg", "r")) {
        double one = 0, five = 0, fifteen = 0;
        if (std::fscanf(in, "%lf %lf %lf", &one, &five, &fifteen) == 3) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.1f, %.1f, %.1f", one, five, fifteen);
            text = buffer;
        }
        std::fclose(in);
    }
    return text;
}

double elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

/// A counter of the user-space instructions of `pid` and the threads it
/// starts, switched on when it calls exec; -1 where the machine has none.
int instructionCounter(pid_t pid)
{
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    attr.inherit = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    return int(syscall(SYS_perf_event_open, &attr, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

/// Appends what `fd` gives next to `text`; false at its end, or once
/// `timeoutMs` have passed since `start`.
bool readMore(int fd, std::string &text, std::chrono::steady_clock::time_point start, int timeoutMs)
{
    pollfd ready{fd, POLLIN, 0};
    const int remaining = timeoutMs - int(elapsedMs(start));
    if (remaining <= 0 || poll(&ready, 1, remaining) <= 0)
        return false;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text.append(buffer, size_t(n));
    return true;
}

/// One start of `path` up to its first frame, or with `untilPage` up to the
/// page the user acts on; nothing when it failed.
std::optional<Sample> measure(const std::string &path, const std::vector<std::string> &env,
                              const std::filesystem::path &errorLog, const std::string &hidden, bool untilPage)
{
    int output[2];
    int release[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return std::nullopt;
    }
    std::vector<char *> argv{const_cast<char *>(path.c_str()), nullptr};
    std::vector<char *> envp = pointers(env);
    const int errorFd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    // The child waits until the counter is on it, then runs the program.
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        char go = 0;
        while (read(release[0], &go, 1) < 0 && errno == EINTR) {
        }
        dup2(output[1], STDOUT_FILENO);
        if (errorFd >= 0)
            dup2(errorFd, STDERR_FILENO);
        if (!hideInOwnNamespace(hidden)) {
            std::fprintf(stderr, "%s cannot be hidden: %s\n", hidden.c_str(), std::strerror(errno));
            _exit(126);
        }
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(output[1]);
    close(release[0]);
    if (errorFd >= 0)
        close(errorFd);
    const int counter = instructionCounter(child);

    const auto start = std::chrono::steady_clock::now();
    [[maybe_unused]] const ssize_t released = write(release[1], "g", 1);
    close(release[1]);

    std::string text;
    Sample sample;
    double firstFrame = -1;
    double pageUp = -1;
    // "first-frame WIDTHxHEIGHT", then (asked for) "page-up NAME"
    const auto line = [&](const char *tag) -> std::optional<std::string> {
        const std::size_t at = text.find(tag);
        const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::size_t value = at + std::strlen(tag) + 1;
        return value < end ? text.substr(value, end - value) : std::string("?");
    };
    while ((firstFrame < 0 || (untilPage && pageUp < 0)) && readMore(output[0], text, start, kTimeoutMs)) {
        const double now = elapsedMs(start);
        if (firstFrame < 0) {
            if (const auto window = line("first-frame")) {
                firstFrame = now;
                sample.window = *window;
            }
        }
        if (untilPage && pageUp < 0) {
            if (const auto page = line("page-up")) {
                pageUp = now;
                sample.page = *page;
            }
        }
    }
    close(output[0]);
    const bool complete = firstFrame >= 0 && (!untilPage || pageUp >= 0);
    if (!complete)
        kill(child, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (counter >= 0) {
        std::uint64_t count = 0;
        if (read(counter, &count, sizeof count) == sizeof count)
            sample.instructions = double(count);
        close(counter);
    }
    if (!complete) {
        std::fprintf(stderr, "%s showed no %s (see %s)\n", path.c_str(), firstFrame < 0 ? "frame" : "page to act on",
                     errorLog.c_str());
        return std::nullopt;
    }
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    sample.milliseconds = firstFrame;
    sample.pageMilliseconds = pageUp;
    sample.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    sample.peakMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
    return sample;
}

// ---- instructions without a hardware counter ----------------------------------

/// The instructions (user space, every thread) of one start of `path` up to
/// its probe's point, counted by valgrind's callgrind where the machine has
/// no hardware counter (a virtual machine): exact and the same from run to
/// run, so one run each is enough. Negative when valgrind is not there.
double callgrindInstructions(const std::string &path, const std::vector<std::string> &env,
                             const std::filesystem::path &scratch, const std::string &hidden)
{
    const std::filesystem::path log = scratch / "callgrind.log";
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        if (fd < 0 || null < 0)
            _exit(127);
        dup2(null, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        if (!hideInOwnNamespace(hidden))
            _exit(126);
        std::vector<char *> envp = pointers(env);
        const char *argv[] = {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path.c_str(), nullptr};
        execvpe("valgrind", const_cast<char **>(argv), envp.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    FILE *in = std::fopen(log.c_str(), "r");
    if (!in)
        return -1;
    double count = -1;
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
        // "==PID== Collected : 187417147"
        if (const char *at = std::strstr(line, "Collected : "))
            count = std::strtod(at + std::strlen("Collected : "), nullptr);
    }
    std::fclose(in);
    return count;
}

// ---- the desktop's session ---------------------------------------------------------

/// Starts `argv` with `env`; its standard input reads `input` (then its end),
/// its standard output goes to `outputFd` (-1: /dev/null), its errors to
/// `errorLog`. The child's id, or -1.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &input,
            int outputFd, const std::filesystem::path &errorLog)
{
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        const int errors = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(in[0], STDIN_FILENO);
        dup2(outputFd >= 0 ? outputFd : null, STDOUT_FILENO);
        dup2(errors >= 0 ? errors : null, STDERR_FILENO);
        // Its own process group: nothing the terminal sends the benchmark reaches it.
        setpgid(0, 0);
        std::vector<char *> args = pointers(argv);
        std::vector<char *> envp = pointers(env);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    if (!input.empty()) {
        [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
    }
    close(in[1]);
    return child;
}

/// Runs `argv` to its end; its standard output, or nothing when it failed.
std::optional<std::string> runCapture(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                                      const std::filesystem::path &errorLog, const std::string &input = {})
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = spawn(argv, env, input, out[1], errorLog);
    close(out[1]);
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        text.append(buffer, size_t(std::max<ssize_t>(n, 0)));
    close(out[0]);
    if (child < 0)
        return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

bool onPath(const char *program)
{
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

void stopChild(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

/// A desktop's session of the case's own: a private session bus and the
/// desktop's keyring on it, running and unlocked, as after a technician's
/// graphical login. Stopped (both processes, by their ids) when it goes.
class DesktopSession {
public:
    DesktopSession() = default;
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;
    ~DesktopSession() { stop(); }

    /// Why a desktop's session cannot be made here; empty when it can.
    static std::string missing()
    {
        for (const char *program : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"}) {
            if (!onPath(program))
                return std::string(program) + " is not installed (scripts/setup installs it)";
        }
        return {};
    }

    /// Starts the bus and the keyring with the profile's environment `env`;
    /// false (and error() says why) when either does not answer.
    bool start(const std::vector<std::string> &env, const std::filesystem::path &logs)
    {
        const std::filesystem::path log = logs / "session.log";
        int address[2];
        if (pipe2(address, O_CLOEXEC) != 0)
            return fail("no pipe");
        m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1"}, env, {}, address[1],
                      log);
        close(address[1]);
        std::string text;
        const auto since = std::chrono::steady_clock::now();
        while (text.find('\n') == std::string::npos && readMore(address[0], text, since, 10000)) {
        }
        close(address[0]);
        if (m_bus < 0 || text.find('\n') == std::string::npos)
            return fail("the session bus did not start (see " + log.string() + ")");
        m_address = text.substr(0, text.find('\n'));
        m_env = env;
        m_env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_address);

        // The keyring unlocks (and on the first start creates) the login
        // keyring with the password it reads from its input.
        m_keyring = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, m_env,
                          kKeyringPassword, -1, log);
        if (m_keyring < 0)
            return fail("gnome-keyring-daemon did not start");
        // Up once it owns the Secret Service's name (asked without starting
        // anything: the bus would start a keyring of its own, locked).
        const std::vector<std::string> asked = {"dbus-send", "--session", "--print-reply=literal",
                                                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"};
        bool owned = false;
        for (const auto since2 = std::chrono::steady_clock::now(); !owned && elapsedMs(since2) < 20000;) {
            const auto answer = runCapture(asked, m_env, log);
            owned = answer && answer->find("true") != std::string::npos;
            if (!owned)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!owned)
            return fail("gnome-keyring-daemon did not take the Secret Service's name (see " + log.string() + ")");
        // It answers, unlocked: an item stored, read back and removed.
        if (!onPath("secret-tool")) {
            m_checked = "owns the Secret Service's name (secret-tool not installed: no item read back)";
            return true;
        }
        const std::vector<std::string> attributes = {"application", "orvapp-startup-bench"};
        auto store = std::vector<std::string>{"secret-tool", "store", "--label=startup bench check"};
        store.insert(store.end(), attributes.begin(), attributes.end());
        auto lookup = std::vector<std::string>{"secret-tool", "lookup"};
        lookup.insert(lookup.end(), attributes.begin(), attributes.end());
        auto clear = std::vector<std::string>{"secret-tool", "clear"};
        clear.insert(clear.end(), attributes.begin(), attributes.end());
        const bool stored = runCapture(store, m_env, log, "answered").has_value();
        const auto read = runCapture(lookup, m_env, log);
        runCapture(clear, m_env, log);
        if (!stored || !read || read->rfind("answered", 0) != 0)
            return fail("the keyring does not store and give back an item (locked?) (see " + log.string() + ")");
        m_checked = "unlocked: an item stored, read back and removed with secret-tool";
        return true;
    }

    void stop()
    {
        stopChild(m_keyring);
        stopChild(m_bus);
    }

    [[nodiscard]] const std::string &address() const { return m_address; }
    [[nodiscard]] const std::string &checked() const { return m_checked; }
    [[nodiscard]] const std::string &error() const { return m_error; }

private:
    bool fail(std::string why)
    {
        m_error = std::move(why);
        stop();
        return false;
    }

    pid_t m_bus = -1;
    pid_t m_keyring = -1;
    std::string m_address;
    std::vector<std::string> m_env;
    std::string m_checked;
    std::string m_error;
};

/// A socket on 127.0.0.1 that takes connections and never answers: the
/// programs' web proxy, so that nothing they send leaves the machine.
class SilentProxy {
public:
    SilentProxy()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || listen(m_fd, 64) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            std::perror("proxy socket");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentProxy() { close(m_fd); }
    [[nodiscard]] int port() const { return m_port; }
    /// Closes the connections of programs that have ended.
    void drain() const
    {
        int connection = -1;
        while ((connection = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
            close(connection);
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// ---- the cold cache -------------------------------------------------------------

/// The libraries `program` loads from outside the system's folders (the
/// project's own, beside the program).
std::vector<std::string> ownLibraries(const std::string &program)
{
    std::vector<std::string> libraries;
    const std::string command = "ldd '" + program + "' 2>/dev/null";
    const std::string home = std::filesystem::path(program).parent_path().string() + "/";
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            const char *arrow = std::strstr(line, "=> /");
            if (!arrow)
                continue;
            std::string path(arrow + 3);
            path = path.substr(0, path.find_first_of(" \t\n("));
            if (path.rfind(home, 0) == 0)
                libraries.push_back(path);
        }
        pclose(pipe);
    }
    return libraries;
}

/// Copies `from` into `folder` and takes the copy's pages out of the page
/// cache (they are this run's own: no other process maps them).
bool coldCopy(const std::string &from, const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    const fs::path to = folder / fs::path(from).filename();
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    const int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
    return true;
}

/// How a cold round gets the programs' files out of the page cache.
enum class ColdWay {
    /// Fresh copies of the programs and of their own libraries, written and
    /// evicted before each run (the default: nothing another process uses is
    /// touched, so Qt and the system's libraries may stay cached).
    freshCopies,
    /// The whole page cache dropped before each run (--drop-caches, as root:
    /// every process on the machine reads its files again afterwards).
    dropCaches,
};

/// Makes the cache cold for the next run of `program`; gives the path to
/// run and the environment it needs (its copied libraries found first).
std::optional<std::pair<std::string, std::vector<std::string>>>
makeCold(ColdWay way, const std::string &program, std::vector<std::string> env, const std::filesystem::path &scratch)
{
    if (way == ColdWay::dropCaches) {
        sync();
        FILE *drop = std::fopen("/proc/sys/vm/drop_caches", "w");
        const bool written = drop && std::fputs("3\n", drop) >= 0;
        if (!drop || std::fclose(drop) != 0 || !written) {
            std::fprintf(stderr, "--drop-caches: the page cache cannot be dropped here (root only)\n");
            return std::nullopt;
        }
        return std::pair{program, std::move(env)};
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    if (!coldCopy(program, scratch))
        return std::nullopt;
    for (const std::string &library : ownLibraries(program)) {
        if (!coldCopy(library, scratch))
            return std::nullopt;
    }
    // The copies come first; the program's own search path names the original folder.
    const std::string name = "LD_LIBRARY_PATH=";
    const auto found = std::find_if(env.begin(), env.end(), [&](const std::string &e) { return e.rfind(name, 0) == 0; });
    std::string searched = scratch.string();
    if (found != env.end()) {
        searched.append(1, ':').append(found->substr(name.size()));
        env.erase(found);
    }
    env.push_back(name + searched);
    return std::pair{(scratch / fs::path(program).filename()).string(), std::move(env)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> column(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> out;
    for (const Sample &s : samples)
        out.push_back(s.*field);
    return out;
}

std::string cell(const std::vector<double> &v, const char *format = "%7.1f (%6.1f-%6.1f)")
{
    if (v.empty() || v.front() < 0)
        return "n/a";
    char text[96];
    std::snprintf(text, sizeof text, format, median(v), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return text;
}

/// The rounds' ratios of one figure: `a`'s `fa` over `b`'s `fb`.
std::vector<double> ratios(const std::vector<Sample> &a, double Sample::*fa, const std::vector<Sample> &b,
                           double Sample::*fb)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].*fa < 0 || b[i].*fb <= 0)
            return {};
        out.push_back(a[i].*fa / (b[i].*fb));
    }
    return out;
}

/// The window sizes `p` showed its first frames at, each once.
std::vector<std::string> windowSizes(const Program &p)
{
    std::vector<std::string> sizes;
    for (const std::vector<Sample> *set : {&p.warm, &p.cold}) {
        for (const Sample &s : *set) {
            if (std::find(sizes.begin(), sizes.end(), s.window) == sizes.end())
                sizes.push_back(s.window);
        }
    }
    return sizes;
}

/// The pages the program's page runs ended at, each once.
std::string pageNames(const Program &p)
{
    std::string names;
    for (const Sample &s : p.warm) {
        if (!s.page.empty() && names.find(s.page) == std::string::npos)
            names += (names.empty() ? "" : ", ") + s.page;
    }
    return names.empty() ? "?" : names;
}

struct Settings {
    int rounds = 15;
    int coldRounds = 3;
    ColdWay coldWay = ColdWay::freshCopies;
    bool useValgrind = true;
};

/// One case of the machine (see the top of this file).
struct CaseSpec {
    std::string key;
    std::string title;
    bool desktop = false;   // a private session bus with the keyring
    bool returning = false; // a returning user's profile
    bool hideLibsecret = false;
    bool full = false; // the welcome page's window and the cold rounds too
};

struct CaseRun {
    CaseSpec spec;
    Program bare;
    Program app;     // to its first frame
    Program appPage; // to the page the user acts on
    Program firstPage;
    /// Signs the returning user in (the program's own code, of the same
    /// build as the program measured); empty where it is not built.
    std::string returningUser;
    std::string session; // what the case's session has
    std::string loadBefore;
    std::string loadAfter;
};

/// A figure against its goal.
struct Verdict {
    double ratio = -1; // negative: not measured
    double goal = 0;   // 0: reported, no goal
};

std::string show(const Verdict &v, const char *what)
{
    char text[160];
    if (v.ratio < 0)
        std::snprintf(text, sizeof text, "%-13s not measured", what);
    else if (v.goal <= 0)
        std::snprintf(text, sizeof text, "%-13s %.3fx (reported, no goal)", what, v.ratio);
    else
        std::snprintf(text, sizeof text, "%-13s %.3fx <= %.2fx: %s", what, v.ratio, v.goal,
                      v.ratio <= v.goal ? "met" : "NOT met");
    return text;
}

std::string brief(const Verdict &v)
{
    char text[64];
    if (v.ratio < 0)
        return "n/a";
    if (v.goal <= 0)
        std::snprintf(text, sizeof text, "%.3fx", v.ratio);
    else
        std::snprintf(text, sizeof text, "%.3fx %s %.1fx", v.ratio, v.ratio <= v.goal ? "<=" : "**>**", v.goal);
    return text;
}

struct Verdicts {
    Verdict instructions, wall, memory;             // to the first frame
    Verdict pageInstructions, pageWall, pageMemory; // to the page
    std::string page;
    bool met() const
    {
        for (const Verdict *v : {&instructions, &wall, &memory, &pageInstructions, &pageWall, &pageMemory}) {
            if (v->ratio >= 0 && v->goal > 0 && v->ratio > v->goal)
                return false;
        }
        return true;
    }
};

/// Runs one case; nothing when a program (or the case's session) failed.
std::optional<CaseRun> runCase(CaseRun run, const Settings &settings, const std::string &libsecret,
                               const SilentProxy &proxy)
{
    char profileTemplate[] = "/tmp/orvapp-startup-XXXXXX";
    if (!mkdtemp(profileTemplate)) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    const std::filesystem::path profile(profileTemplate);
    for (const char *sub : {"config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directory(profile / sub);
    std::filesystem::permissions(profile / "runtime", std::filesystem::perms::owner_all);
    const std::string hidden = run.spec.hideLibsecret ? libsecret : std::string();
    const auto failed = [&](const std::string &why) -> std::optional<CaseRun> {
        std::fprintf(stderr, "%s: %s; the profile is kept in %s\n", run.spec.key.c_str(), why.c_str(),
                     profile.c_str());
        return std::nullopt;
    };

    DesktopSession session;
    std::vector<std::string> env;
    if (run.spec.desktop) {
        if (!session.start(childEnvironment(profile, proxy.port(), {}), profile))
            return failed(session.error());
        env = childEnvironment(profile, proxy.port(), session.address());
        run.session = "a private session bus with gnome-keyring-daemon (--unlock --components=secrets), "
            + session.checked();
    } else {
        env = childEnvironment(profile, proxy.port(), {});
        run.session = "no session bus";
    }
    run.session += libsecret.empty() ? "; libsecret not installed"
        : run.spec.hideLibsecret     ? "; libsecret hidden (" + libsecret + ")"
                                     : "; libsecret " + libsecret;
    if (run.spec.returning) {
        if (run.returningUser.empty())
            return failed("startup_returning_user is built with the tests only (ORVAPP_BUILD_TESTS)");
        // Its test backend is on 127.0.0.1, past the proxy.
        std::vector<std::string> signingIn = env;
        signingIn.push_back("no_proxy=127.0.0.1");
        const auto made = runCapture({run.returningUser}, signingIn, profile / "returning_user.log");
        if (!made)
            return failed("the returning user could not be signed in (see " + (profile / "returning_user.log").string()
                          + ")");
        run.session += "; " + made->substr(0, made->find('\n'));
    }
    run.loadBefore = loadAverage();

    std::vector<Program *> programs{&run.bare, &run.app, &run.appPage};
    if (run.spec.full)
        programs.push_back(&run.firstPage);
    int failures = 0;
    const auto once = [&](Program &p, std::vector<Sample> Program::*set) {
        if (const auto sample = measure(p.path, withProbe(env, p.probe), profile / "stderr.log", hidden,
                                        p.probe == "page"))
            (p.*set).push_back(*sample);
        else
            ++failures;
        proxy.drain();
    };
    // The unmeasured first round fills the profile and the file cache.
    for (Program *p : programs) {
        if (!measure(p->path, withProbe(env, p->probe), profile / "stderr.log", hidden, p->probe == "page"))
            ++failures;
        proxy.drain();
    }
    // Rounds in changing order, so that none always runs on what another
    // left behind.
    static constexpr std::array<std::array<int, 3>, 6> kOrders{
        {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}}};
    for (int round = 0; round < settings.rounds && failures == 0; ++round) {
        for (const int which : kOrders[std::size_t(round) % kOrders.size()])
            once(*programs[std::size_t(which)], &Program::warm);
        if (run.spec.full)
            once(run.firstPage, &Program::warm);
    }
    for (int round = 0; run.spec.full && round < settings.coldRounds && failures == 0; ++round) {
        for (Program *p : round % 2 == 0 ? std::array{&run.bare, &run.app} : std::array{&run.app, &run.bare}) {
            const auto cold = makeCold(settings.coldWay, p->path, withProbe(env, p->probe), profile / "cold");
            if (!cold) {
                ++failures;
                break;
            }
            if (const auto sample = measure(cold->first, cold->second, profile / "stderr.log", hidden, false))
                p->cold.push_back(*sample);
            else
                ++failures;
            proxy.drain();
        }
    }
    // Without a hardware counter, the instructions of one run each under
    // callgrind (slow: half a minute or so each).
    const bool hardwareCounter = !run.app.warm.empty() && run.app.warm.front().instructions >= 0;
    if (failures == 0 && !hardwareCounter && settings.useValgrind) {
        for (Program *p : programs) {
            p->counted = callgrindInstructions(p->path, withProbe(env, p->probe), profile, hidden);
            proxy.drain();
        }
    }
    run.loadAfter = loadAverage();
    session.stop();
    if (failures > 0 || run.app.warm.empty())
        return failed("a program failed");
    std::filesystem::remove_all(profile);
    return run;
}

void printRounds(const char *title, const CaseRun &r, const std::vector<Sample> Program::*set)
{
    const std::vector<Sample> &b = r.bare.*set;
    const std::vector<Sample> &a = r.app.*set;
    const std::vector<Sample> &p = r.appPage.*set;
    const std::vector<Sample> &f = r.firstPage.*set;
    std::printf("\n%s, %zu rounds: median (min-max)\n", title, b.size());
    const char *row = "%-44s %22s %22s %22s %22s %26s\n";
    std::printf(row, "", "first frame [ms]", "page up [ms]", "CPU time [ms]", "peak memory [MiB]", "instructions [M]");
    for (const Program *program : {&r.bare, &r.app, &r.appPage, &r.firstPage}) {
        const std::vector<Sample> &s = program->*set;
        if (s.empty())
            continue;
        std::vector<double> mega = column(s, &Sample::instructions);
        for (double &m : mega)
            m = m < 0 ? -1 : m / 1e6;
        // A bare window's page is its first frame.
        const bool ownPage = program == &r.appPage;
        const bool firstFrameIsPage = program == &r.bare || program == &r.firstPage;
        std::string label = program->label;
        if (ownPage)
            label += " (" + pageNames(*program) + ")";
        std::printf(row, label.c_str(), cell(column(s, &Sample::milliseconds)).c_str(),
                    ownPage ? cell(column(s, &Sample::pageMilliseconds)).c_str()
                            : (firstFrameIsPage ? "= first frame" : "-"),
                    cell(column(s, &Sample::cpuMilliseconds)).c_str(), cell(column(s, &Sample::peakMiB)).c_str(),
                    cell(mega, "%8.1f (%8.1f-%8.1f)").c_str());
    }
    const char *ratioFormat = "%6.2fx (%.2f-%.2f)";
    const auto ratioRow = [&](const char *label, const std::vector<Sample> &x, double Sample::*time) {
        std::printf(row, label, cell(ratios(x, &Sample::milliseconds, b, &Sample::milliseconds), ratioFormat).c_str(),
                    time == &Sample::pageMilliseconds
                        ? cell(ratios(x, time, b, &Sample::milliseconds), ratioFormat).c_str()
                        : "-",
                    cell(ratios(x, &Sample::cpuMilliseconds, b, &Sample::cpuMilliseconds), ratioFormat).c_str(),
                    cell(ratios(x, &Sample::peakMiB, b, &Sample::peakMiB), ratioFormat).c_str(),
                    cell(ratios(x, &Sample::instructions, b, &Sample::instructions), ratioFormat).c_str());
    };
    std::printf("against the bare window, round by round:\n");
    ratioRow("  OrvApp ended at its first frame / bare", a, &Sample::milliseconds);
    if (!p.empty())
        ratioRow("  OrvApp ended at its page / bare", p, &Sample::pageMilliseconds);
    if (!f.empty())
        ratioRow("  welcome page window / bare (no goal)", f, &Sample::milliseconds);
}

/// Prints one case's figures and where they stand against the goals; nothing
/// when the windows' sizes differ.
std::optional<Verdicts> report(const CaseRun &r, ColdWay coldWay)
{
    // Like with like: every window draws the same area.
    const std::vector<std::string> bareSizes = windowSizes(r.bare);
    const bool firstPageMeasured = !r.firstPage.warm.empty();
    if (bareSizes.size() != 1 || bareSizes != windowSizes(r.app) || bareSizes != windowSizes(r.appPage)
        || (firstPageMeasured && windowSizes(r.firstPage) != bareSizes)) {
        std::fprintf(stderr, "%s: the windows' sizes differ: no like-for-like comparison\n", r.spec.key.c_str());
        return std::nullopt;
    }
    std::printf("\n== %s: %s ==\n", r.spec.key.c_str(), r.spec.title.c_str());
    std::string machine = r.session;
    for (std::size_t at = 0; (at = machine.find("; ", at)) != std::string::npos;)
        machine.replace(at, 2, "\n  ");
    std::printf("The machine:\n  %s\n", machine.c_str());
    std::printf("Every window %s, offscreen; teardown counted for no program\n", bareSizes.front().c_str());
    std::printf("Load average (1, 5, 15 min) before: %s; after: %s\n", r.loadBefore.c_str(), r.loadAfter.c_str());
    printRounds("Warm file cache", r, &Program::warm);
    if (!r.app.cold.empty()) {
        printRounds(coldWay == ColdWay::dropCaches
                        ? "Cold file cache (the whole page cache dropped before each run, --drop-caches)"
                        : "Cold file cache (fresh copies of the programs and of their own libraries, out of the page "
                          "cache, before each run; Qt and the system's files as the machine keeps them)",
                    r, &Program::cold);
    }

    Verdicts v;
    v.page = pageNames(r.appPage);
    const auto at = [](const std::vector<double> &values) { return values.empty() ? -1.0 : median(values); };
    const std::vector<Sample> &bare = r.bare.warm;
    v.wall = {at(ratios(r.app.warm, &Sample::milliseconds, bare, &Sample::milliseconds)), kGoalWall};
    v.memory = {at(ratios(r.app.warm, &Sample::peakMiB, bare, &Sample::peakMiB)), kGoalMemory};
    v.pageWall = {at(ratios(r.appPage.warm, &Sample::pageMilliseconds, bare, &Sample::milliseconds)),
                  r.spec.returning ? kGoalPageWallReturning : kGoalPageWallNewUser};
    v.pageMemory = {at(ratios(r.appPage.warm, &Sample::peakMiB, bare, &Sample::peakMiB)),
                    r.spec.returning ? kGoalPageMemoryReturning : 0.0};
    const char *instructionSource = r.app.warm.front().instructions >= 0 ? "hardware counter, median of the rounds"
                                                                         : "not counted (--no-valgrind)";
    if (r.bare.counted > 0 && r.app.counted > 0) {
        instructionSource = "callgrind, one run each";
        std::printf("\nInstructions under valgrind's callgrind (no hardware counter here; exact, one run each): bare "
                    "%.1f M, OrvApp to its first frame %.1f M, to its page %.1f M\n",
                    r.bare.counted / 1e6, r.app.counted / 1e6, r.appPage.counted / 1e6);
        if (r.firstPage.counted > 0) {
            std::printf("For scale, a Qt Quick window with the welcome page's content: %.1f M (%.2fx the bare window; "
                        "OrvApp's first frame is %.2fx of it)\n",
                        r.firstPage.counted / 1e6, r.firstPage.counted / r.bare.counted,
                        r.app.counted / r.firstPage.counted);
        }
        v.instructions = {r.app.counted / r.bare.counted, kGoalInstructions};
        v.pageInstructions = {r.appPage.counted > 0 ? r.appPage.counted / r.bare.counted : -1, 0.0};
    } else {
        v.instructions = {at(ratios(r.app.warm, &Sample::instructions, bare, &Sample::instructions)), kGoalInstructions};
        v.pageInstructions = {at(ratios(r.appPage.warm, &Sample::instructions, bare, &Sample::instructions)), 0.0};
    }
    std::printf("\nGoals against the bare window (warm, median of the rounds' ratios; instructions: %s):\n",
                instructionSource);
    std::printf("  first frame:  %s\n", show(v.instructions, "instructions").c_str());
    std::printf("                %s\n", show(v.wall, "wall time").c_str());
    std::printf("                %s\n", show(v.memory, "peak memory").c_str());
    std::printf("  page up (%s), %s user:\n", v.page.c_str(), r.spec.returning ? "a returning" : "a new");
    std::printf("                %s\n", show(v.pageWall, "wall time").c_str());
    std::printf("                %s\n", show(v.pageMemory, "peak memory").c_str());
    std::printf("                %s\n", show(v.pageInstructions, "instructions").c_str());
    if (v.instructions.ratio < 0) {
        std::printf("  (no hardware counter and no valgrind: CPU time %.2fx stands in for the instructions)\n",
                    at(ratios(r.app.warm, &Sample::cpuMilliseconds, bare, &Sample::cpuMilliseconds)));
    }
    std::fflush(stdout);
    return v;
}

std::string join(const std::vector<std::string> &v, const char *separator)
{
    std::string out;
    for (const std::string &e : v)
        out += (out.empty() ? "" : separator) + e;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    const std::vector<CaseSpec> allCases = {
        {"desktop-new", "a desktop's session (private session bus, keyring running and unlocked), a new user", true,
         false, false, true},
        {"desktop-returning",
         "a desktop's session (private session bus, keyring running and unlocked), a returning user (session in the "
         "keyring, row in the database)",
         true, true, false, false},
        {"no-bus", "libsecret installed, no session bus (the keychain's lookup fails at once), a new user", false, false,
         false, false},
        {"no-libsecret", "no keychain library (libsecret hidden), no session bus, a new user", false, false, true,
         false},
    };
    std::vector<std::string> chosen;
    CaseRun programs;
    programs.bare = {"bare Qt Quick Controls (Basic)", ORVAPP_BENCH_BARE_WINDOW};
    programs.app = {"OrvApp ended at its first frame", ORVAPP_BENCH_APP};
    programs.appPage = {"OrvApp ended at its page", ORVAPP_BENCH_APP, "page"};
    programs.firstPage = {"Qt Quick window with the welcome page", ORVAPP_BENCH_FIRST_PAGE_WINDOW};
#ifdef ORVAPP_BENCH_RETURNING_USER
#define ORVAPP_BENCH_RETURNING_USER_DEFAULT ORVAPP_BENCH_RETURNING_USER
#else
#define ORVAPP_BENCH_RETURNING_USER_DEFAULT ""
#endif
    programs.returningUser = ORVAPP_BENCH_RETURNING_USER_DEFAULT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            settings.rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cold" && i + 1 < argc)
            settings.coldRounds = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--no-valgrind")
            settings.useValgrind = false;
        else if (arg == "--drop-caches")
            settings.coldWay = ColdWay::dropCaches;
        else if (arg == "--cases" && i + 1 < argc) {
            std::istringstream list(argv[++i]);
            std::string key;
            while (std::getline(list, key, ','))
                chosen.push_back(key);
        } else if (arg == "--app" && i + 1 < argc) {
            programs.app.path = argv[++i];
            programs.appPage.path = programs.app.path;
        } else if (arg == "--bare" && i + 1 < argc)
            programs.bare.path = argv[++i];
        else if (arg == "--first-page" && i + 1 < argc)
            programs.firstPage.path = argv[++i];
        else if (arg == "--returning-user" && i + 1 < argc)
            programs.returningUser = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N (15)] [--cold N (3)] [--drop-caches] [--no-valgrind] [--cases LIST] "
                         "[--app PATH [--returning-user PATH]] [--bare PATH] [--first-page PATH]\n"
                         "cases (default all): desktop-new,desktop-returning,no-bus,no-libsecret\n",
                         argv[0]);
            return 2;
        }
    }
    if (programs.app.path != ORVAPP_BENCH_APP && programs.returningUser == ORVAPP_BENCH_RETURNING_USER_DEFAULT)
        std::fprintf(stderr, "note: --app without --returning-user: the returning user is signed in by this build's "
                             "startup_returning_user, which may keep the session otherwise than that program\n");
    if (chosen.empty()) {
        for (const CaseSpec &c : allCases)
            chosen.push_back(c.key);
    }
    if (settings.rounds < 15)
        std::fprintf(stderr, "note: %d rounds; the figures below are not worth comparing with fewer than 15\n",
                     settings.rounds);

    const std::string libsecret = libsecretFile();
    const SilentProxy proxy;
    std::printf("Start-up benchmark: %s against %s, %d warm rounds per case (cases: %s)\n", programs.app.path.c_str(),
                programs.bare.path.c_str(), settings.rounds, join(chosen, ", ").c_str());
    std::fflush(stdout);
    std::vector<std::string> summary;
    std::vector<std::string> skipped;
    bool allMet = true;
    bool anyFailed = false;
    bool firstMeasured = true;
    for (const std::string &key : chosen) {
        const auto spec = std::find_if(allCases.begin(), allCases.end(), [&](const CaseSpec &c) { return c.key == key; });
        if (spec == allCases.end()) {
            std::fprintf(stderr, "no case %s (desktop-new, desktop-returning, no-bus, no-libsecret)\n", key.c_str());
            return 2;
        }
        std::string notHere;
        if (spec->desktop)
            notHere = DesktopSession::missing();
        if (spec->hideLibsecret && libsecret.empty())
            notHere = "libsecret is not installed here";
        else if (spec->hideLibsecret && !canHide(libsecret))
            notHere = "hiding libsecret takes a mount namespace of its own: root only";
        if (!spec->desktop && !spec->hideLibsecret && libsecret.empty())
            notHere = "libsecret is not installed here (scripts/setup installs it)";
        if (!notHere.empty()) {
            std::printf("\n== %s: not measured: %s ==\n", key.c_str(), notHere.c_str());
            skipped.push_back(key + " (" + notHere + ")");
            continue;
        }
        CaseRun run = programs;
        run.spec = *spec;
        // The welcome page's window and the cold rounds with the first case measured.
        run.spec.full = firstMeasured;
        firstMeasured = false;
        const auto measured = runCase(run, settings, libsecret, proxy);
        const auto verdicts = measured ? report(*measured, settings.coldWay) : std::nullopt;
        if (!verdicts) {
            anyFailed = true;
            continue;
        }
        allMet = allMet && verdicts->met();
        summary.push_back("| " + key + " | " + brief(verdicts->instructions) + " | " + brief(verdicts->wall) + " | "
                          + brief(verdicts->memory) + " | " + verdicts->page + " | "
                          + brief(verdicts->pageInstructions) + " | " + brief(verdicts->pageWall) + " | "
                          + brief(verdicts->pageMemory) + " | " + measured->loadBefore + " / " + measured->loadAfter
                          + " |");
    }
    std::printf("\n== Summary: ratios against the bare window (median of %d rounds), goal beside each ==\n",
                settings.rounds);
    std::printf("| case | first frame: instructions | wall | peak memory | page up | instructions | wall | peak memory "
                "| load before / after |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string &line : summary)
        std::printf("%s\n", line.c_str());
    for (const std::string &line : skipped)
        std::printf("not measured: %s\n", line.c_str());
    std::printf("%s\n", anyFailed ? "Some case failed (see above)."
                        : allMet  ? "Every goal is met."
                                  : "Some goal is NOT met.");
    return anyFailed ? 1 : 0;
}
