#include "hw/display_format.h"

#include "hw/video.h"

#include <cstdint>

namespace {

// The red and blue masks SDL_DisplayFormatAlpha chooses on the screen: ARGB, or ABGR where the
// screen keeps red in its low bits.
void display_alpha_masks(const SDL_PixelFormat* screen, Uint32& rmask, Uint32& bmask) {
    rmask = 0x00ff0000;
    bmask = 0x000000ff;
    const bool low_red = screen->Rmask == 0xff || (screen->BytesPerPixel == 2 && screen->Rmask == 0x1f);
    const bool high_blue = screen->BytesPerPixel == 2 ? screen->Bmask == 0xf800 || screen->Bmask == 0x7c00
                                                      : screen->Bmask == 0xff0000;
    if (screen->BytesPerPixel >= 2 && screen->BytesPerPixel <= 4 && low_red && high_blue) {
        rmask = 0x000000ff;
        bmask = 0x00ff0000;
    }
}

// Swaps the bytes of red and blue in every pixel of a 32-bit surface.
void swap_red_and_blue(SDL_Surface* surface) {
    const int w = surface->w, h = surface->h, pitch = surface->pitch;
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
        }
    }
}

}  // namespace

Surface into_display_format(Surface picture) {
    SDL_Surface* p = picture.get();
    if (!p) return nullptr;
    const SDL_Surface* screen = SDL_GetVideoSurface();
    const SDL_PixelFormat* f = p->format;
    Uint32 rmask = 0, bmask = 0;
    if (screen) display_alpha_masks(screen->format, rmask, bmask);
    // Only a plain 32-bit picture with its own alpha, held in memory, whose masks are the target's
    // with red and blue exchanged: a copy of it with the target's masks converts as a copy.
    const bool swapped = screen && f->BitsPerPixel == 32 && f->BytesPerPixel == 4 && !f->palette &&
                         f->Amask == 0xff000000 && f->Gmask == 0x0000ff00 && f->Rmask == bmask && f->Bmask == rmask &&
                         f->alpha == 255 && !(p->flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_HWSURFACE)) &&
                         p->pixels && p->pitch % 4 == 0;
    if (swapped) {
        Surface view(SDL_CreateRGBSurfaceFrom(p->pixels, p->w, p->h, 32, p->pitch, rmask, 0x0000ff00, bmask,
                                              0xff000000));
        if (view && SDL_SetAlpha(view.get(), p->flags & (SDL_SRCALPHA | SDL_RLEACCELOK), 255) == 0) {
            if (SDL_MUSTLOCK(p) && SDL_LockSurface(p) != 0) return Surface(display_format_alpha(p));
            swap_red_and_blue(p);
            if (SDL_MUSTLOCK(p)) SDL_UnlockSurface(p);
            return Surface(display_format_alpha(view.get()));
        }
    }
    return Surface(display_format_alpha(p));
}
