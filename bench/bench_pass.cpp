// Passes of the main loop on the bundled skin, with the top menu shown: one that draws nothing (as
// while the pass rate is below 30), a clean one (nothing changed but the rate text), one of a
// slide, and the whole frame composed alone; in the bookmark layer, the passes of a scroll by a
// row and of a page step, also with extra layers and floaters on the screen; and a plain copy of
// the whole screen for scale.
#include "pressed_key.h"
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "bench_support.h"
#include "hw/video.h"
#include "model.h"
#include "render/menu_render.h"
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
    // Scanning a folder leaves the program in it; it starts in its base directory.
    if (chdir(installation.c_str()) != 0) return false;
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

// The copy BM_FrameCopy measures in place of a pass, counted by callgrind as a pass is.
[[gnu::noinline]] void measured_pass(SDL_Surface* from) {
    SDL_BlitSurface(from, nullptr, platform.screen, nullptr);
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
        // A pass that presents nothing still waits for the refresh, so the passes take the real
        // clock past the slideshow's next change: it is held off.
        model.shell.last_image_change = SDL_GetTicks();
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
    const Layer& group = model.skin.layers[kGroupLayer];
    LayerPlace& place = *layer_place(kGroupLayer);
    place.target = group.endposition;
    auto slide_pass = [&](void (*pass)()) {
        if (place.position.x == place.target.x && place.position.y == place.target.y)
            place.target = place.target.x == group.endposition.x ? group.startposition : group.endposition;
        model.shell.moving = true;
        model.shell.rate = 60.0f;
        pass();
    };
    // Back and forth once first: the pictures the first frames decode are not the slide's.
    for (int i = 0; i < 60; ++i) slide_pass([] { run_pass(); });
    const unsigned composed = model.frame.composed + model.frame.composed_in_part;
    for (auto _ : state) slide_pass(measured_pass);
    if (model.frame.composed + model.frame.composed_in_part - composed != state.iterations())
        state.SkipWithError("a slide pass was clean");
}
BENCHMARK(BM_ChangedPass)->Unit(benchmark::kMicrosecond);

// A step of the background's cross-fade on the idle top menu: each pass takes the incoming image
// one alpha step further, as a pass after each fade tick does (a step within the level of alpha
// the frame on the screen shows is a clean pass); past the end the fade starts again.
void BM_FadePass(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    Shell& shell = model.shell;
    const int step = std::max(1, model.skin.background.behavior);
    auto fade_pass = [&](void (*pass)()) {
        if (!shell.fading) {
            shell.fading = true;
            shell.fade_alpha = 0;
            shell.previous_image = shell.current_image;
            shell.current_image = (shell.current_image + 1) % static_cast<int>(model.skin.background.image.size());
        }
        shell.fade_alpha += step;
        // The fade's own tick stands still: each pass is one step.
        shell.last_fade_tick = SDL_GetTicks();
        shell.last_image_change = shell.last_fade_tick;
        shell.rate = 60.0f;
        pass();
    };
    // One fade through first: the pictures its first frames decode are not the fade's.
    for (int i = 0; i < 100; ++i) fade_pass([] { run_pass(); });
    const unsigned whole = model.frame.composed, in_part = model.frame.composed_in_part;
    for (auto _ : state) fade_pass(measured_pass);
    state.counters["whole_frames"] = static_cast<double>(model.frame.composed - whole);
    state.counters["frames_in_part"] = static_cast<double>(model.frame.composed_in_part - in_part);
}
BENCHMARK(BM_FadePass)->Unit(benchmark::kMicrosecond);

// Passes until nothing moves or scrolls any more.
void settle() {
    for (int i = 0; i < 2000 && (i < 2 || model.shell.moving || model.shell.scrolling); ++i) {
        model.shell.rate = 60.0f;
        run_pass();
    }
}

// The bookmark layer's list shown, with extra layers and as many floaters: each a band of the
// status floater's picture along the bottom edge, beside the list, as a skin's decorations are.
bool start_in_bookmarks(int extra = 0) {
    if (!start_frontend()) return false;
    Skin& skin = model.skin;
    SDL_Surface* band = skin.floaters.front().image.get();
    for (int i = 0; i < extra; ++i) {
        Layer layer;
        layer.image.reset(SDL_ConvertSurface(band, band->format, band->flags));
        layer.clip = Clip{0, 0, static_cast<Uint16>(band->w), 16};
        layer.startposition = layer.endposition = Vector{0, 224};  // where its place stands still
        skin.layers.push_back(std::move(layer));
        Floater floater;
        floater.image.reset(SDL_ConvertSurface(band, band->format, band->flags));
        floater.clip = Clip{0, 0, static_cast<Uint16>(band->w), 16};
        floater.startposition = floater.endposition = Vector{0, 224};
        skin.floaters.push_back(std::move(floater));
    }
    for (SDLKey key : {SDLK_RIGHT, SDLK_RIGHT, SDLK_c}) {
        press(key);
        settle();
    }
    // The listing made ten times as long, so that its window scrolls.
    Menu* menu = current_menu_of(model.shell.current_layer);
    Listing* listing = current_listing_of(model.shell.current_layer);
    if (model.shell.current_layer != kBookmarkLayer || !menu || listing->content.empty()) return false;
    const std::vector<ContentItem> items = listing->content;
    for (int copy = 1; copy < 10; ++copy) listing->content.insert(listing->content.end(), items.begin(), items.end());
    render_menu_contents(*menu, *listing, *menu_cache(kBookmarkLayer, layer_place(kBookmarkLayer)->current_menu),
                         model.frame.contents_changes);
    settle();
    return true;
}

// Every pass of scrolls back and forth, the press that starts each included: down by a row or a
// page and up again, pass after pass.
void scroll_passes(benchmark::State& state, SDLKey forward, SDLKey back, int extra) {
    if (!start_in_bookmarks(extra)) {
        state.SkipWithError("the bundled installation does not reach its bookmark list");
        return;
    }
    bool ahead = false;
    long long scrolls = 0;
    const unsigned whole = model.frame.composed, in_part = model.frame.composed_in_part;
    for (auto _ : state) {
        if (!model.shell.scrolling) {
            press(ahead ? back : forward);
            ahead = !ahead;
            ++scrolls;
        }
        model.shell.rate = 60.0f;
        measured_pass();
    }
    state.counters["passes_a_scroll"] = static_cast<double>(state.iterations()) / static_cast<double>(scrolls);
    // How the passes' frames were composed: whole, or only their changed rectangles.
    state.counters["whole_frames"] = static_cast<double>(model.frame.composed - whole);
    state.counters["frames_in_part"] = static_cast<double>(model.frame.composed_in_part - in_part);
}

void BM_ScrollPass(benchmark::State& state) {
    scroll_passes(state, SDLK_DOWN, SDLK_UP, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScrollPass)->Arg(0)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

void BM_PageStepPass(benchmark::State& state) { scroll_passes(state, SDLK_f, SDLK_a, 0); }
BENCHMARK(BM_PageStepPass)->Unit(benchmark::kMicrosecond);

// Every pass of slides back and forth in the bookmark list: each iteration presses the two keys in
// turn and runs each slide to its end, so that every count holds as many slides of each way.
void slide_passes(benchmark::State& state, SDLKey forth, SDLKey back) {
    if (!start_in_bookmarks()) {
        state.SkipWithError("the bundled installation does not reach its bookmark list");
        return;
    }
    for (auto _ : state)
        for (SDLKey key : {forth, back}) {
            press(key);
            do {
                model.shell.rate = 60.0f;
                measured_pass();
            } while (model.shell.moving);
        }
}

// The bookmark layer slides out and in again, the listing's opening on the way in included.
void BM_SlidePass(benchmark::State& state) { slide_passes(state, SDLK_x, SDLK_c); }
BENCHMARK(BM_SlidePass)->Unit(benchmark::kMicrosecond);

// The context menu slides in over the bookmark list and out again.
void BM_ContextSlidePass(benchmark::State& state) { slide_passes(state, SDLK_s, SDLK_x); }
BENCHMARK(BM_ContextSlidePass)->Unit(benchmark::kMicrosecond);

// A plain copy of the whole 320x240 screen from a surface of its format, for scale.
void BM_FrameCopy(benchmark::State& state) {
    if (!start_frontend()) {
        state.SkipWithError("the bundled installation does not start");
        return;
    }
    SDL_Surface* screen = platform.screen;
    SDL_PixelFormat* f = screen->format;
    Surface copy(SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask));
    if (!copy) {
        state.SkipWithError("no surface for the copy");
        return;
    }
    for (auto _ : state) measured_pass(copy.get());
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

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
