#include "hw/display_format.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using DisplayFormatTest = SdlTest;

// A 32-bit picture of the masks, every pixel different, with alphas from clear to opaque.
Surface picture(Uint32 rmask, Uint32 gmask, Uint32 bmask, Uint32 amask, int w = 37, int h = 11) {
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, rmask, gmask, bmask, amask));
    if (!s) return s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 n = static_cast<Uint32>(y * w + x);
            const Uint8 alpha = (x % 5 == 0) ? 0 : (x % 5 == 1) ? 255 : static_cast<Uint8>(n * 37 + 1);
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(n * 7), static_cast<Uint8>(n * 13 + 5),
                            static_cast<Uint8>(255 - n * 3), alpha);
        }
    return s;
}

Surface copy_of(SDL_Surface* s) {
    Surface copy(SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, s->format->BitsPerPixel, s->format->Rmask,
                                      s->format->Gmask, s->format->Bmask, s->format->Amask));
    if (!copy) return copy;
    for (int y = 0; y < s->h; ++y)
        std::memcpy(static_cast<Uint8*>(copy->pixels) + y * copy->pitch, static_cast<Uint8*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * s->format->BytesPerPixel);
    SDL_SetAlpha(copy.get(), s->flags & (SDL_SRCALPHA | SDL_RLEACCELOK), s->format->alpha);
    if (s->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(copy.get(), SDL_SRCCOLORKEY, s->format->colorkey);
    return copy;
}

// What SDL_DisplayFormatAlpha makes of the picture, and what into_display_format makes of the
// same picture given up, are the same surface: format, flags and pixels.
void expect_as_sdl_makes_it(Surface given, const char* name) {
    Surface kept = copy_of(given.get());
    ASSERT_TRUE(kept) << name;
    const Surface expected(SDL_DisplayFormatAlpha(kept.get()));
    const Surface made = into_display_format(std::move(given));
    ASSERT_TRUE(expected) << name;
    ASSERT_TRUE(made) << name;
    const SDL_PixelFormat* e = expected->format;
    const SDL_PixelFormat* m = made->format;
    EXPECT_EQ(m->BitsPerPixel, e->BitsPerPixel) << name;
    EXPECT_EQ(m->Rmask, e->Rmask) << name;
    EXPECT_EQ(m->Gmask, e->Gmask) << name;
    EXPECT_EQ(m->Bmask, e->Bmask) << name;
    EXPECT_EQ(m->Amask, e->Amask) << name;
    EXPECT_EQ(m->alpha, e->alpha) << name;
    EXPECT_EQ(made->flags, expected->flags) << name;
    ASSERT_EQ(made->w, expected->w) << name;
    ASSERT_EQ(made->h, expected->h) << name;
    for (int y = 0; y < made->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<Uint8*>(made->pixels) + y * made->pitch,
                              static_cast<Uint8*>(expected->pixels) + y * expected->pitch,
                              static_cast<std::size_t>(made->w) * 4),
                  0)
            << name << ": row " << y;
}

TEST_F(DisplayFormatTest, APictureComesOutAsSdlsOwnConversionMakesIt) {
    ASSERT_TRUE(screen());
    // As a PNG decodes on a little-endian machine (red in the low byte), the swap's case.
    expect_as_sdl_makes_it(picture(0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000), "red low");
    // Already in the target's order, and one of a width whose rows are padded by nothing.
    expect_as_sdl_makes_it(picture(0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000), "red high");
    expect_as_sdl_makes_it(picture(0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000, 1, 1), "one pixel");
    // Without SDL_SRCALPHA, and with a colour key: SDL converts those itself.
    Surface plain = picture(0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    SDL_SetAlpha(plain.get(), 0, 255);
    expect_as_sdl_makes_it(std::move(plain), "alpha not heeded");
    Surface keyed = picture(0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    SDL_SetColorKey(keyed.get(), SDL_SRCCOLORKEY, 0);
    expect_as_sdl_makes_it(std::move(keyed), "colour key");
    // No alpha channel at all.
    expect_as_sdl_makes_it(picture(0x000000ff, 0x0000ff00, 0x00ff0000, 0), "no alpha");
    EXPECT_FALSE(into_display_format(Surface{}));
}

}  // namespace
