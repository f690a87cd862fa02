/*
 * Exercises the drawing primitives by rendering into the test screen or into small in-memory
 * surfaces and reading the pixels back. Most tests walk a table of cases whose expected numbers
 * were worked out by hand, so a changed rule shows up as the one row that covers it. The screen
 * and a surface's alpha setting both outlive a draw, so a loop clears the screen or makes fresh
 * surfaces before each case. Background boxes of a known colour stand in for text extents, which
 * ties the alignment cases to the metrics of one font.
 */
#include "render/primitives.h"

#include "render/render_fixtures.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class PrimitivesTest : public SdlTest {};

// A surface without an alpha channel, as the screen and the dialog's background are.
SDL_Surface* make_plain_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // The alpha mask is 0, so SDL leaves SDL_SRCALPHA unset on the new surface; a test that later
    // finds the flag set knows the draw call set it. The caller owns the result, and the tests
    // wrap it in a Surface.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return s;
}

// The first and one-past-last columns of screen row y whose colour is c.
std::pair<int, int> screen_span(int y, SDL_Color c) {
    // The match is exact, so it suits only colours the screen's format reproduces. Gaps inside the
    // run go unnoticed: only the outermost matching columns count, which lets a text's background
    // box be measured although glyphs cover part of it.
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x) {
        const SDL_Color p = screen_rgb(x, y);
        if (p.r == c.r && p.g == c.g && p.b == c.b) {
            if (first < 0) first = x;
            last = x;
        }
    }
    // Without a match both values are -1, so checking first alone tells that the colour is absent
    // from the row. Otherwise second - first is the width.
    return {first, first < 0 ? -1 : last + 1};
}

// The alpha is compared with 255 as a whole int and cut to 8 bits only afterwards. So 256 leaves
// the surface alone, while -256 passes as below 255 and is stored as 0.
TEST_F(PrimitivesTest, DrawSurfaceSetsTheSurfaceAlphaOnlyBelow255) {
    struct Case {
        int earlier;  // alpha of an earlier call, or 255 for none
        int alpha;
        bool srcalpha;
        // The per-surface alpha in the pixel format, which is 255 on a new surface. On its own it
        // can't tell "never set" from "set to 255", so srcalpha is checked beside it.
        int surface_alpha;
    };
    const Case cases[] = {
        {255, 255, false, 255},  // no call
        {255, 300, false, 255},  // above 255: no call either
        {255, 256, false, 255},  // not cut to its low 8 bits (0) before the comparison
        {255, 254, true, 254},
        {255, 100, true, 100},
        {255, -1, true, 255},    // negative counts as below; its low 8 bits are 255
        {255, -256, true, 0},
        {100, 255, true, 100},   // the earlier alpha stays in force
        {100, 300, true, 100},
        {100, -1, true, 255},
    };
    for (const Case& c : cases) {
        // A new source for each case, because the flag and alpha stay on the surface after the
        // draw and would leak into the next row.
        Surface source(make_plain_surface(4, 4, 255, 255, 255));
        if (c.earlier != 255) draw_surface(screen(), source.get(), 0, 0, c.earlier, nullptr);
        EXPECT_EQ(draw_surface(screen(), source.get(), 0, 0, c.alpha, nullptr), 0);
        EXPECT_EQ((source->flags & SDL_SRCALPHA) != 0, c.srcalpha) << "earlier " << c.earlier << " alpha " << c.alpha;
        EXPECT_EQ(source->format->alpha, c.surface_alpha) << "earlier " << c.earlier << " alpha " << c.alpha;
    }
}

// Passing 255 means "leave the surface's alpha as it is", not "draw opaque": a caller that shares
// a surface gets the last lower alpha again.
TEST_F(PrimitivesTest, DrawSurfaceWith255AfterAnEarlierAlphaDrawsTranslucentAgain) {
    Surface source(make_plain_surface(4, 4, 255, 255, 255));
    draw_surface(screen(), source.get(), 0, 0, 100, nullptr);
    SDL_FillRect(screen(), nullptr, 0);
    draw_surface(screen(), source.get(), 10, 20, 255, nullptr);
    const SDL_Color p = screen_rgb(11, 21);
    // White at alpha 100 over black gives about 255 * 100 / 255 = 100. The margin of 8 covers the
    // rounding of the 16-bit screen's 5- or 6-bit channels.
    EXPECT_NEAR(p.r, 100, 8) << "drawn at the earlier alpha 100 over black";
    EXPECT_NEAR(p.g, 100, 8);
    EXPECT_EQ(screen_rgb(9, 21).r, 0) << "nothing left of the position";
}

TEST_F(PrimitivesTest, DrawSurfaceThroughASourceRectangleAndWithoutSource) {
    Surface source(make_plain_surface(20, 20, 0, 255, 0));
    const SDL_Rect part{5, 5, 3, 2};
    EXPECT_EQ(draw_surface(screen(), source.get(), 50, 60, 255, &part), 0);
    // The part is 3 wide and 2 high, so it fills columns 50 to 52 of rows 60 and 61. Row 62 is the
    // first that must stay free of it.
    EXPECT_EQ(screen_span(60, SDL_Color{0, 255, 0, 0}), std::make_pair(50, 53));
    EXPECT_EQ(screen_span(62, SDL_Color{0, 255, 0, 0}).first, -1) << "only two rows";
    EXPECT_EQ(part.w, 3) << "the caller's rectangle is left alone";
    // A missing source counts as success with nothing drawn, so callers need not check for a
    // picture before drawing it.
    EXPECT_EQ(draw_surface(screen(), nullptr, 0, 0, 100, nullptr), 0);
}

// Texts of known width in DejaVu Sans 12 (fonts-dejavu-core).
constexpr const char* kText51 = "nnnnnni";
constexpr const char* kText100 = "nnnnnnnniiiiiiiiiiii";

// Render mode 1 paints a background box behind the text, and the box's extent on the text's top
// row is what gets measured. x is the left edge, centre or right edge of the text for alignments
// 0, 1 and 2; other values act as 0.
TEST_F(PrimitivesTest, DrawTextAlignmentMovesTheTextByItsVisibleWidth) {
    Font font = make_font(12, 1);
    ASSERT_TRUE(font.font);
    int w51 = 0, w100 = 0;
    TTF_SizeText(font.font.get(), kText51, &w51, nullptr);
    TTF_SizeText(font.font.get(), kText100, &w100, nullptr);
    // The expected columns below are literal numbers, so with another font they would all be off;
    // stopping here names the cause instead of listing misplaced texts.
    ASSERT_EQ(w51, 51) << "the font is not the one these cases were measured with";
    ASSERT_EQ(w100, 100);
    const SDL_Color bg{0, 0, 255, 0};
    struct Case {
        const char* text;
        int x;
        int alignment;
        int rect_w;  // 0: no source rectangle
        int first, end;
    };
    // The width used for aligning is the smaller of the text's and the rectangle's. The 100 wide
    // text cut to 40 starts at 200 - 40 = 160 or 200 - 40 / 2 = 180; with a rectangle of 80 the 51
    // wide text still starts at 100 - 25 = 75.
    const Case cases[] = {
        {kText51, 100, 1, 0, 75, 126},    // 100 - 51 / 2
        {kText51, 100, 2, 0, 49, 100},    // 100 - 51
        {kText51, 100, 0, 0, 100, 151},
        {kText51, 100, 3, 0, 100, 151},
        {kText51, 100, -1, 0, 100, 151},
        {kText100, 200, 2, 40, 160, 200},  // cut to 40 and right-aligned as 40 wide
        {kText100, 200, 1, 40, 180, 220},  // centred as 40 wide
        {kText51, 100, 1, 80, 75, 126},    // a wider rectangle: the text's own width counts
        {kText51, 100, 2, 80, 49, 100},
    };
    for (const Case& c : cases) {
        // The box of the previous case would otherwise widen the span found on row 50.
        SDL_FillRect(screen(), nullptr, 0);
        const SDL_Rect rect{0, 0, static_cast<Uint16>(c.rect_w), 15};
        EXPECT_EQ(draw_text(screen(), TextFace(font.font.get()), font.foreground, bg, c.x, 50, c.text,
                            c.rect_w ? &rect : nullptr, 1, c.alignment),
                  0);
        EXPECT_EQ(screen_span(50, bg), std::make_pair(c.first, c.end))
            << c.text << " at " << c.x << " alignment " << c.alignment << " rectangle " << c.rect_w;
    }
}

// Mode 0 is solid and mode 1 shaded with a box; 2 and the values outside the range, 9 and -1, all
// give antialiased text without a box.
TEST_F(PrimitivesTest, DrawTextRenderModes) {
    Font font = make_font(12, 0);
    const SDL_Color bg{0, 0, 255, 0};
    struct Case {
        int mode;
        bool background_box;
        bool antialiased;
    };
    // Shaded text is antialiased against its background box; solid text has one colour.
    const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {9, false, true}, {-1, false, true}};
    for (const Case& c : cases) {
        SDL_FillRect(screen(), nullptr, 0);
        draw_text(screen(), TextFace(font.font.get()), font.foreground, bg, 10, 10, "Quillmate", nullptr, c.mode, 0);
        // Counts the distinct colours in the text's area. Solid text on the cleared screen can
        // give only black and the foreground, while antialiased edges add shades, hence the
        // threshold of 3.
        std::set<Uint32> colours;
        for (int y = 10; y < 25; ++y)
            for (int x = 10; x < 70; ++x) {
                const SDL_Color p = screen_rgb(x, y);
                colours.insert(static_cast<Uint32>(p.r) << 16 | p.g << 8 | p.b);
            }
        // Row 10 is the text's top row and column 10 its left edge, so the background colour is
        // found there just when a box was painted.
        EXPECT_EQ(screen_span(10, bg).first == 10, c.background_box) << "mode " << c.mode;
        EXPECT_EQ(colours.size() > 3, c.antialiased) << "mode " << c.mode << ": " << colours.size() << " colours";
    }
}

TEST_F(PrimitivesTest, DrawTextOfNothingDrawsNothing) {
    Font font = make_font(12, 1);
    SDL_FillRect(screen(), nullptr, 0);
    // Mode 1 is chosen because it would paint a box: even an empty one would show up in the
    // background colour on row 10.
    EXPECT_EQ(draw_text(screen(), TextFace(font.font.get()), font.foreground, SDL_Color{0, 0, 255, 0}, 10, 10, "", nullptr, 1, 0), 0);
    EXPECT_EQ(draw_text(screen(), nullptr, font.foreground, font.background, 10, 10, "text", nullptr, 1, 0), 0);
    EXPECT_EQ(screen_span(10, SDL_Color{0, 0, 255, 0}).first, -1);
}

// A plain SDL 1.2 blit between two surfaces with alpha channels leaves the destination's alpha
// untouched, so text blitted that way onto a transparent surface would stay invisible.
TEST_F(PrimitivesTest, AntialiasedTextShowsOnATransparentSurface) {
    // The rendered contents of a menu start fully transparent; a label drawn there must carry
    // its own alpha, or the menu shows no labels at all.
    Font font = make_font(24, 2);
    const SDL_Color yellow{255, 255, 0, 0};
    Surface target(make_surface(130, 40, 0, 0, 0, 0));
    draw_text(target.get(), TextFace(font.font.get()), yellow, font.background, 2, 2, "Quillmate", nullptr, 2, 0);
    int opaque = 0, partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 130; ++x) {
            const Rgba c = rgba_at(target.get(), x, y);
            if (c.a == 255) {
                ++opaque;
                // Fully covered pixels must be the exact text colour. The transparent black
                // underneath must not darken them.
                EXPECT_EQ(c, (Rgba{255, 255, 0, 255}));
            } else if (c.a > 0) {
                ++partial;
            }
        }
    // Both counts are loose lower limits: glyph interiors must come out opaque and their edges
    // partly transparent, without tying the test to an exact rasterisation.
    EXPECT_GT(opaque, 100);
    EXPECT_GT(partial, 50);
    EXPECT_EQ(rgba_at(target.get(), 0, 0).a, 0) << "outside the text stays transparent";

    // Through a source rectangle the part outside it stays transparent, the part inside is the same.
    Surface cut(make_surface(130, 40, 0, 0, 0, 0));
    const SDL_Rect rect{0, 0, 20, 40};
    draw_text(cut.get(), TextFace(font.font.get()), yellow, font.background, 2, 2, "Quillmate", &rect, 2, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 130; ++x) {
            // The text starts at x 2 and the rectangle is 20 wide, so column 21 is the last that
            // may carry text.
            const Rgba expected = x < 22 ? rgba_at(target.get(), x, y) : Rgba{0, 0, 0, 0};
            ASSERT_EQ(rgba_at(cut.get(), x, y), expected) << x << "," << y;
        }
}

// Values are raw pixels, not colours: put_pixel stores only as many low bytes as the format holds,
// so 0x12345678 comes back as 0x78 from 8 bits and as 0x345678 from 24.
TEST_F(PrimitivesTest, PixelsByBytesPerPixel) {
    struct Case {
        int bits;
        Uint32 put;
        Uint32 got;
    };
    const Case cases[] = {{8, 0x12345678, 0x78}, {16, 0x12345678, 0x5678}, {24, 0x12345678, 0x345678}, {32, 0x12345678, 0x12345678}};
    for (const Case& c : cases) {
        Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, c.bits, 0, 0, 0, 0));
        ASSERT_TRUE(s) << c.bits;
        SDL_LockSurface(s.get());
        put_pixel(s.get(), 3, 2, c.put);
        EXPECT_EQ(get_pixel(s.get(), 3, 2), c.got) << c.bits << " bits";
        EXPECT_EQ(get_pixel(s.get(), 2, 2), 0u) << "its neighbour is untouched";
        // The address is worked out here from pitch and pixel size, so the check does not depend
        // on get_pixel making the same mistake as put_pixel.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + 2 * s->pitch + 3 * s->format->BytesPerPixel;
        if (c.bits == 24) {
            EXPECT_EQ(p[0], 0x78) << "lowest byte first";
            EXPECT_EQ(p[1], 0x56);
            EXPECT_EQ(p[2], 0x34);
        }
        SDL_UnlockSurface(s.get());
    }
}

TEST_F(PrimitivesTest, BlendSurfaceSkipsWhatFallsOutsideTheDestination) {
    // Each column has its own red value, so a result shows which source column landed where, not
    // merely that something was drawn.
    const Rgba columns[] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};
    Surface source(make_surface(4, 2, 0, 0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            SDL_LockSurface(source.get());
            put_pixel(source.get(), static_cast<Sint16>(x), static_cast<Sint16>(y),
                      SDL_MapRGBA(source->format, static_cast<Uint8>(columns[x].r), 0, 0, 255));
            SDL_UnlockSurface(source.get());
        }
    struct Case {
        int x, y;
        Rgba expected[5];  // row 0 of a 5 x 2 destination
        Rgba row1_at0;
    };
    const Rgba none{0, 0, 0, 0};
    // At x -2 source columns 2 and 3 land on 0 and 1; at x 3 only columns 0 and 1 still fit. At y
    // -1 the source's second row lands on row 0. The last two rows of the table place the source
    // just past the left and the bottom edge, where nothing may be written.
    const Case cases[] = {
        {-2, 0, {columns[2], columns[3], none, none, none}, columns[2]},
        {3, 0, {none, none, none, columns[0], columns[1]}, none},
        {0, -1, {columns[0], columns[1], columns[2], columns[3], none}, none},
        {-4, 0, {none, none, none, none, none}, none},
        {0, 2, {none, none, none, none, none}, none},
    };
    for (const Case& c : cases) {
        Surface dest(make_surface(5, 2, 0, 0, 0, 0));
        blend_surface(dest.get(), source.get(), c.x, c.y);
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(rgba_at(dest.get(), x, 0), c.expected[x]) << "at " << c.x << "," << c.y << " column " << x;
        if (c.y == 0) {
            EXPECT_EQ(rgba_at(dest.get(), 0, 1), c.row1_at0) << "at " << c.x << "," << c.y;
        }
    }
}

TEST_F(PrimitivesTest, BlendSurfaceComposesByBothAlphas) {
    struct Case {
        Rgba dest, source, expected;
        int tolerance;
    };
    // For {0,0,0,100} under {255,0,0,100} the destination contributes 100 * 155 / 255, about 60.8,
    // so red is 255 * 100 / 160.8, about 159. The resulting alpha is the plain sum 200, and 200 +
    // 200 stops at 255.
    const Case cases[] = {
        // A transparent destination takes the source exactly, alpha included.
        {{90, 90, 90, 0}, {200, 100, 50, 0}, {200, 100, 50, 0}, 0},
        {{90, 90, 90, 0}, {200, 100, 50, 1}, {200, 100, 50, 1}, 0},
        {{90, 90, 90, 0}, {200, 100, 50, 128}, {200, 100, 50, 128}, 0},
        {{90, 90, 90, 0}, {200, 100, 50, 254}, {200, 100, 50, 254}, 0},
        {{90, 90, 90, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}, 0},
        // An opaque destination: alpha 0 leaves it, 255 replaces it, between them src*a + dst*(1-a).
        {{90, 80, 70, 255}, {200, 100, 50, 0}, {90, 80, 70, 255}, 0},
        {{90, 80, 70, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}, 0},
        {{0, 0, 0, 255}, {255, 255, 255, 51}, {51, 51, 51, 255}, 1},
        {{100, 200, 0, 255}, {200, 0, 100, 128}, {150, 100, 50, 255}, 1},
        // Both partly transparent: colours weighted by what each alpha contributes, alphas summed.
        {{0, 0, 0, 100}, {255, 0, 0, 100}, {159, 0, 0, 200}, 1},
        {{0, 0, 200, 200}, {100, 0, 0, 200}, {82, 0, 35, 255}, 1},
        {{50, 60, 70, 100}, {0, 0, 0, 0}, {50, 60, 70, 100}, 0},
    };
    for (const Case& c : cases) {
        Surface dest(make_surface(1, 1, static_cast<Uint8>(c.dest.r), static_cast<Uint8>(c.dest.g),
                                  static_cast<Uint8>(c.dest.b), static_cast<Uint8>(c.dest.a)));
        Surface source(make_surface(1, 1, static_cast<Uint8>(c.source.r), static_cast<Uint8>(c.source.g),
                                    static_cast<Uint8>(c.source.b), static_cast<Uint8>(c.source.a)));
        blend_surface(dest.get(), source.get(), 0, 0);
        const Rgba got = rgba_at(dest.get(), 0, 0);
        EXPECT_NEAR(got.r, c.expected.r, c.tolerance) << c.source << " over " << c.dest << " gave " << got;
        EXPECT_NEAR(got.g, c.expected.g, c.tolerance) << c.source << " over " << c.dest << " gave " << got;
        EXPECT_NEAR(got.b, c.expected.b, c.tolerance) << c.source << " over " << c.dest << " gave " << got;
        // Alpha has no tolerance, unlike the colours: it comes from a sum capped at 255, with no
        // division to round.
        EXPECT_EQ(got.a, c.expected.a) << c.source << " over " << c.dest << " gave " << got;
    }
}

TEST_F(PrimitivesTest, BlendSurfaceOntoADestinationWithoutAlphaLaysOverOpaque) {
    Surface dest(make_plain_surface(2, 1, 0, 0, 0));
    Surface source(make_surface(2, 1, 255, 255, 255, 0));
    SDL_LockSurface(source.get());
    put_pixel(source.get(), 1, 0, SDL_MapRGBA(source->format, 255, 255, 255, 102));
    SDL_UnlockSurface(source.get());
    blend_surface(dest.get(), source.get(), 0, 0);
    // A format without an alpha channel reads back as alpha 255, so the destination counts as
    // opaque: the source pixel of alpha 0 leaves black, and white at alpha 102 gives 255 * 102 /
    // 255 = 102.
    EXPECT_EQ(rgba_at(dest.get(), 0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_NEAR(rgba_at(dest.get(), 1, 0).r, 102, 1);
}

// The factor is the smaller of target / w and target / h, so the whole icon fits the square with
// its proportions kept. For 20 x 40 to 32 these are 1.6 and 0.8, giving 16 x 32.
TEST_F(PrimitivesTest, ScaleIconFactorsAndSizes) {
    struct Case {
        int w, h, target;
        // True where scale_icon returns an empty Surface, meaning the caller goes on using its own
        // icon. No log line is written then.
        bool same;
        int out_w, out_h;
        const char* log;
    };
    const Case cases[] = {
        {64, 48, 32, false, 32, 24,
         "*** x: 64 y: 48 - w ratio: 0.500000 h ratio: 0.666667 - Scaling Icon by: 0.500000\n"},
        // Smaller in both directions: enlarged by the smaller ratio, so that it fits the square.
        {16, 8, 32, false, 32, 16,
         "*** x: 16 y: 8 - w ratio: 2.000000 h ratio: 4.000000 - Scaling Icon by: 2.000000\n"},
        {1, 8, 20, false, 3, 20, "*** x: 1 y: 8 - w ratio: 20.000000 h ratio: 2.500000 - Scaling Icon by: 2.500000\n"},
        {2, 16, 32, false, 4, 32, "*** x: 2 y: 16 - w ratio: 16.000000 h ratio: 2.000000 - Scaling Icon by: 2.000000\n"},
        {20, 40, 32, false, 16, 32,
         "*** x: 20 y: 40 - w ratio: 1.600000 h ratio: 0.800000 - Scaling Icon by: 0.800000\n"},
        {32, 32, 32, true, 32, 32, ""},
        {64, 32, 32, false, 32, 16,  // one side is the size, the other larger: shrunk to fit
         "*** x: 64 y: 32 - w ratio: 0.500000 h ratio: 1.000000 - Scaling Icon by: 0.500000\n"},
        {32, 20, 32, true, 32, 20, ""},  // the longer side is the size: it fits
        {48, 48, 0, true, 48, 48, ""},
        {48, 48, -16, true, 48, 48, ""},  // no size, as 0: a negative zoom would mirror it
        // A thin icon grows only until its long side is the size.
        {1, 500, 512, false, 1, 512,
         "*** x: 1 y: 500 - w ratio: 512.000000 h ratio: 1.024000 - Scaling Icon by: 1.024000\n"},
        // A picture larger than any that loads is never handed to the zoom.
        {64, 40000, 32, true, 64, 40000, ""},
    };
    for (const Case& c : cases) {
        Surface icon(make_surface(c.w, c.h, 200, 100, 50));
        // The log is compared in full, which checks both ratios and the chosen factor as well as
        // the final size. Each capture has to be ended before the next case starts one.
        testing::internal::CaptureStderr();
        const Surface made = scale_icon(icon.get(), c.target);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(!made, c.same) << c.w << "x" << c.h << " to " << c.target;
        SDL_Surface* scaled = made ? made.get() : icon.get();
        EXPECT_EQ(scaled->w, c.out_w) << c.w << "x" << c.h << " to " << c.target;
        EXPECT_EQ(scaled->h, c.out_h) << c.w << "x" << c.h << " to " << c.target;
        if (made) {
            EXPECT_EQ(scaled->format->BitsPerPixel, 32);
            EXPECT_EQ(scaled->format->Amask, 0xff000000u);
            EXPECT_EQ(icon->w, c.w) << "the input stays the caller's";
        }
    }
}

// Unlike the icon scaling, width and height are stretched independently: 40 x 10 becomes 100 x 10.
// The result is a separate surface that the caller has to free.
TEST_F(PrimitivesTest, ScaleSurfaceStretchesToTheSize) {
    Surface image(make_surface(40, 10, 0, 200, 0));
    Surface wide(scale_surface(image.get(), 100, 10));
    ASSERT_TRUE(wide);
    EXPECT_NE(wide.get(), image.get());
    EXPECT_EQ(wide->w, 100);
    EXPECT_EQ(wide->h, 10);
    EXPECT_EQ(wide->format->Amask, 0xff000000u);
    EXPECT_EQ(rgba_at(wide.get(), 50, 5), (Rgba{0, 200, 0, 255}));
    Surface small(scale_surface(image.get(), 20, 5));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->w, 20);
    EXPECT_EQ(small->h, 5);
}

// The zoom reads past a picture with a side over 32767 pixels: nothing over the picture bound is
// stretched, nor stretched to.
TEST_F(PrimitivesTest, ScaleSurfaceRefusesSidesOverThePictureBound) {
    Surface thread(make_surface(1, 60000, 0, 200, 0));
    // Wrapping the result in a Surface tests it for null and also frees it, should a surface come
    // back after all.
    EXPECT_FALSE(Surface(scale_surface(thread.get(), 10, 10)));
    Surface image(make_surface(40, 10, 0, 200, 0));
    EXPECT_FALSE(Surface(scale_surface(image.get(), 4097, 10)));
    EXPECT_FALSE(Surface(scale_surface(image.get(), 10, 40000)));
    // 4096 is the largest side accepted, so together with the refused 4097 this pins the bound
    // from both sides.
    Surface widest(scale_surface(image.get(), 4096, 10));
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->w, 4096);
}

}  // namespace
