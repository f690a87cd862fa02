#include "hw/video.h"

#include "hw/platform.h"
#include "hw/ticks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The first tick of the 60 Hz grid that lies after the given tick, in milliseconds; counted in
// 64 bits so the grid stays even when SDL's counter wraps after 49 days.
Uint32 next_refresh_after(Uint32 tick) {
    const std::uint64_t refresh = static_cast<std::uint64_t>(tick) * 60 / 1000 + 1;
    return static_cast<Uint32>((refresh * 1000 + 59) / 60);
}

// Each pixel of a part of the screen as a square of scale x scale pixels of the window: a row is
// widened once and copied to the rows below it. Both surfaces have one format.
void show_scaled(SDL_Surface* screen, SDL_Surface* window, int scale, const SDL_Rect& part) {
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return;
    const int bytes = screen->format->BytesPerPixel;
    const int rows = std::min<int>(std::min(screen->h, window->h / scale), part.y + part.h);
    const int columns = std::min<int>(std::min(screen->w, window->w / scale), part.x + part.w) - part.x;
    for (int y = std::max<int>(part.y, 0); columns > 0 && y < rows; ++y) {
        const Uint8* from = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch + part.x * bytes;
        Uint8* first = static_cast<Uint8*>(window->pixels) + y * scale * window->pitch + part.x * scale * bytes;
        if (bytes == 2) {
            const Uint16* source = reinterpret_cast<const Uint16*>(from);
            Uint16* target = reinterpret_cast<Uint16*>(first);
            for (int x = 0; x < columns; ++x)
                for (int k = 0; k < scale; ++k) *target++ = source[x];
        } else {
            Uint8* target = first;
            for (int x = 0; x < columns; ++x)
                for (int k = 0; k < scale; ++k, target += bytes) std::memcpy(target, from + x * bytes, bytes);
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + k * window->pitch, first, static_cast<std::size_t>(columns * scale * bytes));
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
}

void wait_for_refresh() {
    const Uint32 tick = now();
    platform.next_flip_tick = next_refresh_after(tick);
    const Uint32 wait = platform.next_flip_tick - tick;
    if (wait > 0 && wait <= 17) wait_ms(wait);
}

// The console's flip waits for the display's refresh itself: a wait on top of it would miss
// every other refresh. The desktop's returns at once, so the wait for the next refresh is made
// here.
void pace() {
    if (platform.driver.paces_presents) wait_for_refresh();
}

}  // namespace

void pass_without_present() { wait_for_refresh(); }

bool open_screen(int scale) {
    const PlatformDriver& device = platform.driver;
    // The console's screen is the display itself.
    scale = device.fixed_screen ? 1 : std::clamp(scale, 1, kMaxScale);
    SDL_Surface* video = device.set_video_mode(320 * scale, 240 * scale);
    platform.scale = scale;
    platform.window = nullptr;
    platform.scaled_screen.reset();
    platform.screen = video;
    // A scaled window is drawn through a surface of one buffer.
    platform.screen_buffers = scale == 1 ? device.screen_buffers(video) : 1;
    if (!video || scale == 1) return video != nullptr;
    const SDL_PixelFormat* f = video->format;
    platform.scaled_screen.reset(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask));
    if (!platform.scaled_screen) {
        platform.screen = nullptr;
        return false;
    }
    platform.window = video;
    platform.screen = platform.scaled_screen.get();
    return true;
}

void flip_screen(SDL_Surface* screen) {
    pace();
    SDL_Surface* window = platform.window;
    if (window && screen == platform.screen) {
        show_scaled(screen, window, platform.scale, SDL_Rect{0, 0, 320, 240});
        platform.driver.flip(window);
    } else {
        platform.driver.flip(screen);
    }
    ++platform.presents;
}

void show_rects(SDL_Surface* screen, SDL_Rect* rects, int count) {
    pace();
    SDL_Surface* window = platform.window;
    if (window && screen == platform.screen) {
        // The window shows the rectangles widened, and only those.
        const int scale = platform.scale;
        std::vector<SDL_Rect> widened;
        for (int i = 0; i < count; ++i) {
            show_scaled(screen, window, scale, rects[i]);
            widened.push_back(SDL_Rect{static_cast<Sint16>(rects[i].x * scale), static_cast<Sint16>(rects[i].y * scale),
                                       static_cast<Uint16>(rects[i].w * scale), static_cast<Uint16>(rects[i].h * scale)});
        }
        platform.driver.update_rects(window, count, widened.data());
    } else if (platform.screen_buffers > 1) {
        platform.driver.flip(screen);
    } else {
        platform.driver.update_rects(screen, count, rects);
    }
    ++platform.presents;
}

namespace {

// The mask's shift and loss, as SDL gives them for a format of its own.
void set_channel(Uint32 mask, Uint8& shift, Uint8& loss) {
    shift = 0;
    loss = 8;
    if (!mask) return;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        --loss;
    }
}

// Classic SDL 1.2 calls itself 1.2.15 and older; sdl12-compat over SDL 2 starts at 1.2.50, and its
// own conversion checks what it allocates.
bool classic_sdl() {
    const SDL_version* linked = SDL_Linked_Version();
    return linked && linked->major == 1 && linked->minor == 2 && linked->patch < 50;
}

}  // namespace

void display_alpha_masks(const SDL_PixelFormat* screen, Uint32& rmask, Uint32& bmask) {
    rmask = 0x00ff0000;
    bmask = 0x000000ff;
    if ((screen->BytesPerPixel == 2 && screen->Rmask == 0x1f && (screen->Bmask == 0xf800 || screen->Bmask == 0x7c00)) ||
        ((screen->BytesPerPixel == 3 || screen->BytesPerPixel == 4) && screen->Rmask == 0xff &&
         screen->Bmask == 0xff0000)) {
        rmask = 0x000000ff;
        bmask = 0x00ff0000;
    }
}

SDL_Surface* display_format_alpha(SDL_Surface* surface) {
    const SDL_Surface* screen = SDL_GetVideoSurface();
    if (!surface || !screen || !classic_sdl()) return surface ? SDL_DisplayFormatAlpha(surface) : nullptr;
    Uint32 r = 0, b = 0;
    display_alpha_masks(screen->format, r, b);
    SDL_PixelFormat format{};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = r;
    format.Gmask = 0x0000ff00;
    format.Bmask = b;
    format.Amask = 0xff000000;
    set_channel(format.Rmask, format.Rshift, format.Rloss);
    set_channel(format.Gmask, format.Gshift, format.Gloss);
    set_channel(format.Bmask, format.Bshift, format.Bloss);
    set_channel(format.Amask, format.Ashift, format.Aloss);
    format.alpha = SDL_ALPHA_OPAQUE;
    const Uint32 flags = (screen->flags & SDL_HWSURFACE) | (surface->flags & (SDL_SRCALPHA | SDL_RLEACCELOK));
    return SDL_ConvertSurface(surface, &format, flags);
}

namespace {

bool set(const char* variable) { return variable && *variable; }

}  // namespace

std::string missing_display(const char* display, const char* chosen_driver) {
    if (kConsoleBuild || set(display) || set(chosen_driver)) return "";
    return "Couldn't open a window: DISPLAY is not set and SDL_VIDEODRIVER names no video driver. "
           "Start Quillmate in a desktop session or set DISPLAY to an X display; "
           "SDL_VIDEODRIVER=caca or SDL_VIDEODRIVER=aalib draws it as text art in the terminal";
}

void hold_to_window_driver(const char* display, const char* chosen_driver) {
    if (kConsoleBuild || !set(display) || set(chosen_driver)) return;
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

std::string unasked_windowless_driver(const std::string& driver, const char* chosen_driver) {
    // SDL 1.2 falls back to its text-art drivers, SDL 2 (under sdl12-compat) to one that draws
    // off screen: neither shows the user anything they asked for.
    const bool windowless = driver == "caca" || driver == "aalib" || driver == "offscreen" || driver == "dummy";
    if (kConsoleBuild || !windowless) return "";
    if (set(chosen_driver) && driver == chosen_driver) return "";
    return "Couldn't open a window: the display DISPLAY names cannot be opened, and SDL fell back to "
           "its driver " + driver + ", which shows no window and is used only when SDL_VIDEODRIVER names it";
}
