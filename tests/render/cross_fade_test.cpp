#include "render/cross_fade.h"
#include "render/primitives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using CrossFadeTest = SdlTest;

// A surface of the screen's 5-6-5 format whose pixels run through every value of each channel
// against the others (seeded, so that the two pictures of a fade differ everywhere).
Surface picture(int w, int h, std::uint32_t seed) {
    const SDL_PixelFormat* f = SDL_GetVideoSurface()->format;
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0));
    SDL_LockSurface(s.get());
    std::uint32_t v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            // Extremes of each channel often, so that the largest differences either way meet.
            Uint16 p = static_cast<Uint16>(v >> 16);
            if ((x + y) % 5 == 0) p = (x & 1) ? 0xffff : 0x0000;
            if ((x + y) % 7 == 0) p = static_cast<Uint16>(p ^ 0xf81f);
            reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = p;
        }
    SDL_UnlockSurface(s.get());
    return s;
}

// The step as the two blits draw it: from as it is, then to at the alpha.
void blits(SDL_Surface* screen, SDL_Surface* from, SDL_Surface* to, int alpha, int x, int y, SDL_Rect source) {
    draw_opaque_surface(screen, from, x, y, &source);
    draw_surface(screen, to, x, y, alpha, &source);
}

// Every alpha a fade step draws gives the pixels of the two blits, whole and in pieces, within a
// clip and over each edge of the screen.
TEST_F(CrossFadeTest, EveryStepHasThePixelsOfTheTwoBlits) {
    ASSERT_EQ(SDL_GetVideoSurface()->format->Gmask, 0x07e0u) << "a 5-6-5 screen";
    Surface from = picture(320, 240, 1), to = picture(320, 240, 2);
    struct Case {
        const char* what;
        SDL_Rect source;
        int x, y;
        SDL_Rect clip;  // 0 wide: none
    } cases[] = {
        {"whole", {0, 0, 320, 240}, 0, 0, {0, 0, 0, 0}},
        {"a piece from inside, at an odd column", {37, 3, 151, 90}, 41, 20, {0, 0, 0, 0}},
        {"within a clip", {0, 0, 320, 240}, 0, 0, {61, 14, 93, 70}},
        {"over the left and top edges", {0, 0, 320, 240}, -45, -6, {0, 0, 0, 0}},
        {"over the right and bottom edges", {0, 0, 320, 240}, 201, 133, {0, 0, 0, 0}},
        {"a source rectangle reaching before the picture", {-9, -4, 320, 240}, 3, 5, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Surface plain = picture(320, 240, 3), fused = picture(320, 240, 3);
        for (int alpha = 0; alpha <= 254; ++alpha) {
            for (SDL_Surface* s : {plain.get(), fused.get()}) {
                SDL_Rect clip = c.clip;
                SDL_SetClipRect(s, c.clip.w ? &clip : nullptr);
            }
            blits(plain.get(), from.get(), to.get(), alpha, c.x, c.y, c.source);
            ASSERT_TRUE(draw_cross_fade(fused.get(), from.get(), to.get(), alpha, c.x, c.y, c.source)) << c.what;
            ASSERT_TRUE(same_pixels(plain.get(), fused.get())) << c.what << ", alpha " << alpha;
        }
    }
}

// What the one pass does not draw as the blits would is left to them, with nothing drawn: another
// format of the screen or of a picture, pictures of two sizes, a colour key, an alpha beyond 254.
TEST_F(CrossFadeTest, WhatItCannotDrawAsTheBlitsItLeavesToThem) {
    const SDL_Rect whole{0, 0, 64, 32};
    Surface screen = picture(64, 32, 9);
    const std::uint64_t before = screen_hash(screen.get());
    Surface from = picture(64, 32, 1), to = picture(64, 32, 2);
    Surface wide = picture(65, 32, 2);
    Surface keyed = picture(64, 32, 2);
    SDL_SetColorKey(keyed.get(), SDL_SRCCOLORKEY, 0);
    Surface deep(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 32, 32, 0xff0000, 0xff00, 0xff, 0));
    Surface fifteen(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 32, 16, 0x7c00, 0x03e0, 0x001f, 0));
    EXPECT_FALSE(draw_cross_fade(screen.get(), from.get(), wide.get(), 90, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), from.get(), keyed.get(), 90, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), keyed.get(), to.get(), 90, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), deep.get(), to.get(), 90, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(fifteen.get(), from.get(), to.get(), 90, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), from.get(), to.get(), 255, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), from.get(), to.get(), -3, 0, 0, whole));
    EXPECT_FALSE(draw_cross_fade(screen.get(), nullptr, to.get(), 90, 0, 0, whole));
    EXPECT_EQ(screen_hash(screen.get()), before);
}

}  // namespace
