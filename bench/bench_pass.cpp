// One pass of the main loop on the bundled skin, with the top menu shown: with a frame drawn (as
// while the pass rate is 30 or more) and without (as below it).
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "bench_support.h"
#include "model.h"
#include "shell/frame.h"
#include "shell/main_loop.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The installation, laid out once.
std::string installation;

// Start-up up to the main loop, then passes until nothing moves or scrolls any more.
bool start_frontend() {
    SDL_Surface* screen = model.platform.screen;
    Quiet quiet(true);
    model = Model{};
    model.platform.screen = screen;
    model.platform.pace_flips = false;
    model.paths.base_dir = installation;
    model.paths.template_path = installation + "/tp.png";
    load_configuration();
    if (!load_skin()) return false;
    load_keyboard();
    if (!check_skin_structure().empty()) return false;
    build_startup_menus();
    model.shell.last_tick = SDL_GetTicks();
    for (int i = 0; i < 2000 && (i < 2 || model.shell.moving || model.shell.scrolling); ++i) run_pass();
    return true;
}

void BM_PassWithFrame(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    for (auto _ : state) {
        model.shell.rate = 60.0f;  // at or above 30: the pass draws and flips
        run_pass();
        benchmark::DoNotOptimize(model.platform.screen->pixels);
    }
}
BENCHMARK(BM_PassWithFrame)->Unit(benchmark::kMicrosecond);

void BM_PassWithoutFrame(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    for (auto _ : state) {
        model.shell.rate = 10.0f;  // below 30: timers, movement and scrolling only
        run_pass();
    }
}
BENCHMARK(BM_PassWithoutFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(model.platform.screen->pixels);
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_on_installation(argc, argv, installation); }
