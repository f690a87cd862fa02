#include "config/skin.h"

#include "config/picture_file.h"

#include <algorithm>
#include <cstdio>

Surface load_image(const std::string& path) {
    Surface loaded = load_picture(path);
    Surface converted;
    if (loaded) converted.reset(SDL_DisplayFormatAlpha(loaded.get()));
    // A file that loads but cannot take the screen's format is as unusable as one that does not load.
    if (!converted) std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
    return converted;
}

namespace {

// Calls visit(x, y, alpha) for every pixel of a surface with an alpha channel, row by row, until
// it returns false.
template <typename Visit>
void each_alpha(SDL_Surface* surface, Visit visit) {
    const SDL_PixelFormat* f = surface->format;
    const int bytes = f->BytesPerPixel;
    SDL_LockSurface(surface);
    bool going = true;
    for (int y = 0; going && y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; going && x < surface->w; ++x) {
            Uint32 pixel = 0;
            switch (bytes) {
                case 1: pixel = row[x]; break;
                case 2: pixel = reinterpret_cast<const Uint16*>(row)[x]; break;
                case 4: pixel = reinterpret_cast<const Uint32*>(row)[x]; break;
                default: {
                    const Uint8* p = row + x * bytes;
                    pixel = p[0] | p[1] << 8 | p[2] << 16;
                }
            }
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
            going = visit(x, y, a);
        }
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

const Clip& visible_part(VisiblePart& part, SDL_Surface* image) {
    if (part.of == image) return part.box;
    part.of = image;
    part.box = Clip{0, 0, 0, 0};
    if (!image) return part.box;
    // Without an alpha channel, or one that a blit heeds, every pixel is drawn.
    if (image->format->Amask == 0 || !(image->flags & SDL_SRCALPHA)) {
        part.box = Clip{0, 0, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
        return part.box;
    }
    int x0 = image->w, y0 = image->h, x1 = -1, y1 = -1;
    each_alpha(image, [&](int x, int y, Uint8 a) {
        if (a != 0) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        return true;
    });
    if (x1 >= 0)
        part.box = Clip{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0 + 1),
                        static_cast<Uint16>(y1 - y0 + 1)};
    return part.box;
}

bool solid_surface(SDL_Surface* surface) {
    if (!surface) return false;
    if (surface->format->Amask == 0) return true;
    bool solid = true;
    each_alpha(surface, [&](int, int, Uint8 a) { return solid = a == 255; });
    return solid;
}
