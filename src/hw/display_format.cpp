#include "hw/display_format.h"

#include "hw/video.h"

#include <cstdint>

namespace {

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

// Whether the picture, made as a surface of its format is made, becomes what its conversion would
// make of it by taking the conversion's surface alpha: the conversion of a surface of one pixel made
// the same way shows what that is (flags, format). Then the conversion would only copy its bytes,
// and the picture is given that alpha in place of the copy.
bool converts_to_itself(SDL_Surface* p, Uint32 rmask, Uint32 bmask) {
    const SDL_PixelFormat* f = p->format;
    if (f->BitsPerPixel != 32 || f->BytesPerPixel != 4 || f->palette || f->Rmask != rmask || f->Gmask != 0x0000ff00 ||
        f->Bmask != bmask || f->Amask != 0xff000000 || !p->pixels || p->pitch != p->w * 4 || SDL_MUSTLOCK(p))
        return false;
    Surface probe(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, rmask, 0x0000ff00, bmask, 0xff000000));
    if (!probe || probe->flags != p->flags || probe->format->alpha != f->alpha || probe->format->colorkey != f->colorkey)
        return false;
    Surface copy(display_format_alpha(probe.get()));
    if (!copy || copy->pitch != 4 || copy->format->Rmask != rmask || copy->format->Bmask != bmask ||
        copy->format->Amask != f->Amask || copy->format->colorkey != f->colorkey || copy->clip_rect.w != 1 ||
        copy->clip_rect.h != 1 || (copy->flags & ~(SDL_SRCALPHA | SDL_RLEACCELOK)) != (p->flags & ~(SDL_SRCALPHA | SDL_RLEACCELOK)))
        return false;
    const Uint32 flags = p->flags;
    const Uint8 alpha = f->alpha;
    if (SDL_SetAlpha(p, copy->flags & (SDL_SRCALPHA | SDL_RLEACCELOK), copy->format->alpha) == 0 &&
        p->flags == copy->flags && p->format->alpha == copy->format->alpha)
        return true;
    // Converted after all, as it came.
    SDL_SetAlpha(p, flags & (SDL_SRCALPHA | SDL_RLEACCELOK), alpha);
    return false;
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
    if (screen && converts_to_itself(p, rmask, bmask)) return picture;
    if (swapped) {
        Surface view(SDL_CreateRGBSurfaceFrom(p->pixels, p->w, p->h, 32, p->pitch, rmask, 0x0000ff00, bmask,
                                              0xff000000));
        if (view && SDL_SetAlpha(view.get(), p->flags & (SDL_SRCALPHA | SDL_RLEACCELOK), 255) == 0) {
            swap_red_and_blue(p);
            return Surface(display_format_alpha(view.get()));
        }
    }
    return Surface(display_format_alpha(p));
}
