// Start-up benchmark: from process start to the first frame shown, the
// application (signed out, offscreen) against a bare Qt Quick Controls window
// of the same Qt and the same style (Basic), run as pairs.
//
// Both programs run with ORVAPP_FIRST_FRAME_PROBE set: they print a line when
// their first frame is shown and end there at once (_Exit), so neither's
// teardown is counted. The wall time runs from the start to that line; the
// CPU time, the peak memory (maximum resident set) and, where the machine has
// a hardware counter, the instructions (user space, every thread) are the
// child's own up to its end.
//
// Each round runs both programs back to back, in alternating order, and
// takes the ratio of the pair; the figure is the median of the rounds' ratios
// with the least and the most beside it, so that a change of the machine's
// load between rounds does not move it. Warm rounds follow an unmeasured
// first round that fills the profile and the file cache. Cold rounds drop the
// page cache before each run where that is permitted; where it is not, they
// evict the programs' files from it instead (posix_fadvise DONTNEED on the
// binaries, the libraries they load, Qt's plugins and QML modules and the
// fonts; pages other processes hold mapped stay), and the report says which.
//
// Both share one fresh profile (home, configuration, data, cache and runtime
// folders in a temporary folder), so the application starts signed out
// without a first-start database set-up.
//
// Usage: startup_bench [--rounds N] [--cold N] [--app PATH] [--bare PATH]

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
#include <set>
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
constexpr double kGoalInstructions = 1.15;
constexpr double kGoalWall = 1.2;
constexpr double kGoalMemory = 1.2;
constexpr int kTimeoutMs = 60000;

struct Sample {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMiB = 0;
    double instructions = -1; // negative: not counted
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
        if (text.find("first-frame\n") != std::string::npos)
            firstFrame = elapsedMs(start);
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
                  instructions};
}

// ---- the cold cache -------------------------------------------------------------

/// What the programs read from disk at start, for the eviction where the
/// page cache cannot be dropped as a whole.
std::vector<std::string> startupFiles(const std::vector<std::string> &programs)
{
    std::set<std::string> files(programs.begin(), programs.end());
    for (const std::string &program : programs) {
        const std::string command = "ldd '" + program + "' 2>/dev/null";
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char line[1024];
            while (std::fgets(line, sizeof line, pipe)) {
                const char *arrow = std::strstr(line, "=> /");
                const char *path = arrow ? arrow + 3 : std::strchr(line, '/');
                if (!path)
                    continue;
                std::string p(path);
                p = p.substr(0, p.find_first_of(" \t\n("));
                if (!p.empty())
                    files.insert(p);
            }
            pclose(pipe);
        }
    }
    namespace fs = std::filesystem;
    const auto addTree = [&files](const fs::path &root) {
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            return;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            if (it->is_regular_file(ec))
                files.insert(it->path().string());
        }
    };
    // Qt's plugins and QML modules, and the fonts (the first frame draws text).
    for (const std::string &file : std::vector<std::string>(files.begin(), files.end())) {
        if (file.find("libQt6Core.so") != std::string::npos) {
            const fs::path qtLibDir = fs::path(file).parent_path();
            addTree(qtLibDir / "qt6" / "plugins");
            addTree(qtLibDir / "qt6" / "qml");
        }
    }
    addTree("/usr/share/fonts");
    addTree("/etc/fonts");
    return {files.begin(), files.end()};
}

enum class ColdWay { dropCaches, evictFiles };

/// Empties the file cache as far as permitted; says how.
ColdWay makeCold(const std::vector<std::string> &files)
{
    sync();
    if (FILE *drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
        const bool written = std::fputs("3\n", drop) >= 0;
        if (std::fclose(drop) == 0 && written)
            return ColdWay::dropCaches;
    }
    for (const std::string &file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
    return ColdWay::evictFiles;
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

void printRounds(const char *title, const Program &bare, const Program &app, const std::vector<Sample> Program::*set)
{
    const std::vector<Sample> &b = bare.*set;
    const std::vector<Sample> &a = app.*set;
    std::printf("\n%s, %zu pairs: median (min-max)\n", title, a.size());
    std::printf("%-32s %24s %24s %24s %28s\n", "", "first frame [ms]", "CPU time [ms]", "peak memory [MiB]",
                "instructions [M]");
    for (const Program *p : {&bare, &app}) {
        const std::vector<Sample> &s = p->*set;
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
    Program bare{"bare Qt Quick Controls (Basic)", ORVAPP_BENCH_BARE_WINDOW, {}, {}};
    Program app{"OrvApp (signed out)", ORVAPP_BENCH_APP, {}, {}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cold" && i + 1 < argc)
            coldRounds = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--app" && i + 1 < argc)
            app.path = argv[++i];
        else if (arg == "--bare" && i + 1 < argc)
            bare.path = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N (15)] [--cold N (3)] [--app PATH] [--bare PATH]\n", argv[0]);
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
    for (Program *p : {&bare, &app}) {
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
    }
    std::optional<ColdWay> coldWay;
    if (coldRounds > 0 && failures == 0) {
        const std::vector<std::string> files = startupFiles({bare.path, app.path});
        for (int round = 0; round < coldRounds && failures == 0; ++round) {
            for (Program *p : round % 2 == 0 ? std::array{&bare, &app} : std::array{&app, &bare}) {
                coldWay = makeCold(files);
                run(*p, &Program::cold);
            }
        }
    }
    if (failures == 0)
        std::filesystem::remove_all(profile);
    if (failures > 0 || app.warm.empty()) {
        std::fprintf(stderr, "start-up benchmark failed; the profile is kept in %s\n", profile.c_str());
        return 1;
    }

    std::printf("Start-up to the first frame, offscreen; teardown counted for neither program\n");
    printRounds("Warm file cache", bare, app, &Program::warm);
    if (!app.cold.empty()) {
        printRounds(*coldWay == ColdWay::dropCaches
                        ? "Cold file cache (page cache dropped before each run)"
                        : "Cold file cache (page cache not droppable here: the programs' files evicted before each "
                          "run; pages other processes keep mapped stay)",
                    bare, app, &Program::cold);
    }

    const std::vector<double> wall = ratios(app.warm, bare.warm, &Sample::milliseconds);
    const std::vector<double> memory = ratios(app.warm, bare.warm, &Sample::peakMiB);
    const std::vector<double> instructions = ratios(app.warm, bare.warm, &Sample::instructions);
    const std::vector<double> cpu = ratios(app.warm, bare.warm, &Sample::cpuMilliseconds);
    std::printf("\nGoals (warm, median of the pairs' ratios):\n");
    std::printf("  instructions  <= %.2fx: %s%s\n", kGoalInstructions, verdict(instructions, kGoalInstructions),
                instructions.empty() ? " (no hardware counter on this machine; CPU time below stands in)" : "");
    if (instructions.empty())
        std::printf("  CPU time      <= %.2fx: %s (%.2fx)\n", kGoalInstructions, verdict(cpu, kGoalInstructions),
                    median(cpu));
    std::printf("  wall time     <= %.2fx: %s (%.2fx)\n", kGoalWall, verdict(wall, kGoalWall), median(wall));
    std::printf("  peak memory   <= %.2fx: %s (%.2fx)\n", kGoalMemory, verdict(memory, kGoalMemory), median(memory));
    return 0;
}
