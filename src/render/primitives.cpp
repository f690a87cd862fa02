#include "render/primitives.h"

#include "config/picture_file.h"
#include "hw/video.h"

#include <SDL/SDL_rotozoom.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// SDL rectangles keep the low 16 bits of a coordinate.
Sint16 low16(int value) { return static_cast<Sint16>(value); }

// SDL_gfx's zoom reads past a picture with a side over 32767 pixels. Pictures are loaded no
// larger than kPictureSideMax, and nothing larger is scaled, nor scaled to.
bool too_large_to_scale(const SDL_Surface* surface) { return !picture_size_allowed(surface->w, surface->h); }

}  // namespace

SDL_Surface* render_text(TextFace face, const std::string& text, SDL_Color foreground,
                         SDL_Color background, int mode) {
    return render_font_text(face, text, foreground, background, mode);
}

namespace {

// SDL's own blit keeps the alpha of an alpha-carrying destination, so antialiased text blitted
// onto the transparent pixels of a menu's rendered contents would stay invisible. Such text is
// laid over pixel by pixel instead, through a view of the part the source rectangle selects.
void lay_text_over(SDL_Surface* destination, SDL_Surface* text, int x, int y, const SDL_Rect* source_rect) {
    int sx = 0, sy = 0, sw = text->w, sh = text->h;
    if (source_rect) {
        sx = source_rect->x;
        sy = source_rect->y;
        sw = source_rect->w;
        sh = source_rect->h;
        // As SDL's blit does: a part of the rectangle off the text's top-left shifts the target.
        if (sx < 0) { x -= sx; sw += sx; sx = 0; }
        if (sy < 0) { y -= sy; sh += sy; sy = 0; }
        sw = std::min(sw, text->w - sx);
        sh = std::min(sh, text->h - sy);
    }
    if (sw <= 0 || sh <= 0) return;
    SDL_LockSurface(text);
    SDL_PixelFormat* f = text->format;
    SDL_Surface* view = SDL_CreateRGBSurfaceFrom(
        static_cast<Uint8*>(text->pixels) + sy * text->pitch + sx * f->BytesPerPixel, sw, sh,
        f->BitsPerPixel, text->pitch, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (view) {
        blend_surface(destination, view, x, y);
        SDL_FreeSurface(view);
    }
    SDL_UnlockSurface(text);
}

}  // namespace

int draw_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y, int alpha,
                 const SDL_Rect* source_rect) {
    if (!source || !destination) return 0;
    if (alpha <= 254) SDL_SetAlpha(source, SDL_SRCALPHA | SDL_RLEACCEL, static_cast<Uint8>(alpha & 0xff));
    SDL_Rect target{low16(x), low16(y), 0, 0};
    if (source_rect) {
        SDL_Rect part = *source_rect;  // SDL may write to it
        SDL_BlitSurface(source, &part, destination, &target);
    } else {
        SDL_BlitSurface(source, nullptr, destination, &target);
    }
    return 0;
}

bool surface_alpha_shows(const SDL_Surface* destination, int alpha) {
    if (!destination || alpha > 254) return true;
    const SDL_PixelFormat* f = destination->format;
    if (f->palette || f->BytesPerPixel != 2) return true;
    Surface from(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 16, f->Rmask, f->Gmask, f->Bmask, 0));
    Surface onto(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 16, f->Rmask, f->Gmask, f->Bmask, 0));
    if (!from || !onto) return true;
    const Uint16 white = static_cast<Uint16>(SDL_MapRGB(from->format, 255, 255, 255));
    const Uint16 black = static_cast<Uint16>(SDL_MapRGB(from->format, 0, 0, 0));
    Uint16* source = static_cast<Uint16*>(from->pixels);
    Uint16* target = static_cast<Uint16*>(onto->pixels);
    source[0] = white;
    source[1] = black;
    target[0] = black;
    target[1] = white;
    draw_surface(onto.get(), from.get(), 0, 0, alpha, nullptr);
    return target[0] != black || target[1] != white;
}

bool clip_blit(const SDL_Rect& clip, int width, int height, int x, int y, const SDL_Rect& source, BlitPart& part) {
    int sx = source.x, sy = source.y, w = source.w, h = source.h;
    int dx = low16(x), dy = low16(y);
    if (sx < 0) {
        w += sx;
        dx = low16(dx - sx);
        sx = 0;
    }
    w = std::min(w, width - sx);
    if (sy < 0) {
        h += sy;
        dy = low16(dy - sy);
        sy = 0;
    }
    h = std::min(h, height - sy);
    if (const int d = clip.x - dx; d > 0) {
        w -= d;
        dx += d;
        sx += d;
    }
    if (const int d = dx + w - clip.x - clip.w; d > 0) w -= d;
    if (const int d = clip.y - dy; d > 0) {
        h -= d;
        dy += d;
        sy += d;
    }
    if (const int d = dy + h - clip.y - clip.h; d > 0) h -= d;
    part = BlitPart{sx, sy, dx, dy, w, h};
    return w > 0 && h > 0;
}

void draw_opaque_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y, const SDL_Rect* source_rect) {
    if (!source) return;
    if (source->flags & SDL_SRCALPHA) SDL_SetAlpha(source, 0, 255);
    draw_surface(destination, source, x, y, 255, source_rect);
}

int draw_text(SDL_Surface* destination, TextFace face, SDL_Color foreground, SDL_Color background,
              int x, int y, const std::string& text, const SDL_Rect* source_rect, int mode,
              int alignment) {
    if (!destination || !face) return 0;
    SDL_Surface* rendered = render_text(face, text, foreground, background, mode);
    if (!rendered) return 0;
    draw_rendered_text(destination, rendered, x, y, source_rect, alignment);
    SDL_FreeSurface(rendered);
    return 0;
}

void draw_rendered_text(SDL_Surface* destination, SDL_Surface* rendered, int x, int y, const SDL_Rect* source_rect,
                        int alignment) {
    if (!destination || !rendered) return;
    const int w = rendered->w;
    if (!source_rect) {
        if (alignment == 1) x -= w / 2;
        else if (alignment == 2) x -= w;
    } else {
        const int c = source_rect->w;
        if (alignment == 1) x -= (w <= c) ? w / 2 : c / 2;
        else if (alignment == 2) x -= std::min(w, c);
    }
    if (destination->format->Amask != 0 && rendered->format->Amask != 0) {
        lay_text_over(destination, rendered, x, y, source_rect);
    } else {
        SDL_Rect target{low16(x), low16(y), 0, 0};
        if (source_rect) {
            SDL_Rect part = *source_rect;
            SDL_BlitSurface(rendered, &part, destination, &target);
        } else {
            SDL_BlitSurface(rendered, nullptr, destination, &target);
        }
    }
}

void put_pixel(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 pixel) {
    const int bpp = surface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1: *p = static_cast<Uint8>(pixel); break;
    case 2: *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(pixel); break;
    case 3:
        p[0] = static_cast<Uint8>(pixel & 0xff);
        p[1] = static_cast<Uint8>((pixel >> 8) & 0xff);
        p[2] = static_cast<Uint8>((pixel >> 16) & 0xff);
        break;
    case 4: *reinterpret_cast<Uint32*>(p) = pixel; break;
    default: break;
    }
}

Uint32 get_pixel(SDL_Surface* surface, int x, int y) {
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const Uint16*>(p);
    case 3: return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
    case 4: return *reinterpret_cast<const Uint32*>(p);
    default: return 0;
    }
}

namespace {

// Red, green, blue and alpha of a pixel laid over another: source over destination, both alphas
// taken into account (for an opaque destination src * a + dst * (1 - a)); a transparent
// destination takes the source as it is. The result alpha is the sum of the two, at most 255.
struct Channels {
    Uint8 r, g, b, a;
};
inline Channels lay_over(Channels s, Channels d) {
    // The ends, which the weighting below also gives: most pixels of icons and text are one of them.
    if (d.a == 0) return s;
    if (s.a == 0) return d;
    if (s.a == 255) return {s.r, s.g, s.b, 255};
    const unsigned ws = 255u * s.a;
    const unsigned wd = static_cast<unsigned>(d.a) * (255u - s.a);
    const unsigned total = ws + wd;  // never 0: d.a > 0
    auto mix = [&](Uint8 sc, Uint8 dc) { return static_cast<Uint8>((sc * ws + dc * wd + total / 2) / total); };
    return {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<Uint8>(std::min(255, s.a + d.a))};
}

// 32-bit pixels with whole bytes per channel, as images converted for display and rendered text
// are: their channels are read and written by shifts, which gives what SDL_GetRGBA and
// SDL_MapRGBA give for them.
bool whole_byte_channels(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && !f->palette && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           (f->Amask == 0 || f->Aloss == 0);
}

// The masks and shifts of such a format, copied so that the loop below keeps them in registers.
struct ByteLayout {
    Uint32 rmask, gmask, bmask, amask;
    Uint8 rshift, gshift, bshift, ashift;
    explicit ByteLayout(const SDL_PixelFormat* f)
        : rmask(f->Rmask), gmask(f->Gmask), bmask(f->Bmask), amask(f->Amask), rshift(f->Rshift),
          gshift(f->Gshift), bshift(f->Bshift), ashift(f->Ashift) {}
    Channels split(Uint32 p) const {
        return {static_cast<Uint8>((p & rmask) >> rshift), static_cast<Uint8>((p & gmask) >> gshift),
                static_cast<Uint8>((p & bmask) >> bshift), amask ? static_cast<Uint8>((p & amask) >> ashift) : Uint8{255}};
    }
    Uint32 join(Channels c) const {
        return static_cast<Uint32>(c.r) << rshift | static_cast<Uint32>(c.g) << gshift |
               static_cast<Uint32>(c.b) << bshift | ((static_cast<Uint32>(c.a) << ashift) & amask);
    }
};

}  // namespace

void blend_surface(SDL_Surface* destination, SDL_Surface* source, int x, int y) {
    if (!destination || !source) return;
    // Only the source rows and columns that land inside the destination are visited; the bounds
    // are worked out in 64 bits, as x and y may lie anywhere an int reaches.
    auto within = [](long long value, int length) { return static_cast<int>(std::clamp(value, 0LL, static_cast<long long>(length))); };
    const int first_row = within(-static_cast<long long>(y), source->h);
    const int end_row = within(static_cast<long long>(destination->h) - y, source->h);
    const int first_column = within(-static_cast<long long>(x), source->w);
    const int end_column = within(static_cast<long long>(destination->w) - x, source->w);
    if (first_row >= end_row || first_column >= end_column) return;
    SDL_LockSurface(destination);
    SDL_LockSurface(source);
    const SDL_PixelFormat* df = destination->format;
    const SDL_PixelFormat* sf = source->format;
    if (whole_byte_channels(df) && whole_byte_channels(sf)) {
        const ByteLayout dl(df), sl(sf);
        for (int i = first_row; i < end_row; ++i) {
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(destination->pixels) + (y + i) * destination->pitch) + x;
            const Uint32* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + i * source->pitch);
            for (int j = first_column; j < end_column; ++j) d[j] = dl.join(lay_over(sl.split(s[j]), dl.split(d[j])));
        }
    } else {
        for (int i = first_row; i < end_row; ++i) {
            for (int j = first_column; j < end_column; ++j) {
                const int dx = x + j;
                const int dy = y + i;
                Channels d, s;
                SDL_GetRGBA(get_pixel(destination, dx, dy), destination->format, &d.r, &d.g, &d.b, &d.a);
                SDL_GetRGBA(get_pixel(source, j, i), source->format, &s.r, &s.g, &s.b, &s.a);
                const Channels c = lay_over(s, d);
                put_pixel(destination, static_cast<Sint16>(dx), static_cast<Sint16>(dy),
                          SDL_MapRGBA(destination->format, c.r, c.g, c.b, c.a));
            }
        }
    }
    SDL_UnlockSurface(destination);
    SDL_UnlockSurface(source);
}

namespace {

Surface fit_icon(SDL_Surface* surface, int size, bool report) {
    if (!surface) return nullptr;
    if (surface->w <= 0 || surface->h <= 0 || too_large_to_scale(surface)) return nullptr;
    // A size below 0 names no size at all, as 0 does; zooming by a negative factor would mirror the icon.
    // An icon whose longer side is the size fits its square already.
    if (size <= 0 || size > kMaxIconSize || size == std::max(surface->w, surface->h)) return nullptr;
    const double w_ratio = static_cast<double>(size) / surface->w;
    const double h_ratio = static_cast<double>(size) / surface->h;
    // The smaller ratio, enlarging or shrinking: the icon fits its square on both sides, and a
    // thin one never grows past it.
    const double factor = std::min(w_ratio, h_ratio);
    if (report)
        std::fprintf(stderr, "*** x: %d y: %d - w ratio: %f h ratio: %f - Scaling Icon by: %f\n", surface->w,
                     surface->h, w_ratio, h_ratio, factor);
    // SDL_gfx zooms a picture of 8 bits a pixel without smoothing into one whose colour 0 is
    // transparent: such a picture is scaled from its 32-bit form, which keeps every colour (and
    // makes transparent only what its colour key says).
    const Surface full = surface->format->BitsPerPixel == 8 ? Surface(display_format_alpha(surface)) : nullptr;
    if (full) surface = full.get();
    SDL_Surface* zoomed = zoomSurface(surface, factor, factor, SMOOTHING_ON);
    if (!zoomed) return nullptr;
    SDL_Surface* converted = display_format_alpha(zoomed);
    SDL_FreeSurface(zoomed);
    return Surface(converted);
}

}  // namespace

Surface scale_icon(SDL_Surface* surface, int size) { return fit_icon(surface, size, true); }

Surface scale_icon_quietly(SDL_Surface* surface, int size) { return fit_icon(surface, size, false); }

SDL_Surface* scale_surface(SDL_Surface* surface, int width, int height) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    if (too_large_to_scale(surface) || !picture_size_allowed(width, height)) return nullptr;
    // As scale_icon does: every colour of a picture of 8 bits a pixel is kept.
    const Surface full = surface->format->BitsPerPixel == 8 ? Surface(display_format_alpha(surface)) : nullptr;
    if (full) surface = full.get();
    SDL_Surface* zoomed = zoomSurface(surface, static_cast<double>(width) / surface->w,
                                      static_cast<double>(height) / surface->h, SMOOTHING_ON);
    if (!zoomed) return nullptr;
    SDL_Surface* converted = display_format_alpha(zoomed);
    SDL_FreeSurface(zoomed);
    return converted;
}
