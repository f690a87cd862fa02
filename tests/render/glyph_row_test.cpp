#include "render/glyph_row.h"

#include "render/primitives.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class GlyphRowTest : public SdlTest {};

Surface screen_like(Uint8 r, Uint8 g, Uint8 b) {
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 40, 16, 0xf800, 0x07e0, 0x001f, 0));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

// Laid out or rendered whole, every text gives the pixels and the size the whole rendering gives:
// in faces of kerned pairs, overhanging glyphs and a fixed pitch, in each style, at several sizes and positions,
// for the rate's texts and for texts no layout can make.
TEST_F(GlyphRowTest, GivesThePixelsOfTheWholeRendering) {
    const char* faces[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
    const std::string texts[] = {"60.000000", "59.999001", "inf", "nan", "-0.500000", "1", "AVAV To.",
                                 "fjord", "W.", "\xe9t\xe9", " 7 "};
    const SDL_Color foreground{250, 220, 40, 0}, background{10, 20, 120, 0};
    for (const char* path : faces)
        for (int style : {TTF_STYLE_NORMAL, TTF_STYLE_BOLD, TTF_STYLE_ITALIC, TTF_STYLE_UNDERLINE})
        for (int size : {8, 11, 16, 23}) {
            SharedFont font(FontFace(TTF_OpenFont(path, size)));
            ASSERT_TRUE(font) << path;
            TTF_SetFontStyle(font.get(), style);
            GlyphRow row;
            for (int pass = 0; pass < 2; ++pass)  // the second time from what the first kept
                for (const std::string& text : texts)
                    for (int x : {0, 3, 300}) {
                        SCOPED_TRACE(std::string(path) + " style " + std::to_string(style) + " " + std::to_string(size) + " '" + text + "' at " +
                                     std::to_string(x));
                        Surface whole = screen_like(0, 90, 0), laid = screen_like(0, 90, 0);
                        draw_text(whole.get(), TextFace(font.get()), foreground, background, x, 5, text, nullptr, 1, 0);
                        const SDL_Rect drawn =
                            draw_glyph_row(laid.get(), row, font, foreground, background, x, 5, text);
                        EXPECT_TRUE(same_pixels(whole.get(), laid.get()));
                        int w = 0, h = 0;
                        ASSERT_EQ(TTF_SizeText(font.get(), text.c_str(), &w, &h), 0);
                        const SDL_Rect size = glyph_row_size(row, font, foreground, background, text);
                        EXPECT_EQ(size.w, w);
                        EXPECT_EQ(size.h, h);
                        EXPECT_EQ(drawn.x, x);
                        EXPECT_EQ(drawn.w, w);
                        EXPECT_EQ(drawn.h, h);
                    }
        }
}

// The renderings are of the face and colours they were made with: another colour, or another
// face opened where a closed one was, draws its own pixels.
TEST_F(GlyphRowTest, StartsOverForAnotherFaceOrColour) {
    GlyphRow row;
    const SDL_Color white{255, 255, 255, 0}, black{0, 0, 0, 0}, red{255, 0, 0, 0};
    for (int size : {9, 21}) {
        SharedFont font(FontFace(TTF_OpenFont(kTestFont, size)));
        ASSERT_TRUE(font);
        for (SDL_Color foreground : {white, red}) {
            Surface whole = screen_like(0, 0, 0), laid = screen_like(0, 0, 0);
            draw_text(whole.get(), TextFace(font.get()), foreground, black, 0, 0, "60.000000", nullptr, 1, 0);
            draw_glyph_row(laid.get(), row, font, foreground, black, 0, 0, "60.000000");
            EXPECT_TRUE(same_pixels(whole.get(), laid.get())) << size;
        }
    }
    Surface s = screen_like(0, 0, 0);
    EXPECT_EQ(draw_glyph_row(s.get(), row, SharedFont{}, white, black, 0, 0, "1").w, 0) << "no font, nothing drawn";
}

}  // namespace
