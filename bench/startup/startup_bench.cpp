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
// Usage: startup_bench [--rounds N] [--cold N] [--drop-caches] [--no-valgrind] [--app PATH] [--bare PATH]
//                      [--first-page PATH]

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
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The most the application may take, as a multiple of the bare window.
constexpr double kGoalInstructions = 1.0;
constexpr double kGoalWall = 1.0;
constexpr double kGoalMemory = 1.1;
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
                              const std::filesystem::path &errorLog)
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
                             const std::filesystem::path &scratch)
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

} // namespace

int main(int argc, char **argv)
{
    int rounds = 15;
    int coldRounds = 3;
    ColdWay coldWay = ColdWay::freshCopies;
    bool useValgrind = true;
    Program bare{"bare Qt Quick Controls (Basic)", ORVAPP_BENCH_BARE_WINDOW, {}, {}};
    Program app{"OrvApp (signed out)", ORVAPP_BENCH_APP, {}, {}};
    Program firstPage{"Qt Quick window with the first page", ORVAPP_BENCH_FIRST_PAGE_WINDOW, {}, {}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cold" && i + 1 < argc)
            coldRounds = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--no-valgrind")
            useValgrind = false;
        else if (arg == "--drop-caches")
            coldWay = ColdWay::dropCaches;
        else if (arg == "--app" && i + 1 < argc)
            app.path = argv[++i];
        else if (arg == "--bare" && i + 1 < argc)
            bare.path = argv[++i];
        else if (arg == "--first-page" && i + 1 < argc)
            firstPage.path = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N (15)] [--cold N (3)] [--drop-caches] [--no-valgrind] [--app PATH] [--bare PATH] [--first-page PATH]\n", argv[0]);
            return 2;
        }
    }
    if (rounds < 15)
        std::fprintf(stderr, "note: %d rounds; the figures below are not worth comparing with fewer than 15\n", rounds);

    char profileTemplate[] = "/tmp/orvapp-startup-XXXXXX";
    if (!mkdtemp(profileTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path profile(profileTemplate);
    for (const char *sub : {"config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directory(profile / sub);
    std::filesystem::permissions(profile / "runtime", std::filesystem::perms::owner_all);
    const std::vector<std::string> env = childEnvironment(profile);

    int failures = 0;
    const auto run = [&](Program &p, std::vector<Sample> Program::*set) {
        if (const auto sample = measure(p.path, env, profile / "stderr.log"))
            (p.*set).push_back(*sample);
        else
            ++failures;
    };
    // The unmeasured first round fills the profile and the file cache.
    for (Program *p : {&bare, &app, &firstPage}) {
        if (!measure(p->path, env, profile / "stderr.log"))
            ++failures;
    }
    // Pairs in alternating order, so that neither always runs on what the
    // other left behind.
    for (int round = 0; round < rounds && failures == 0; ++round) {
        if (round % 2 == 0) {
            run(bare, &Program::warm);
            run(app, &Program::warm);
        } else {
            run(app, &Program::warm);
            run(bare, &Program::warm);
        }
        run(firstPage, &Program::warm);
    }
    if (coldRounds > 0 && failures == 0) {
        for (int round = 0; round < coldRounds && failures == 0; ++round) {
            for (Program *p : round % 2 == 0 ? std::array{&bare, &app} : std::array{&app, &bare}) {
                const auto cold = makeCold(coldWay, p->path, env, profile / "cold");
                if (!cold) {
                    ++failures;
                    break;
                }
                if (const auto sample = measure(cold->first, cold->second, profile / "stderr.log"))
                    p->cold.push_back(*sample);
                else
                    ++failures;
            }
        }
    }
    // Without a hardware counter, the instructions of one run each under
    // callgrind (slow: half a minute or so).
    std::vector<double> counted;
    const bool hardwareCounter = !app.warm.empty() && app.warm.front().instructions >= 0;
    if (failures == 0 && !hardwareCounter && useValgrind) {
        const double bareCount = callgrindInstructions(bare.path, env, profile);
        const double appCount = callgrindInstructions(app.path, env, profile);
        const double firstPageCount = callgrindInstructions(firstPage.path, env, profile);
        if (bareCount > 0 && appCount > 0 && firstPageCount > 0)
            counted = {bareCount, appCount, firstPageCount};
    }
    if (failures == 0)
        std::filesystem::remove_all(profile);
    if (failures > 0 || app.warm.empty()) {
        std::fprintf(stderr, "start-up benchmark failed; the profile is kept in %s\n", profile.c_str());
        return 1;
    }

    // Like with like: both windows draw the same area.
    const std::vector<std::string> bareSizes = windowSizes(bare);
    const std::vector<std::string> appSizes = windowSizes(app);
    if (bareSizes.size() != 1 || bareSizes != appSizes || windowSizes(firstPage) != bareSizes) {
        const auto join = [](const std::vector<std::string> &v) {
            std::string out;
            for (const std::string &e : v)
                out += (out.empty() ? "" : ", ") + e;
            return out;
        };
        std::fprintf(stderr,
                     "the windows' sizes differ (bare %s, application %s, first page %s): no like-for-like "
                     "comparison\n",
                     join(bareSizes).c_str(), join(appSizes).c_str(), join(windowSizes(firstPage)).c_str());
        return 1;
    }
    std::printf("Start-up to the first frame, offscreen, every window %s; teardown counted for no program\n",
                appSizes.front().c_str());
    printRounds("Warm file cache", bare, app, firstPage, &Program::warm);
    if (!app.cold.empty()) {
        printRounds(coldWay == ColdWay::dropCaches
                        ? "Cold file cache (the whole page cache dropped before each run, --drop-caches)"
                        : "Cold file cache (fresh copies of the programs and of their own libraries, out of the page "
                          "cache, before each run; Qt and the system's files as the machine keeps them)",
                    bare, app, firstPage, &Program::cold);
    }

    const std::vector<double> wall = ratios(app.warm, bare.warm, &Sample::milliseconds);
    const std::vector<double> memory = ratios(app.warm, bare.warm, &Sample::peakMiB);
    const std::vector<double> instructions = ratios(app.warm, bare.warm, &Sample::instructions);
    const std::vector<double> cpu = ratios(app.warm, bare.warm, &Sample::cpuMilliseconds);
    if (!counted.empty()) {
        const double ratio = counted[1] / counted[0];
        std::printf("\nInstructions to the first frame under valgrind's callgrind (no hardware counter here; exact, "
                    "one run each): bare %.1f M, application %.1f M\n",
                    counted[0] / 1e6, counted[1] / 1e6);
        std::printf("For scale, a Qt Quick window with the first page's content: %.1f M (%.2fx the bare window; the "
                    "application is %.2fx of it)\n",
                    counted[2] / 1e6, counted[2] / counted[0], counted[1] / counted[2]);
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
    if (instructions.empty() && counted.empty())
        std::printf("  CPU time      <= %.2fx: %s (%.2fx)\n", kGoalInstructions, verdict(cpu, kGoalInstructions),
                    median(cpu));
    std::printf("  wall time     <= %.2fx: %s (%.2fx)\n", kGoalWall, verdict(wall, kGoalWall), median(wall));
    std::printf("  peak memory   <= %.2fx: %s (%.2fx)\n", kGoalMemory, verdict(memory, kGoalMemory), median(memory));
    return 0;
}
