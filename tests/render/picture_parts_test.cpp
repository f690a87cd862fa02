#include "render/picture_parts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PicturePartsTest = SdlTest;

// A 256 x 16 picture in SDL_DisplayFormatAlpha's format: column x has alpha x, each row other
// colours, so every alpha meets dark, light and mixed colours.
Surface every_alpha() {
    Surface s(make_surface(256, 16, 0, 0, 0, 0));
    SDL_LockSurface(s.get());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            const Uint8 r = static_cast<Uint8>(y * 17), g = static_cast<Uint8>(255 - y * 13), b = static_cast<Uint8>(x ^ (y * 29));
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                SDL_MapRGBA(s->format, r, g, b, static_cast<Uint8>(x));
        }
    SDL_UnlockSurface(s.get());
    return s;
}

// A destination of the screen's format (or another) painted with a pattern of colours.
Surface patterned(int bits, int w = 320, int h = 40) {
    const SDL_PixelFormat* f = SDL_GetVideoSurface()->format;
    Surface s(bits == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0)
                         : SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 7) {
            SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), 7, 1};
            SDL_FillRect(s.get(), &r, SDL_MapRGB(s->format, static_cast<Uint8>(x * 3), static_cast<Uint8>(y * 11), static_cast<Uint8>(x ^ y)));
        }
    return s;
}

// Drawn through its parts, a picture gives the pixels one plain blit gives: for every alpha, on
// the screen's 16-bit format and on a 32-bit surface, whole and in pieces, within a clip, and at
// an edge of the destination.
TEST_F(PicturePartsTest, ThePixelsAreThoseOfOnePlainBlit) {
    Surface image = every_alpha();
    struct Case {
        const char* what;
        SDL_Rect source;
        int x, y;
        SDL_Rect clip;  // 0 wide: none
    } cases[] = {
        {"whole", {0, 0, 256, 16}, 10, 5, {0, 0, 0, 0}},
        {"a piece from inside", {37, 3, 150, 9}, 40, 20, {0, 0, 0, 0}},
        {"within a clip", {0, 0, 256, 16}, 30, 12, {61, 14, 90, 7}},
        {"over the left and top edges", {0, 0, 256, 16}, -45, -6, {0, 0, 0, 0}},
        {"over the right and bottom edges", {0, 0, 256, 16}, 200, 33, {0, 0, 0, 0}},
    };
    for (int bits : {16, 32}) {
        PictureParts parts;
        Surface plain = patterned(bits), through = patterned(bits);
        for (const Case& c : cases) {
            // Drawn twice, so that the second draw is the one from the kept copy.
            for (int again = 0; again < 2; ++again) {
                for (SDL_Surface* s : {plain.get(), through.get()}) {
                    SDL_Rect clip = c.clip;
                    SDL_SetClipRect(s, c.clip.w ? &clip : nullptr);
                }
                SDL_Rect source = c.source, at{static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), 0, 0};
                SDL_BlitSurface(image.get(), &source, plain.get(), &at);
                draw_picture_parts(through.get(), image.get(), parts, c.x, c.y, c.source);
                EXPECT_TRUE(same_pixels(plain.get(), through.get())) << bits << " bits, " << c.what;
            }
        }
    }
}

// A copy is coded only for a picture in SDL_DisplayFormatAlpha's format with its alpha heeded,
// drawn on a 16-bit surface; everything else is drawn as it is. The copy is kept for the same
// picture and destination, and made again for another of either, or once the destination's format
// changed (as a new video mode changes the screen's).
TEST_F(PicturePartsTest, ACopyIsCodedForADisplayAlphaPictureOnASixteenBitScreen) {
    Surface image = every_alpha();
    Surface sixteen = patterned(16), thirty_two = patterned(32);
    PictureParts parts;
    EXPECT_TRUE(picture_parts(parts, image.get(), sixteen.get()).has_copy());
    const std::size_t made = parts.runs.size();
    const SDL_Surface* coded = parts.coded.get();
    EXPECT_EQ(picture_parts(parts, image.get(), sixteen.get()).coded.get(), coded) << "kept";
    EXPECT_EQ(parts.runs.size(), made) << "kept";
    EXPECT_GT(parts.bytes, 0u);
    EXPECT_FALSE(picture_parts(parts, image.get(), thirty_two.get()).has_copy()) << "a 32-bit destination";
    EXPECT_EQ(parts.bytes, 0u);

    Surface unheeded = every_alpha();
    SDL_SetAlpha(unheeded.get(), 0, 255);
    EXPECT_FALSE(picture_parts(parts, unheeded.get(), sixteen.get()).has_copy()) << "alpha not heeded";
    Surface plain16(SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0xf800, 0x07e0, 0x001f, 0));
    EXPECT_FALSE(picture_parts(parts, plain16.get(), sixteen.get()).has_copy()) << "no alpha channel";
    EXPECT_FALSE(picture_parts(parts, nullptr, sixteen.get()).has_copy());

    // After a change of the destination's format version the copy is made anew, and the pixels
    // are still those of the plain blit.
    PictureParts kept;
    Surface plain = patterned(16), through = patterned(16);
    draw_picture_parts(through.get(), image.get(), kept, 0, 0, SDL_Rect{0, 0, 256, 16});
    ++through->format_version;
    SDL_Rect at{0, 20, 0, 0};
    SDL_BlitSurface(image.get(), nullptr, plain.get(), &at);
    at = SDL_Rect{0, 0, 0, 0};
    SDL_BlitSurface(image.get(), nullptr, plain.get(), &at);
    draw_picture_parts(through.get(), image.get(), kept, 0, 20, SDL_Rect{0, 0, 256, 16});
    EXPECT_TRUE(same_pixels(plain.get(), through.get()));
}

TEST_F(PicturePartsTest, OnlyAPictureOpaqueEverywhereIsSolid) {
    Surface opaque(make_surface(4, 4, 10, 20, 30, 255));
    EXPECT_TRUE(solid_surface(opaque.get()));
    SDL_Rect corner{3, 3, 1, 1};
    SDL_FillRect(opaque.get(), &corner, SDL_MapRGBA(opaque->format, 200, 100, 50, 254));
    EXPECT_FALSE(solid_surface(opaque.get()));
    Surface plain(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 16, 0xf800, 0x7e0, 0x1f, 0));
    EXPECT_TRUE(solid_surface(plain.get()));
    EXPECT_FALSE(solid_surface(nullptr));
}

}  // namespace
