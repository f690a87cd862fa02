// Passes of the main loop on the bundled skin, with the top menu shown: one that draws nothing (as
// while the pass rate is below 30), a clean one (nothing changed but the rate text), one of a
// slide, and the whole frame composed alone.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "bench_support.h"
#include "hw/video.h"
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

// Start-up up to the main loop, then passes until nothing moves or scrolls any more, with the
// screen shown in a window of the scale.
bool start_frontend(int scale = 1) {
    Quiet quiet(true);
    model = Model{};
    platform = Platform{};
    use_bench_device();
    if (!open_screen(scale)) return false;
    if (!settle_frontend(installation)) return false;
    // The start-up cross-fade is over, and the next image is 15 s away; two passes show the frame
    // that then stands on the screen.
    model.shell.fading = false;
    model.shell.last_image_change = SDL_GetTicks();
    for (int i = 0; i < 2; ++i) {
        model.shell.rate = 60.0f;
        run_pass();
    }
    return true;
}

// One pass as the benchmarks below measure it; callgrind counts its instructions alone
// (bench/pass_instructions.sh).
[[gnu::noinline]] void measured_pass() {
    run_pass();
    benchmark::DoNotOptimize(platform.screen->pixels);
}

// An idle pass in a desktop window 1, 2 and 3 times as large: the rate text's rectangle is
// enlarged into it, and each changed frame the whole screen.
void BM_PassWithFrameScaled(benchmark::State& state) {
    if (!start_frontend(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    for (auto _ : state) {
        model.shell.rate = 60.0f;
        run_pass();
        benchmark::DoNotOptimize(SDL_GetVideoSurface()->pixels);
    }
    open_screen(1);
}
BENCHMARK(BM_PassWithFrameScaled)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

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

// Idle on the top menu: nothing the frame is drawn from changes, so the pass shows only its new
// rate text.
void BM_CleanPass(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    const unsigned composed = model.frame.composed;
    for (auto _ : state) {
        model.shell.rate = 60.0f;
        measured_pass();
    }
    if (model.frame.composed != composed) state.SkipWithError("an idle pass composed the frame");
}
BENCHMARK(BM_CleanPass)->Unit(benchmark::kMicrosecond);

// A slide: the group layer goes back and forth across the screen, so every pass composes the
// frame anew.
void BM_ChangedPass(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    Layer& group = model.skin.layers[kGroupLayer];
    group.target = group.endposition;
    const unsigned composed = model.frame.composed;
    for (auto _ : state) {
        if (group.position.x == group.target.x && group.position.y == group.target.y)
            group.target = group.target.x == group.endposition.x ? group.startposition : group.endposition;
        model.shell.moving = true;
        model.shell.rate = 60.0f;
        measured_pass();
    }
    if (model.frame.composed - composed != state.iterations()) state.SkipWithError("a slide pass was clean");
}
BENCHMARK(BM_ChangedPass)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(platform.screen->pixels);
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_on_installation(argc, argv, installation); }
