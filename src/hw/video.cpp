#include "hw/video.h"

#include "hw/ticks.h"
#include "model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The first tick of the 60 Hz grid that lies after the given tick, in milliseconds; counted in
// 64 bits so the grid stays even when SDL's counter wraps after 49 days.
Uint32 next_refresh_after(Uint32 tick) {
    const std::uint64_t refresh = static_cast<std::uint64_t>(tick) * 60 / 1000 + 1;
    return static_cast<Uint32>((refresh * 1000 + 59) / 60);
}

// Each pixel of the screen as a square of scale x scale pixels of the window: a row is widened
// once and copied to the rows below it. Both surfaces have one format.
void show_scaled(SDL_Surface* screen, SDL_Surface* window, int scale) {
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return;
    const int bytes = screen->format->BytesPerPixel;
    const int rows = std::min(screen->h, window->h / scale);
    const int columns = std::min(screen->w, window->w / scale);
    for (int y = 0; y < rows; ++y) {
        const Uint8* from = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        Uint8* first = static_cast<Uint8*>(window->pixels) + y * scale * window->pitch;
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

}  // namespace

bool open_screen(int scale) {
    Platform& platform = model.platform;
    // The console's screen is the display itself.
    scale = kConsoleBuild ? 1 : std::clamp(scale, 1, kMaxScale);
    SDL_Surface* video = SDL_SetVideoMode(320 * scale, 240 * scale, 16, SDL_DOUBLEBUF);
    platform.scale = scale;
    platform.window = nullptr;
    platform.scaled_screen.reset();
    platform.screen = video;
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
    // The console's flip waits for the display's refresh itself: a wait on top of it would miss
    // every other refresh. The desktop's returns at once, so the wait for the next refresh is made
    // here. A pass that draws nothing never gets here.
    if (model.platform.pace_flips && !model.platform.display_paces_flips) {
        const Uint32 tick = now();
        model.platform.next_flip_tick = next_refresh_after(tick);
        const Uint32 wait = model.platform.next_flip_tick - tick;
        if (wait > 0 && wait <= 17) wait_ms(wait);
    }
    SDL_Surface* window = model.platform.window;
    if (window && screen == model.platform.screen) {
        show_scaled(screen, window, model.platform.scale);
        SDL_Flip(window);
        return;
    }
    SDL_Flip(screen);
}
