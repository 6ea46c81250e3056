// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up benchmark: from process start to the first frame shown, the
// application (signed out, offscreen) against a bare Qt Quick Controls window
// of the same Qt and the same style (Basic), run as pairs.
//
// Both programs run with ORVAPP_FIRST_FRAME_PROBE set: they print a line when
// their first frame is shown and end there at once (_Exit), so neither's
// teardown is counted. The line names the window's size: the comparison is
// refused unless both programs drew windows of one size (the bare window
// takes the size of the application's first start). The wall time runs from
// the start to that line; the CPU time, the peak memory (maximum resident
// set) and, where the machine has a hardware counter, the instructions (user
// space, every thread) are the child's own up to its end.
//
// Each round runs both programs back to back, in alternating order, and
// takes the ratio of the pair; the figure is the median of the rounds' ratios
// with the least and the most beside it, so that a change of the machine's
// load between rounds does not move it. Warm rounds follow an unmeasured
// first round that fills the profile and the file cache. Cold rounds run
// fresh copies of the programs and of their own libraries, written and taken
// out of the page cache before each run, so that nothing another process on
// the machine uses is evicted; with --drop-caches (root) they drop the whole
// page cache instead. The report says which.
//
// For scale, the warm rounds and the instruction count also run a window
// showing the content of the application's first page (its fonts, its
// picture, its texts and its button), made of Qt Quick alone as the
// application makes its window and first page: what that page itself costs,
// apart from the rest of the application. No goal applies to it.
//
// All share one fresh profile (home, configuration, data, cache and runtime
// folders in a temporary folder), so the application starts signed out
// without a first-start database set-up.
//
// The keychain: on most desktops (GNOME's and others') the keychain's library,
// libsecret, is installed, and QtKeychain opens it (with its GLib libraries)
// when the application reads its first start's flag and its sign-in, before
// the first page is chosen. The goals hold for that case, measured as the
// machine has it. Where libsecret is installed and the benchmark runs as root,
// the same pairs run again without it: each program of that case runs in a
// mount namespace of its own in which the library's file is covered by an
// empty one (/dev/null bound over it), so QtKeychain finds no libsecret, as on
// a machine without a desktop's keychain. --present-only skips that case.
// The load average of the machine is given before and after each case: the
// wall time moves with it, the instructions and the peak memory hardly.
//
// Usage: startup_bench [--rounds N] [--cold N] [--drop-caches] [--no-valgrind] [--present-only] [--app PATH]
//                      [--bare PATH] [--first-page PATH]

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The most the application may take, as a multiple of the bare window.
constexpr double kGoalInstructions = 1.1;
constexpr double kGoalWall = 1.1;
constexpr double kGoalMemory = 1.2;
constexpr int kTimeoutMs = 60000;

struct Sample {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMiB = 0;
    double instructions = -1; // negative: not counted
    std::string window;       // the window's size at its first frame, "WIDTHxHEIGHT"
};

struct Program {
    std::string label;
    std::string path;
    std::vector<Sample> warm;
    std::vector<Sample> cold;
};

std::vector<std::string> childEnvironment(const std::filesystem::path &profile)
{
    const std::vector<std::pair<std::string, std::string>> overrides = {
        {"ORVAPP_FIRST_FRAME_PROBE", "1"},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"HOME", profile.string()},
        {"XDG_CONFIG_HOME", (profile / "config").string()},
        {"XDG_DATA_HOME", (profile / "data").string()},
        {"XDG_CACHE_HOME", (profile / "cache").string()},
        {"XDG_STATE_HOME", (profile / "state").string()},
        {"XDG_RUNTIME_DIR", (profile / "runtime").string()},
    };
    // The style comes from each program's own configuration, not from outside.
    const std::vector<std::string> dropped = {"QT_QUICK_CONTROLS_STYLE", "QT_QUICK_CONTROLS_CONF"};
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

/// One start of `path` up to its first frame; nothing when it failed.
std::optional<Sample> measure(const std::string &path, const std::vector<std::string> &env,
                              const std::filesystem::path &errorLog, const std::string &hidden = {})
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
    std::vector<char *> envp;
    for (const std::string &entry : env)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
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
    std::string window;
    double firstFrame = -1;
    while (firstFrame < 0) {
        pollfd fd{output[0], POLLIN, 0};
        const int remaining = kTimeoutMs - int(elapsedMs(start));
        if (remaining <= 0 || poll(&fd, 1, remaining) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        // "first-frame WIDTHxHEIGHT"
        const std::size_t at = text.find("first-frame");
        const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end != std::string::npos) {
            firstFrame = elapsedMs(start);
            const std::size_t size = at + std::strlen("first-frame");
            window = size < end ? text.substr(size + 1, end - size - 1) : std::string("?");
        }
    }
    close(output[0]);
    if (firstFrame < 0)
        kill(child, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    double instructions = -1;
    if (counter >= 0) {
        std::uint64_t count = 0;
        if (read(counter, &count, sizeof count) == sizeof count)
            instructions = double(count);
        close(counter);
    }
    if (firstFrame < 0) {
        std::fprintf(stderr, "%s showed no frame (see %s)\n", path.c_str(), errorLog.c_str());
        return std::nullopt;
    }
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    // ru_maxrss is in KiB on Linux.
    return Sample{firstFrame, ms(usage.ru_utime) + ms(usage.ru_stime), double(usage.ru_maxrss) / 1024.0,
                  instructions, window};
}

// ---- instructions without a hardware counter ----------------------------------

/// The instructions (user space, every thread) of one start of `path` up to
/// its first frame, counted by valgrind's callgrind where the machine has no
/// hardware counter (a virtual machine): exact and the same from run to run,
/// so one run each is enough. Negative when valgrind is not there.
double callgrindInstructions(const std::string &path, const std::vector<std::string> &env,
                             const std::filesystem::path &scratch, const std::string &hidden = {})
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
        std::vector<char *> envp;
        for (const std::string &entry : env)
            envp.push_back(const_cast<char *>(entry.c_str()));
        envp.push_back(nullptr);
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

// ---- figures -----------------------------------------------------------------------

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

/// The pairs' ratios of one figure (application / bare window).
std::vector<double> ratios(const std::vector<Sample> &app, const std::vector<Sample> &bare, double Sample::*field)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < std::min(app.size(), bare.size()); ++i) {
        if (app[i].*field < 0 || bare[i].*field <= 0)
            return {};
        out.push_back(app[i].*field / (bare[i].*field));
    }
    return out;
}

void printRounds(const char *title, const Program &bare, const Program &app, const Program &firstPage,
                 const std::vector<Sample> Program::*set)
{
    const std::vector<Sample> &b = bare.*set;
    const std::vector<Sample> &a = app.*set;
    const std::vector<Sample> &f = firstPage.*set;
    std::printf("\n%s, %zu pairs: median (min-max)\n", title, a.size());
    std::printf("%-32s %24s %24s %24s %28s\n", "", "first frame [ms]", "CPU time [ms]", "peak memory [MiB]",
                "instructions [M]");
    for (const Program *p : {&bare, &app, &firstPage}) {
        const std::vector<Sample> &s = p->*set;
        if (s.empty())
            continue;
        std::vector<double> mega = column(s, &Sample::instructions);
        for (double &m : mega)
            m = m < 0 ? -1 : m / 1e6;
        std::printf("%-32s %24s %24s %24s %28s\n", p->label.c_str(), cell(column(s, &Sample::milliseconds)).c_str(),
                    cell(column(s, &Sample::cpuMilliseconds)).c_str(), cell(column(s, &Sample::peakMiB)).c_str(),
                    cell(mega, "%8.1f (%8.1f-%8.1f)").c_str());
    }
    const char *ratioFormat = "%6.2fx (%.2f-%.2f)";
    std::printf("%-32s %24s %24s %24s %28s\n", "application / bare, pair by pair",
                cell(ratios(a, b, &Sample::milliseconds), ratioFormat).c_str(),
                cell(ratios(a, b, &Sample::cpuMilliseconds), ratioFormat).c_str(),
                cell(ratios(a, b, &Sample::peakMiB), ratioFormat).c_str(),
                cell(ratios(a, b, &Sample::instructions), ratioFormat).c_str());
    if (!f.empty()) {
        std::printf("%-32s %24s %24s %24s %28s\n", "first page / bare (no goal)",
                    cell(ratios(f, b, &Sample::milliseconds), ratioFormat).c_str(),
                    cell(ratios(f, b, &Sample::cpuMilliseconds), ratioFormat).c_str(),
                    cell(ratios(f, b, &Sample::peakMiB), ratioFormat).c_str(),
                    cell(ratios(f, b, &Sample::instructions), ratioFormat).c_str());
    }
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

const char *verdict(const std::vector<double> &r, double goal)
{
    if (r.empty())
        return "not measured";
    return median(r) <= goal ? "met" : "NOT met";
}

struct Settings {
    int rounds = 15;
    int coldRounds = 3;
    ColdWay coldWay = ColdWay::freshCopies;
    bool useValgrind = true;
};

/// One case of the machine (the keychain's library present or hidden): the
/// programs' samples, their callgrind counts where there is no hardware
/// counter (bare, application, and the first page's window when measured),
/// and the machine's load before and after.
struct CaseRun {
    Program bare;
    Program app;
    Program firstPage;
    std::vector<double> counted;
    std::string loadBefore;
    std::string loadAfter;
};

/// Runs one case on a fresh profile, with `hidden` covered for every program
/// it runs (none when empty). `full` adds the first page's window and the
/// cold rounds. Nothing when a program failed.
std::optional<CaseRun> runCase(CaseRun run, const Settings &settings, const std::string &hidden, bool full)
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
    const std::vector<std::string> env = childEnvironment(profile);
    run.loadBefore = loadAverage();

    std::vector<Program *> programs{&run.bare, &run.app};
    if (full)
        programs.push_back(&run.firstPage);
    int failures = 0;
    const auto once = [&](Program &p, std::vector<Sample> Program::*set) {
        if (const auto sample = measure(p.path, env, profile / "stderr.log", hidden))
            (p.*set).push_back(*sample);
        else
            ++failures;
    };
    // The unmeasured first round fills the profile and the file cache.
    for (Program *p : programs) {
        if (!measure(p->path, env, profile / "stderr.log", hidden))
            ++failures;
    }
    // Pairs in alternating order, so that neither always runs on what the
    // other left behind.
    for (int round = 0; round < settings.rounds && failures == 0; ++round) {
        if (round % 2 == 0) {
            once(run.bare, &Program::warm);
            once(run.app, &Program::warm);
        } else {
            once(run.app, &Program::warm);
            once(run.bare, &Program::warm);
        }
        if (full)
            once(run.firstPage, &Program::warm);
    }
    for (int round = 0; full && round < settings.coldRounds && failures == 0; ++round) {
        for (Program *p : round % 2 == 0 ? std::array{&run.bare, &run.app} : std::array{&run.app, &run.bare}) {
            const auto cold = makeCold(settings.coldWay, p->path, env, profile / "cold");
            if (!cold) {
                ++failures;
                break;
            }
            if (const auto sample = measure(cold->first, cold->second, profile / "stderr.log", hidden))
                p->cold.push_back(*sample);
            else
                ++failures;
        }
    }
    // Without a hardware counter, the instructions of one run each under
    // callgrind (slow: half a minute or so).
    const bool hardwareCounter = !run.app.warm.empty() && run.app.warm.front().instructions >= 0;
    if (failures == 0 && !hardwareCounter && settings.useValgrind) {
        for (Program *p : programs) {
            const double count = callgrindInstructions(p->path, env, profile, hidden);
            if (count <= 0) {
                run.counted.clear();
                break;
            }
            run.counted.push_back(count);
        }
    }
    run.loadAfter = loadAverage();
    if (failures > 0 || run.app.warm.empty()) {
        std::fprintf(stderr, "start-up benchmark failed; the profile is kept in %s\n", profile.c_str());
        return std::nullopt;
    }
    std::filesystem::remove_all(profile);
    return run;
}

/// Prints one case's figures and where they stand against the goals; false
/// when the windows' sizes differ.
bool report(const std::string &title, const CaseRun &r, ColdWay coldWay)
{
    // Like with like: every window draws the same area.
    const std::vector<std::string> bareSizes = windowSizes(r.bare);
    const std::vector<std::string> appSizes = windowSizes(r.app);
    const bool firstPageMeasured = !r.firstPage.warm.empty();
    if (bareSizes.size() != 1 || bareSizes != appSizes || (firstPageMeasured && windowSizes(r.firstPage) != bareSizes)) {
        const auto join = [](const std::vector<std::string> &v) {
            std::string out;
            for (const std::string &e : v)
                out += (out.empty() ? "" : ", ") + e;
            return out;
        };
        std::fprintf(stderr,
                     "the windows' sizes differ (bare %s, application %s, first page %s): no like-for-like "
                     "comparison\n",
                     join(bareSizes).c_str(), join(appSizes).c_str(), join(windowSizes(r.firstPage)).c_str());
        return false;
    }
    std::printf("\n== %s ==\n", title.c_str());
    std::printf("Start-up to the first frame, offscreen, every window %s; teardown counted for no program\n",
                appSizes.front().c_str());
    std::printf("Load average (1, 5, 15 min) before: %s; after: %s\n", r.loadBefore.c_str(), r.loadAfter.c_str());
    printRounds("Warm file cache", r.bare, r.app, r.firstPage, &Program::warm);
    if (!r.app.cold.empty()) {
        printRounds(coldWay == ColdWay::dropCaches
                        ? "Cold file cache (the whole page cache dropped before each run, --drop-caches)"
                        : "Cold file cache (fresh copies of the programs and of their own libraries, out of the page "
                          "cache, before each run; Qt and the system's files as the machine keeps them)",
                    r.bare, r.app, r.firstPage, &Program::cold);
    }

    const std::vector<double> wall = ratios(r.app.warm, r.bare.warm, &Sample::milliseconds);
    const std::vector<double> memory = ratios(r.app.warm, r.bare.warm, &Sample::peakMiB);
    const std::vector<double> instructions = ratios(r.app.warm, r.bare.warm, &Sample::instructions);
    const std::vector<double> cpu = ratios(r.app.warm, r.bare.warm, &Sample::cpuMilliseconds);
    if (!r.counted.empty()) {
        const double ratio = r.counted[1] / r.counted[0];
        std::printf("\nInstructions to the first frame under valgrind's callgrind (no hardware counter here; exact, "
                    "one run each): bare %.1f M, application %.1f M\n",
                    r.counted[0] / 1e6, r.counted[1] / 1e6);
        if (r.counted.size() > 2) {
            std::printf("For scale, a Qt Quick window with the first page's content: %.1f M (%.2fx the bare window; "
                        "the application is %.2fx of it)\n",
                        r.counted[2] / 1e6, r.counted[2] / r.counted[0], r.counted[1] / r.counted[2]);
        }
        std::printf("\nGoals (warm, median of the pairs' ratios; instructions from callgrind):\n");
        std::printf("  instructions  <= %.2fx: %s (%.2fx)\n", kGoalInstructions,
                    ratio <= kGoalInstructions ? "met" : "NOT met", ratio);
    } else {
        std::printf("\nGoals (warm, median of the pairs' ratios):\n");
        std::printf("  instructions  <= %.2fx: %s%s\n", kGoalInstructions, verdict(instructions, kGoalInstructions),
                    instructions.empty() ? " (no hardware counter on this machine and no valgrind; CPU time below "
                                           "stands in)"
                                         : "");
    }
    if (instructions.empty() && r.counted.empty())
        std::printf("  CPU time      <= %.2fx: %s (%.2fx)\n", kGoalInstructions, verdict(cpu, kGoalInstructions),
                    median(cpu));
    std::printf("  wall time     <= %.2fx: %s (%.2fx)\n", kGoalWall, verdict(wall, kGoalWall), median(wall));
    std::printf("  peak memory   <= %.2fx: %s (%.2fx)\n", kGoalMemory, verdict(memory, kGoalMemory), median(memory));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    bool presentOnly = false;
    CaseRun programs{{"bare Qt Quick Controls (Basic)", ORVAPP_BENCH_BARE_WINDOW, {}, {}},
                     {"OrvApp (signed out)", ORVAPP_BENCH_APP, {}, {}},
                     {"Qt Quick window with the first page", ORVAPP_BENCH_FIRST_PAGE_WINDOW, {}, {}},
                     {}, {}, {}};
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
        else if (arg == "--present-only")
            presentOnly = true;
        else if (arg == "--app" && i + 1 < argc)
            programs.app.path = argv[++i];
        else if (arg == "--bare" && i + 1 < argc)
            programs.bare.path = argv[++i];
        else if (arg == "--first-page" && i + 1 < argc)
            programs.firstPage.path = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N (15)] [--cold N (3)] [--drop-caches] [--no-valgrind] "
                                 "[--present-only] [--app PATH] [--bare PATH] [--first-page PATH]\n", argv[0]);
            return 2;
        }
    }
    if (settings.rounds < 15)
        std::fprintf(stderr, "note: %d rounds; the figures below are not worth comparing with fewer than 15\n",
                     settings.rounds);

    const std::string libsecret = libsecretFile();
    const auto present = runCase(programs, settings, {}, true);
    if (!present)
        return 1;
    const std::string presentTitle = libsecret.empty()
        ? "The keychain's library (libsecret) is not installed here: the goals apply with it (scripts/setup installs it)"
        : "With the keychain's library (" + libsecret + "), as on most desktops";
    if (!report(presentTitle, *present, settings.coldWay))
        return 1;

    if (presentOnly || libsecret.empty())
        return 0;
    if (!canHide(libsecret)) {
        std::printf("\nWithout libsecret: not measured (hiding it takes a mount namespace of its own: root only)\n");
        return 0;
    }
    const auto hidden = runCase(programs, settings, libsecret, false);
    if (!hidden)
        return 1;
    if (!report("Without the keychain's library (" + libsecret + " hidden in each program's own mount namespace)",
                *hidden, settings.coldWay))
        return 1;
    return 0;
}
