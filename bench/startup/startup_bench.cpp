// Start-up benchmark: the time from process start to the first frame shown
// and the peak memory of the application (signed out, offscreen), side by
// side with a bare Qt Quick Controls window of the same Qt, a few rounds each.
//
// Both programs run with ORVAPP_FIRST_FRAME_PROBE set: they print a line
// when their first frame is shown and end there. The time runs from the spawn
// to that line; the peak memory is the child's maximum resident set size.
// Both share one fresh profile (home, configuration, data, cache and runtime
// folders in a temporary folder), made by an unmeasured first round, so the
// application starts signed out without a first-start database set-up.
//
// Usage: startup_bench [--rounds N] [--app PATH] [--bare PATH]

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The most the application may take, as a multiple of the bare window.
constexpr double kTargetRatio = 1.3;
constexpr int kTimeoutMs = 60000;

struct Sample {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMiB = 0;
};

struct Program {
    std::string label;
    std::string path;
    std::vector<Sample> samples;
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
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const auto &o) { return o.first == name; });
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

/// One start of `path` up to its first frame; nothing when it failed.
std::optional<Sample> measure(const std::string &path, const std::vector<std::string> &env,
                              const std::filesystem::path &errorLog)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char *> argv{const_cast<char *>(path.c_str()), nullptr};
    std::vector<char *> envp;
    for (const std::string &entry : env)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
        return std::nullopt;
    }

    std::string output;
    double firstFrame = -1;
    while (firstFrame < 0) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int remaining = kTimeoutMs - int(elapsedMs(start));
        if (remaining <= 0 || poll(&fd, 1, remaining) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, size_t(n));
        if (output.find("first-frame\n") != std::string::npos)
            firstFrame = elapsedMs(start);
    }
    close(pipeFds[0]);
    if (firstFrame < 0)
        kill(child, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (firstFrame < 0) {
        std::fprintf(stderr, "%s showed no frame (see %s)\n", path.c_str(), errorLog.c_str());
        return std::nullopt;
    }
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    // ru_maxrss is in KiB on Linux.
    return Sample{firstFrame, ms(usage.ru_utime) + ms(usage.ru_stime), double(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> column(const Program &p, double Sample::*field)
{
    std::vector<double> out;
    for (const Sample &s : p.samples)
        out.push_back(s.*field);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 5;
    Program bare{"bare Qt Quick Controls window", ORVAPP_BENCH_BARE_WINDOW, {}};
    Program app{"OrvApp (signed out)", ORVAPP_BENCH_APP, {}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--app" && i + 1 < argc)
            app.path = argv[++i];
        else if (arg == "--bare" && i + 1 < argc)
            bare.path = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--app PATH] [--bare PATH]\n", argv[0]);
            return 2;
        }
    }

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
    // The unmeasured first round fills the profile and the file cache.
    for (Program *p : {&bare, &app}) {
        if (!measure(p->path, env, profile / "stderr.log"))
            ++failures;
    }
    // Rounds alternate, so a change of the machine's load falls on both.
    for (int round = 0; round < rounds && failures == 0; ++round) {
        for (Program *p : {&bare, &app}) {
            if (const auto sample = measure(p->path, env, profile / "stderr.log"))
                p->samples.push_back(*sample);
            else
                ++failures;
        }
    }
    if (failures == 0)
        std::filesystem::remove_all(profile);
    if (failures > 0 || app.samples.empty()) {
        std::fprintf(stderr, "start-up benchmark failed; the profile is kept in %s\n", profile.c_str());
        return 1;
    }

    std::printf("Start-up to the first frame, offscreen, %d rounds (median, min-max)\n", rounds);
    std::printf("%-30s %24s %24s %24s\n", "", "first frame [ms]", "CPU time [ms]", "peak memory [MiB]");
    const auto cell = [](const std::vector<double> &v) {
        char text[64];
        std::snprintf(text, sizeof text, "%7.1f (%6.1f-%6.1f)", median(v), *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    for (const Program *p : {&bare, &app}) {
        std::printf("%-30s %24s %24s %24s\n", p->label.c_str(), cell(column(*p, &Sample::milliseconds)).c_str(),
                    cell(column(*p, &Sample::cpuMilliseconds)).c_str(), cell(column(*p, &Sample::peakMiB)).c_str());
    }
    const auto ratio = [&](double Sample::*field) { return median(column(app, field)) / median(column(bare, field)); };
    std::printf("%-30s %23.2fx %23.2fx %23.2fx\n", "application / bare window", ratio(&Sample::milliseconds),
                ratio(&Sample::cpuMilliseconds), ratio(&Sample::peakMiB));
    std::printf("target: the application takes at most %.2fx the bare window's time and memory\n", kTargetRatio);
    return 0;
}
