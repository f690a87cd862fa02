#include "render/picture_parts.h"

#include "render/primitives.h"

#include <algorithm>
#include <iterator>

namespace {

// The 32-bit format SDL_DisplayFormatAlpha gives, the one whose coding into runs is known to give
// the plain blit's pixels on a 16-bit screen.
bool display_alpha_format(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Amask == 0xff000000 && f->Gmask == 0x0000ff00 &&
           ((f->Rmask == 0x00ff0000 && f->Bmask == 0x000000ff) || (f->Rmask == 0x000000ff && f->Bmask == 0x00ff0000));
}

bool sixteen_bit_screen(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 2 && f->Amask == 0 && (f->Gmask == 0x07e0 || f->Gmask == 0x03e0);
}

}  // namespace

const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image, const SDL_Surface* destination) {
    Uint32 format[4] = {};
    if (destination) {
        const SDL_PixelFormat* f = destination->format;
        format[0] = f->BitsPerPixel;
        format[1] = f->Rmask;
        format[2] = f->Gmask;
        format[3] = f->Bmask;
    }
    if (parts.made && parts.of == image && parts.onto == destination &&
        (!destination || parts.onto_version == destination->format_version) &&
        std::equal(std::begin(format), std::end(format), parts.onto_format))
        return parts;
    parts = PictureParts{};
    parts.of = image;
    parts.onto = destination;
    parts.onto_version = destination ? destination->format_version : 0;
    std::copy(std::begin(format), std::end(format), parts.onto_format);
    parts.made = true;
    if (!image || !destination || !(image->flags & SDL_SRCALPHA) || !display_alpha_format(image->format) ||
        !sixteen_bit_screen(destination))
        return parts;
    Surface copy(SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 32, image->format->Rmask,
                                      image->format->Gmask, image->format->Bmask, image->format->Amask));
    if (!copy) return parts;
    SDL_LockSurface(image);
    SDL_LockSurface(copy.get());
    for (int y = 0; y < image->h; ++y) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < image->w; ++x) to[x] = from[x] >= 0xf8000000 ? (from[x] | 0xff000000) : from[x];
    }
    SDL_UnlockSurface(copy.get());
    SDL_UnlockSurface(image);
    // Coded into runs when first drawn; the 32-bit pixels are given up then.
    if (SDL_SetAlpha(copy.get(), SDL_SRCALPHA | SDL_RLEACCEL, 255) != 0) return parts;
    parts.coded = std::move(copy);
    parts.bytes = static_cast<std::size_t>(image->w) * static_cast<std::size_t>(image->h) * 2;
    return parts;
}

bool solid_surface(SDL_Surface* surface) {
    if (!surface) return false;
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0) return true;
    const int bytes = f->BytesPerPixel;
    bool solid = true;
    SDL_LockSurface(surface);
    if (bytes == 4 && f->Aloss == 0 && (f->Amask >> f->Ashift) == 0xff) {
        // Eight bits of alpha: a pixel is opaque where all of them are set.
        const Uint32 alpha = f->Amask;
        for (int y = 0; solid && y < surface->h; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            Uint32 all = alpha;
            for (int x = 0; x < surface->w; ++x) all &= row[x];
            solid = all == alpha;
        }
        SDL_UnlockSurface(surface);
        return solid;
    }
    for (int y = 0; solid && y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; solid && x < surface->w; ++x) {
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
            solid = static_cast<Uint8>(((pixel & f->Amask) >> f->Ashift) << f->Aloss) == 255;
        }
    }
    SDL_UnlockSurface(surface);
    return solid;
}

void draw_picture_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y,
                        const SDL_Rect& source) {
    if (!image || !screen) return;
    const PictureParts& found = picture_parts(parts, image, screen);
    SDL_Rect part = source;
    draw_surface(screen, found.coded ? found.coded.get() : image, x, y, 255, &part);
}
