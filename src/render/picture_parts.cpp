#include "render/picture_parts.h"

#include "render/primitives.h"

#include <algorithm>

namespace {

// Calls visit(x, y, alpha) for every pixel of a surface with an alpha channel (its alpha as
// SDL_GetRGBA gives it), row by row, until it returns false.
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
            const Uint8 a = static_cast<Uint8>(((pixel & f->Amask) >> f->Ashift) << f->Aloss);
            going = visit(x, y, a);
        }
    }
    SDL_UnlockSurface(surface);
}

// More runs than this in a band of rows cost more in blits than the opaque ones save.
constexpr std::size_t kMaxRunsPerBand = 12;

}  // namespace

const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image) {
    if (parts.of == image && image) return parts;
    parts = PictureParts{};
    parts.of = image;
    if (!image) return parts;
    const SDL_Rect whole{0, 0, static_cast<Uint16>(image->w), static_cast<Uint16>(image->h)};
    // Without an alpha channel, or one that a blit heeds, every pixel is drawn as it is.
    if (image->format->Amask == 0 || !(image->flags & SDL_SRCALPHA)) {
        parts.blended.push_back(whole);
        return parts;
    }
    parts.opaque.reset(SDL_DisplayFormat(image));
    if (parts.opaque) SDL_SetAlpha(parts.opaque.get(), 0, 255);

    // Per band, each column is opaque (2), partly transparent (1) or transparent (0) over the
    // band's rows: the lowest alpha and the highest decide.
    const int w = image->w;
    std::vector<Uint8> lowest(static_cast<std::size_t>(w)), highest(static_cast<std::size_t>(w));
    auto close_band = [&](int band_y, int band_h) {
        auto kind = [&](int x) {
            const std::size_t i = static_cast<std::size_t>(x);
            if (highest[i] == 0) return 0;
            return lowest[i] == 255 && parts.opaque ? 2 : 1;
        };
        auto run = [&](int x0, int x1) {
            return SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(band_y), static_cast<Uint16>(x1 - x0),
                            static_cast<Uint16>(band_h)};
        };
        std::vector<SDL_Rect> solid, blended;
        int first = -1, last = -1;
        for (int x = 0; x < w;) {
            const int k = kind(x);
            int end = x + 1;
            while (end < w && kind(end) == k) ++end;
            if (k != 0) {
                (k == 2 ? solid : blended).push_back(run(x, end));
                if (first < 0) first = x;
                last = end;
            }
            x = end;
        }
        // A band of many short runs costs more blits than it saves: it is laid over whole.
        if (solid.size() + blended.size() > kMaxRunsPerBand) {
            parts.blended.push_back(run(first, last));
            return;
        }
        parts.solid.insert(parts.solid.end(), solid.begin(), solid.end());
        parts.blended.insert(parts.blended.end(), blended.begin(), blended.end());
    };
    each_alpha(image, [&](int x, int y, Uint8 a) {
        const std::size_t i = static_cast<std::size_t>(x);
        if (y % kPartRows == 0) {
            lowest[i] = a;
            highest[i] = a;
        } else {
            lowest[i] = std::min(lowest[i], a);
            highest[i] = std::max(highest[i], a);
        }
        if (x == w - 1 && (y % kPartRows == kPartRows - 1 || y == image->h - 1))
            close_band(y - y % kPartRows, y % kPartRows + 1);
        return true;
    });
    return parts;
}

bool solid_surface(SDL_Surface* surface) {
    if (!surface) return false;
    if (surface->format->Amask == 0) return true;
    bool solid = true;
    each_alpha(surface, [&](int, int, Uint8 a) { return solid = a == 255; });
    return solid;
}

void draw_picture_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y,
                        const SDL_Rect& source) {
    if (!image) return;
    const PictureParts& found = picture_parts(parts, image);
    auto draw_runs = [&](const std::vector<SDL_Rect>& runs, SDL_Surface* from) {
        for (const SDL_Rect& run : runs) {
            const int x0 = std::max<int>(source.x, run.x);
            const int y0 = std::max<int>(source.y, run.y);
            const int x1 = std::min<int>(source.x + source.w, run.x + run.w);
            const int y1 = std::min<int>(source.y + source.h, run.y + run.h);
            if (x1 <= x0 || y1 <= y0) continue;
            SDL_Rect part{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                          static_cast<Uint16>(y1 - y0)};
            draw_surface(screen, from, x + x0 - source.x, y + y0 - source.y, 255, &part);
        }
    };
    draw_runs(found.solid, found.opaque.get());
    draw_runs(found.blended, image);
}
