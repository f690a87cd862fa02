// Whole-program timings for an emulated console CPU, without the benchmark library (which the ARM
// runtimes lack): each run does one piece of work in a fresh process and prints its time in ms on
// the standard output; bench/emulated_timings.sh runs them pair by pair under the emulator. The
// floors beside the front-end's work are built into the same program, so that they are built and
// linked the same way:
//   startup              start-up stages 1 to 13 in the working directory, then the first pass
//                        (the first frame drawn and shown)
//   floor-startup        SDL with its screen, SDL_ttf and SDL_image opened, the screen shown once
//   listing              start-up on the top menu, passes until nothing moves, then the press that
//                        opens its first item timed up to the listing drawn and shown
//   clear N              a listing of N files as a scan makes it cleared, its lines logged, beside
//                        writing the same lines to the log alone (the log buffered as start-up
//                        has it); prints both times
//   stat FOLDER          readdir with a status read of every entry, into each immediate subfolder
//   dtype FOLDER         the same walk taking each entry's type from readdir
//   search N             start-up on the top menu, a listing of N games (their names as a game list
//                        gives them) made in the bookmark layer, then "game 1234" typed key by key
//                        on the keyboard and taken back: each key counts its matches and shows the
//                        keyboard's pass; beside it the same texts applied to the listing when typing
//                        is done, with the frame that shows it; prints the median and slowest key and
//                        the median and slowest text applied
//   floor-idle           the floor of a still screen: the screen opened, then until a quit event
//                        or SIGTERM the events polled and each 60 Hz tick waited for with SDL_Delay
#include "../pressed_key.h"
#include "config/log.h"
#include "content/listing_search.h"
#include "content/menu_contents.h"
#include "hw/platform.h"
#include "hw/recording_platform.h"
#include "hw/video.h"
#include "model.h"
#include "shell/frame.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The desktop's device on the real clock with presents not paced and the register window in plain
// memory: nothing here maps a device's registers.
void use_timing_device() {
    PlatformDriver device = kDesktopPlatform;
    device.paces_presents = false;
    device.open_register_window = kRecordingPlatform.open_register_window;
    device.close_register_window = kRecordingPlatform.close_register_window;
    use_platform(device);
}

void drawing_pass() {
    model.shell.rate = 60.0f;
    run_pass();
}

int startup(Clock::time_point start) {
    use_timing_device();
    if (start_frontend(1, false)) return 3;
    enter_main_loop();
    drawing_pass();
    std::printf("%f\n", ms_since(start));
    return 0;
}

int floor_startup(Clock::time_point start) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || TTF_Init() == -1) return 3;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    if (!screen) return 3;
    SDL_Flip(screen);
    std::printf("%f\n", ms_since(start));
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}

int floor_idle() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return 3;
    SDL_WM_SetCaption("Quillmate", nullptr);
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    if (!screen) return 3;
    SDL_Flip(screen);
    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit |= event.type == SDL_QUIT;
        // The next tick of the 60 Hz grid, as the front-end's pass waits for it.
        const Uint32 tick = SDL_GetTicks();
        const Uint32 next = static_cast<Uint32>(((static_cast<std::uint64_t>(tick) * 60 / 1000 + 1) * 1000 + 59) / 60);
        SDL_Delay(next - tick);
    }
    SDL_Quit();
    return 0;
}

int listing() {
    use_timing_device();
    if (start_frontend(1, false)) return 3;
    enter_main_loop();
    for (int i = 0; i < 2000 && (i < 2 || model.shell.moving || model.shell.scrolling); ++i) drawing_pass();
    const Clock::time_point start = Clock::now();
    press(SDLK_c);
    drawing_pass();
    // Every layer and floater at its target: the listing stands where the slide ends.
    for (LayerPlace& layer : model.shell.layers) layer.position = layer.target;
    for (Place& floater : model.shell.floaters) floater.position = floater.target;
    model.shell.moving = false;
    draw_frame();
    flip_screen(platform.screen);
    const double elapsed = ms_since(start);
    const Listing* listed = listing_at(kBookmarkLayer, 0);
    std::printf("%f %zu\n", elapsed, listed ? listed->content.size() : 0);
    return 0;
}

int clearing(int entries) {
    buffer_log();
    Surface shared_picture(SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 20, 16, 0xf800, 0x07e0, 0x001f, 0));
    const SharedSurface thumbnail(std::move(shared_picture));
    const std::string folder = "/media/sd/games/big";
    Listing listing;
    listing.content.reserve(static_cast<std::size_t>(entries));
    SharedPathTexts texts(folder, static_cast<std::size_t>(entries) * SharedPathTexts::record_bytes("f000000.gpe"));
    char name[32];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(name, sizeof name, "f%06d.gpe", i);
        ContentItem item;
        item.kind = FT_File;
        item.index = i;
        item.texts = texts.with_shared_path(name);
        item.thumbnail = thumbnail;
        listing.content.push_back(std::move(item));
    }
    flush_log();
    Clock::time_point start = Clock::now();
    clear_menu(listing);
    flush_log();
    const double clear_ms = ms_since(start);

    // The floor: the same lines composed into a block by hand and handed to the log a block at a time.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        std::snprintf(name, sizeof name, "f%06d.gpe", i);
        names.emplace_back(name);
    }
    start = Clock::now();
    std::fputs(" *** CLEARING MENU CONTENTS...\n", stderr);
    std::vector<char> block(64 * 1024);
    std::size_t used = 0;
    const auto put = [&](std::string_view text) {
        std::memcpy(block.data() + used, text.data(), text.size());
        used += text.size();
    };
    for (int i = 0; i < entries; ++i) {
        char digits[16];
        const std::string_view n(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 16, i).ptr - digits));
        put("Freeing: thismenu.content[");
        put(n);
        put("].filename = ");
        put(names[static_cast<std::size_t>(i)]);
        put(".....free\nFreeing: thismenu.content[");
        put(n);
        put("].fullpath = ");
        put(folder);
        put(".....free\nFreeing: thismenu.content[");
        put(n);
        put("].thumbnail.....free\n");
        if (used >= 32 * 1024) {
            std::fwrite(block.data(), 1, used, stderr);
            used = 0;
        }
    }
    std::fwrite(block.data(), 1, used, stderr);
    std::fputs(" *** ...SUCCESS\n", stderr);
    flush_log();
    std::printf("%f %f\n", clear_ms, ms_since(start));
    return 0;
}

// The median and the slowest of the times.
std::pair<double, double> median_and_slowest(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

int searching(int entries) {
    use_timing_device();
    if (start_frontend(1, false)) return 3;
    enter_main_loop();
    for (int i = 0; i < 2000 && (i < 2 || model.shell.moving || model.shell.scrolling); ++i) drawing_pass();
    const std::optional<MenuHandle> games = menu_handle(kBookmarkLayer, 0);
    if (!games) return 3;
    clear_menu(games->listing);
    const std::string folder = "/media/sd/games/big";
    SharedPathTexts texts(folder, static_cast<std::size_t>(entries) * SharedPathTexts::record_bytes("g00000.gpe"));
    char name[32], label[48];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(name, sizeof name, "g%05d.gpe", i);
        std::snprintf(label, sizeof label, "Described Game %d", i);
        const ShownAs shown{label, ""};
        ContentItem item;
        item.kind = FT_File;
        item.index = i;
        item.texts = texts.with_shared_path(name, ItemPicture::None, &shown);
        games->listing.content.push_back(std::move(item));
    }
    render_menu_contents(games->menu, games->listing, games->cache, model.frame.contents_changes);
    model.shell.current_layer = kBookmarkLayer;
    drawing_pass();

    const std::string typed = "game 1234";
    std::vector<std::string> typed_texts;
    for (std::size_t n = 1; n <= typed.size(); ++n) typed_texts.push_back(typed.substr(0, n));
    for (std::size_t n = typed.size(); n-- > 0;) typed_texts.push_back(typed.substr(0, n));
    const TextFollower follow = [](const std::string& text) {
        const SearchCount found = follow_search(kBookmarkLayer, 0, text);
        return search_title(found.matching, found.whole, !text.empty());
    };
    Layouts layouts = keyboard_layouts(model.keyboard, model.listings.keyboard);
    if (layouts.empty()) return 3;
    Editing editing = start_editing("");
    KeyboardView view = open_keyboard_view(platform.screen, model.skin.dialog, "Search", editing.text, follow);
    show_keyboard_pass(platform.screen, view, editing, layouts, model.drawing.keyboard, model.skin.dialog, follow);
    std::vector<double> keys, applied;
    for (const std::string& text : typed_texts) {
        const Clock::time_point start = Clock::now();
        editing.text = text;
        editing.cursor = text.size();
        show_keyboard_pass(platform.screen, view, editing, layouts, model.drawing.keyboard, model.skin.dialog, follow);
        flush_log();
        keys.push_back(ms_since(start));
    }
    for (const std::string& text : typed_texts) {
        const Clock::time_point start = Clock::now();
        filter_listing(kBookmarkLayer, 0, text);
        drawing_pass();
        applied.push_back(ms_since(start));
    }
    const auto [key_median, key_slowest] = median_and_slowest(keys);
    const auto [applied_median, applied_slowest] = median_and_slowest(applied);
    std::printf("%f %f %f %f\n", key_median, key_slowest, applied_median, applied_slowest);
    return 0;
}

// The regular files of the folder and of each immediate subfolder, by status or by readdir's type.
long walk(const std::string& folder, bool descend, bool by_type) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    long regular = 0;
    std::vector<std::string> subfolders;
    while (const dirent* entry = readdir(dir)) {
        const bool own = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        bool is_folder = false;
        if (by_type) {
            regular += entry->d_type == DT_REG;
            is_folder = entry->d_type == DT_DIR;
        } else {
            struct stat status {};
            const std::string path = folder + "/" + entry->d_name;
            if (stat(path.c_str(), &status) != 0) continue;
            regular += S_ISREG(status.st_mode);
            is_folder = S_ISDIR(status.st_mode);
        }
        if (descend && is_folder && !own) subfolders.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    for (const std::string& sub : subfolders) regular += walk(sub, false, by_type);
    return regular;
}

int floor_walk(const char* folder, bool by_type) {
    const Clock::time_point start = Clock::now();
    const long regular = walk(folder, true, by_type);
    std::printf("%f %ld\n", ms_since(start), regular);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "startup") return startup(start);
    if (mode == "floor-startup") return floor_startup(start);
    if (mode == "listing") return listing();
    if (mode == "clear" && argc >= 3) return clearing(std::atoi(argv[2]));
    if (mode == "stat" && argc >= 3) return floor_walk(argv[2], false);
    if (mode == "dtype" && argc >= 3) return floor_walk(argv[2], true);
    if (mode == "search" && argc >= 3) return searching(std::atoi(argv[2]));
    if (mode == "floor-idle") return floor_idle();
    std::fprintf(stderr, "usage: %s startup|floor-startup|floor-idle|listing|clear N|search N|stat FOLDER|dtype FOLDER\n", argv[0]);
    return 1;
}
