#pragma once
// Shared ground of the benchmarks: the bundled installation laid out once, and the progress lines
// of the measured code sent to /dev/null (writing them is part of the cost, a terminal scrolling
// them is not).
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "model.h"
#include "shell/main_loop.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The desktop's device on the real clock, but with presents that do not wait for the refresh: a
// benchmark measures the front-end's own work. The register window is the recording's plain
// memory, so that no benchmark can map the registers of the machine it runs on.
inline void use_bench_device() {
    PlatformDriver device = kDesktopPlatform;
    device.paces_presents = false;
    device.open_register_window = kRecordingPlatform.open_register_window;
    device.close_register_window = kRecordingPlatform.close_register_window;
    use_platform(device);
}

// Start-up's loading on the installation in base_dir, on a screen already open and with flips not
// paced, then passes until nothing moves or scrolls any more; false when the skin does not load
// or lacks what the front-end needs.
inline bool settle_frontend(const std::string& base_dir) {
    use_bench_device();
    model.paths.base_dir = base_dir;
    model.paths.template_path = base_dir + "/tp.png";
    load_configuration(model.config, model.paths);
    if (!load_skin(model.paths, model.skin, model.pictures)) return false;
    load_keyboard(model.paths, model.keyboard, model.pictures);
    if (!check_skin_structure(model.skin).empty()) return false;
    build_startup_menus();
    model.shell.last_tick = SDL_GetTicks();
    for (int i = 0; i < 2000 && (i < 2 || model.shell.moving || model.shell.scrolling); ++i) run_pass();
    return true;
}

// What one piece of work did in a child process of its own: its time, whether it succeeded, and
// the child's peak resident memory (which includes what it shares with the parent at the fork).
struct ChildRun {
    double ms = 0;
    long long peak_kb = 0;
    bool ok = false;
};

// Runs work() (which returns whether it succeeded) in a forked child, its output streams sent to
// /dev/null.
template <typename Work>
ChildRun run_in_child(Work work) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        std::freopen("/dev/null", "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        ChildRun run;
        const auto start = std::chrono::steady_clock::now();
        run.ok = work();
        run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (write(pipe_ends[1], &run, sizeof run) != sizeof run) _exit(1);
        _exit(0);
    }
    close(pipe_ends[1]);
    ChildRun run;
    const bool got = read(pipe_ends[0], &run, sizeof run) == sizeof run;
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!got) return {};
    run.peak_kb = usage.ru_maxrss;
    return run;
}

// Times run() (a ChildRun from a child of its own) in every iteration, and reports the last run's
// time as "<what>_ms", its peak memory beyond ground's as "peak_growth_MiB" and whether it
// succeeded as done.
template <typename Run>
void report_child_runs(benchmark::State& state, const ChildRun& ground, Run run_once, const std::string& what,
                       const char* done) {
    ChildRun run;
    for (auto _ : state) {
        run = run_once();
        state.SetIterationTime(run.ms / 1000);
    }
    state.counters[what + "_ms"] = run.ms;
    state.counters["peak_growth_MiB"] = static_cast<double>(run.peak_kb - ground.peak_kb) / 1024;
    state.counters[done] = run.ok ? 1 : 0;
}

// Lays out the bundled installation with scripts/layout.sh in a new temporary folder; returns its
// base directory, or the empty text when that failed. Any program stands in for the binary: only
// the installation's files are read by the benchmarks.
inline std::string lay_out_installation() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmate-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    const std::string installation = pattern + "/base";
    const std::string script = std::string(QUILLMATE_SOURCE_DIR) + "/scripts/layout.sh";
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execl(script.c_str(), script.c_str(), "/bin/true", installation.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return {};
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? installation : std::string();
}

// While it lives, the log (and, when asked, the standard output stream) goes to /dev/null.
class Quiet {
public:
    explicit Quiet(bool stdout_too = false) {
        std::fflush(stdout);
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY);
        saved_err_ = dup(STDERR_FILENO);
        dup2(null, STDERR_FILENO);
        if (stdout_too) {
            saved_out_ = dup(STDOUT_FILENO);
            dup2(null, STDOUT_FILENO);
        }
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved_err_, STDERR_FILENO);
        close(saved_err_);
        if (saved_out_ >= 0) {
            dup2(saved_out_, STDOUT_FILENO);
            close(saved_out_);
        }
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int saved_err_ = -1;
    int saved_out_ = -1;
};

// The main function of the benchmarks that run on the bundled installation: SDL on its dummy
// drivers with the 320x240x16 screen, the installation laid out and made the working directory,
// the benchmarks, and everything removed again.
inline int run_benchmarks_on_installation(int argc, char** argv, std::string& installation,
                                          void (*register_more)() = nullptr) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || TTF_Init() == -1) {
        std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    if (!platform.screen) {
        std::fprintf(stderr, "no video mode: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    if ((installation = lay_out_installation()).empty() || chdir(installation.c_str()) != 0) {
        std::fprintf(stderr, "scripts/layout.sh could not lay out the installation in %s\n", installation.c_str());
        status = 1;
    } else {
        if (register_more) register_more();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    model = Model{};  // fonts and surfaces go before SDL does
    if (!installation.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(installation).parent_path(), ignored);
    }
    TTF_Quit();
    SDL_Quit();
    return status;
}
