#include "render/picture_parts.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PicturePartsTest = SdlTest;

std::string runs(const std::vector<SDL_Rect>& rects) {
    std::string text;
    for (const SDL_Rect& r : rects)
        text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                std::to_string(r.h) + ")";
    return text;
}

void fill(SDL_Surface* s, SDL_Rect r, Uint8 alpha) {
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 200, 100, 50, alpha));
}

// A picture's bands of eight rows are cut into runs of columns by the lowest and highest alpha in
// each column of the band: opaque runs, partly transparent ones, and fully transparent ones left out.
TEST_F(PicturePartsTest, APictureIsCutIntoOpaqueAndTranslucentRunsPerBandOfRows) {
    Surface image(make_surface(20, 12, 0, 0, 0, 0));
    fill(image.get(), SDL_Rect{4, 0, 8, 12}, 255);  // an opaque panel over both bands
    fill(image.get(), SDL_Rect{12, 2, 2, 1}, 128);  // a soft edge in the first band
    fill(image.get(), SDL_Rect{6, 9, 1, 1}, 0);     // a hole in the panel, in the second band
    PictureParts parts;
    const PictureParts& found = picture_parts(parts, image.get());
    ASSERT_NE(found.opaque, nullptr);
    EXPECT_EQ(runs(found.solid), "(4,0 8x8)(4,8 2x4)(7,8 5x4)");
    EXPECT_EQ(runs(found.blended), "(12,0 2x8)(6,8 1x4)");

    // Found once: the same image gives the same parts, another image parts of its own.
    EXPECT_EQ(&picture_parts(parts, image.get()), &found);
    Surface other(make_surface(3, 3, 0, 0, 0, 255));
    EXPECT_EQ(runs(picture_parts(parts, other.get()).solid), "(0,0 3x3)");
    EXPECT_TRUE(picture_parts(parts, nullptr).solid.empty());
}

// A band of many short runs is laid over whole, from its first visible column to its last.
TEST_F(PicturePartsTest, ABandOfManyShortRunsIsOneBlendedRun) {
    Surface comb(make_surface(64, 8, 0, 0, 0, 0));
    for (int x = 2; x < 60; x += 2) fill(comb.get(), SDL_Rect{static_cast<Sint16>(x), 0, 1, 8}, 255);
    PictureParts parts;
    const PictureParts& found = picture_parts(parts, comb.get());
    EXPECT_EQ(runs(found.solid), "");
    EXPECT_EQ(runs(found.blended), "(2,0 57x8)");
}

TEST_F(PicturePartsTest, APictureWithoutAnAlphaTheBlitHeedsIsOneBlendedPart) {
    Surface plain(SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 4, 32, 0xff0000, 0xff00, 0xff, 0));
    PictureParts parts;
    EXPECT_EQ(runs(picture_parts(parts, plain.get()).blended), "(0,0 5x4)");
    Surface unheeded(make_surface(5, 4, 0, 0, 0, 0));
    SDL_SetAlpha(unheeded.get(), 0, 255);
    EXPECT_EQ(runs(picture_parts(parts, unheeded.get()).blended), "(0,0 5x4)");
}

TEST_F(PicturePartsTest, OnlyAPictureOpaqueEverywhereIsSolid) {
    Surface opaque(make_surface(4, 4, 10, 20, 30, 255));
    EXPECT_TRUE(solid_surface(opaque.get()));
    fill(opaque.get(), SDL_Rect{3, 3, 1, 1}, 254);
    EXPECT_FALSE(solid_surface(opaque.get()));
    Surface plain(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 16, 0xf800, 0x7e0, 0x1f, 0));
    EXPECT_TRUE(solid_surface(plain.get()));
    EXPECT_FALSE(solid_surface(nullptr));
}

}  // namespace
