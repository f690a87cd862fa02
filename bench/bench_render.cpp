// Rendering a menu's contents into their cache, and the per-frame work: the cache blitted and the
// selected item drawn over it. Runs on SDL's dummy video driver with the 320x240x16 screen.
#include "bench_support.h"
#include "model.h"
#include "render/menu_render.h"
#include "render/primitives.h"

#include "../tests/render/png_writer.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

SDL_Surface* make_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0x00ff0000, 0x0000ff00,
                                          0x000000ff, 0xff000000);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return s;
}

struct Setup {
    std::string dir;
    Setup() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) std::abort();
        platform.screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
        if (!platform.screen) std::abort();
        char pattern[] = "/tmp/quillmate-bench-XXXXXX";
        dir = mkdtemp(pattern);
        model.paths.base_dir = dir;
        model.paths.template_path = dir + "/tp.png";
        model.paths.skin_dir = dir + "/skin/bench";
        write_png(model.paths.template_path, 4, 4, Rgba{0, 0, 0, 0});
    }
    ~Setup() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Setup& setup() {
    static Setup once;  // one SDL and one temporary folder for the whole run
    return once;
}

// A file list as a bookmark layer shows it: a 16-pixel icon and a label per line.
Menu list_menu() {
    Menu menu;
    Behavior b;
    b.icontype = 1;
    b.iconsize = 16;
    b.limits = {1, 0};
    b.spacing = {150, 20};
    b.offset = {4, 2};
    b.iconoffset = {0, 2};
    menu.behavior.push_back(std::move(b));
    menu.clip = SDL_Rect{10, 20, 300, 200};
    menu.normal.font.reset(TTF_OpenFont(kFont, 12));
    menu.normal.foreground = SDL_Color{255, 255, 255, 0};
    menu.normal.mode = 2;
    menu.selected.font.reset(TTF_OpenFont(kFont, 12));
    menu.selected.foreground = SDL_Color{255, 255, 0, 0};
    menu.selected.mode = 2;
    return menu;
}

// Entries as a scan leaves them: icons loaded at their own size (32x32), not yet scaled.
void fill(Listing& listing, int n) {
    listing.content.clear();
    listing.content.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ContentItem item;
        item.set_filename("a fairly long file name number " + std::to_string(i) + ".zip");
        item.set_fullpath("/mnt/sd/roms/" + item.filename());
        SDL_Surface* icon = make_surface(32, 32, static_cast<Uint8>(i * 7), 120, 200, 220);
        item.thumbnail.reset(SDL_DisplayFormatAlpha(icon));
        SDL_FreeSurface(icon);
        listing.content.push_back(std::move(item));
    }
}

void BM_RenderMenuContents(benchmark::State& state) {
    setup();
    const int n = static_cast<int>(state.range(0));
    const Menu menu = list_menu();
    Listing listing = empty_listing(menu);
    MenuCache cache;
    for (auto _ : state) {
        state.PauseTiming();
        fill(listing, n);
        state.ResumeTiming();
        Quiet quiet;
        render_menu_contents(menu, listing, cache, model.frame.contents_changes);
        benchmark::DoNotOptimize(cache.rendered.width);
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["cache_MB"] = static_cast<double>(cache.rendered.bytes) / 1e6;
    state.counters["tiles"] = static_cast<double>(cache.rendered.tiles.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderMenuContents)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same list rendered again: the icons already have their size, so nothing is scaled.
void BM_RenderMenuContentsAgain(benchmark::State& state) {
    setup();
    const Menu menu = list_menu();
    Listing listing = empty_listing(menu);
    MenuCache cache;
    fill(listing, static_cast<int>(state.range(0)));
    {
        Quiet quiet;
        render_menu_contents(menu, listing, cache, model.frame.contents_changes);
    }
    for (auto _ : state) {
        Quiet quiet;
        render_menu_contents(menu, listing, cache, model.frame.contents_changes);
    }
}
BENCHMARK(BM_RenderMenuContentsAgain)->Arg(1000)->Unit(benchmark::kMillisecond);

// What a frame costs for the current menu: its contents blitted into its window, scrolled deep
// into a long list, and the selected item (erase, icon, marquee label) drawn over them.
void BM_FrameOfMenu(benchmark::State& state) {
    setup();
    const Menu menu = list_menu();
    Listing listing = empty_listing(menu);
    MenuCache cache;
    fill(listing, 10000);
    {
        Quiet quiet;
        render_menu_contents(menu, listing, cache, model.frame.contents_changes);
    }
    Surface backing(make_surface(320, 240, 30, 30, 30));
    const int selected = 7500;
    listing.scroll_y = -(selected * 20) + 100;
    SDL_Surface* screen = platform.screen;
    for (auto _ : state) {
        SDL_SetClipRect(screen, &menu.clip);
        draw_contents(screen, menu, listing, cache, menu.clip.x, menu.clip.y + listing.scroll_y);
        draw_selected_item(platform.screen, menu, listing, cache, selected, 0, 0, Backing{backing.get(), 0, 0},
                           model.shell.marquee);
        SDL_SetClipRect(screen, nullptr);
        model.shell.marquee.offset += model.shell.marquee.direction;
    }
}
BENCHMARK(BM_FrameOfMenu)->Unit(benchmark::kMicrosecond);

void BM_DrawSelectedItem(benchmark::State& state) {
    setup();
    const Menu menu = list_menu();
    Listing listing = empty_listing(menu);
    MenuCache cache;
    fill(listing, 100);
    {
        Quiet quiet;
        render_menu_contents(menu, listing, cache, model.frame.contents_changes);
    }
    Surface backing(make_surface(320, 240, 30, 30, 30));
    for (auto _ : state) {
        draw_selected_item(platform.screen, menu, listing, cache, 5, 0, 0, Backing{backing.get(), 0, 0},
                           model.shell.marquee);
        model.shell.marquee.offset += model.shell.marquee.direction;
    }
}
BENCHMARK(BM_DrawSelectedItem)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
