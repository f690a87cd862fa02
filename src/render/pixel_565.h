#pragma once
// The 5-6-5 screen's pixels: its format and the blend of one pixel over another.
#include <SDL/SDL.h>

// SDL's 5-6-5 format: red high, green in the middle, blue low, no alpha channel.
inline bool is_565(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 2 && f->Rmask == 0xf800 && f->Gmask == 0x07e0 && f->Bmask == 0x001f && f->Amask == 0;
}

// A 5-6-5 pixel with its three channels spread apart in one word, green above, so that the three
// are worked out at once.
inline Uint32 spread_565(Uint32 pixel) { return (pixel | pixel << 16) & 0x07e0f81f; }

// The spread colour laid over the 5-6-5 pixel under at a five-bit alpha, as SDL's 5-6-5 blit with
// an alpha lays a pixel over another: each channel comes out as d + (s - d) * alpha / 32 rounded
// down, d its value under and s in the colour.
inline Uint16 blend_565(Uint32 under, Uint32 spread_colour, Uint32 alpha) {
    Uint32 d = spread_565(under);
    d += (spread_colour - d) * alpha >> 5;
    d &= 0x07e0f81f;
    return static_cast<Uint16>(d | d >> 16);
}
