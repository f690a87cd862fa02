#include "render/cross_fade.h"

#include "render/pixel_565.h"
#include "render/primitives.h"

#include <cstring>

namespace {

bool plain_picture(const SDL_Surface* s) { return is_565(s->format) && !(s->flags & SDL_SRCCOLORKEY); }

#if defined(__SSE2__)
// Eight pixels at once, each channel of each in a 16-bit lane: the products (at most 63 * 31 either
// way) fit a lane, and its arithmetic shift rounds down as the formula does.
using Lanes = Uint16 __attribute__((vector_size(16)));
using SignedLanes = Sint16 __attribute__((vector_size(16)));

inline Lanes mix(Lanes d, Lanes s, Sint16 alpha) {
    const SignedLanes from = reinterpret_cast<SignedLanes>(d);
    return reinterpret_cast<Lanes>(from + ((reinterpret_cast<SignedLanes>(s) - from) * alpha >> 5));
}

inline void blend_eight(Uint16* out, const Uint16* from, const Uint16* to, Sint16 alpha) {
    Lanes s, d;
    std::memcpy(&s, to, sizeof s);
    std::memcpy(&d, from, sizeof d);
    const Lanes red = mix(d >> 11, s >> 11, alpha);
    const Lanes green = mix(d >> 5 & 63, s >> 5 & 63, alpha);
    const Lanes blue = mix(d & 31, s & 31, alpha);
    const Lanes pixels = red << 11 | green << 5 | blue;
    std::memcpy(out, &pixels, sizeof pixels);
}
#endif

// One row: to laid over from at a five-bit alpha, as blend_565 lays a pixel over another (SDL's 50%
// blend at alpha 128 gives the same: each channel halved down).
void blend_row(Uint16* out, const Uint16* from, const Uint16* to, int w, Uint32 alpha) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= w; i += 8) blend_eight(out + i, from + i, to + i, static_cast<Sint16>(alpha));
#endif
    for (; i < w; ++i) out[i] = blend_565(from[i], spread_565(to[i]), alpha);
}

// Whether draw_cross_fade draws the step (given the screen unlocked).
bool drawn_in_one_pass(const SDL_Surface* screen, const SDL_Surface* from, const SDL_Surface* to, int alpha) {
    return screen && from && to && alpha >= 0 && alpha <= 254 && is_565(screen->format) && plain_picture(from) &&
           plain_picture(to) && from->w == to->w && from->h == to->h && !SDL_MUSTLOCK(from) && !SDL_MUSTLOCK(to);
}

}  // namespace

int cross_fade_level(const SDL_Surface* screen, const SDL_Surface* from, const SDL_Surface* to, int alpha) {
    return drawn_in_one_pass(screen, from, to, alpha) ? alpha & ~7 : alpha;
}

bool draw_cross_fade(SDL_Surface* screen, SDL_Surface* from, SDL_Surface* to, int alpha, int x, int y,
                     const SDL_Rect& source) {
    if (!drawn_in_one_pass(screen, from, to, alpha)) return false;
    BlitPart part;
    if (!clip_blit(screen->clip_rect, from->w, from->h, x, y, source, part)) return true;
    // SDL refuses to blit onto a surface someone holds locked.
    if (screen->locked) return false;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
    const Uint32 five_bits = static_cast<Uint32>(alpha) >> 3;
    for (int r = 0; r < part.h; ++r) {
        auto at = [&](SDL_Surface* s, int px, int py) {
            return reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + py * s->pitch) + px;
        };
        Uint16* out = at(screen, part.dx, part.dy + r);
        const Uint16* old_row = at(from, part.sx, part.sy + r);
        if (five_bits == 0) std::memcpy(out, old_row, static_cast<std::size_t>(part.w) * 2);
        else blend_row(out, old_row, at(to, part.sx, part.sy + r), part.w, five_bits);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}
