/*
 * Draws the selected entry of a menu onto a black screen and reads the pixels back to check where
 * the erase, the highlight, the image and the label land. Helpers measure the drawn columns of a
 * row, copy rows and make a backing image whose colours tell their position. Each test builds its
 * own menu and MenuCache, while the marquee's offset and direction live in the shared model:
 * draw_selected_item clamps and turns them, and the tests advance the offset between calls as a
 * frame would. The screen must be black before a measured draw, since any other colour counts as
 * drawn.
 */
#include "render/menu_render.h"

#include "render/primitives.h"
#include "render/render_fixtures.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const SDL_Color kBoxColour{0, 0, 255, 0};
// A Backing without an image, for the draws that are to leave the ground under the selection as it
// is.
const Backing kNothingToErase{};

// Texts of known width in DejaVu Sans 12 (fonts-dejavu-core).
constexpr const char* kText150 = "nnnnnnnnnnnnnnnnnnii";
// In a 100-pixel cell this one is 4 pixels too wide and the one above 50, which puts them on
// either side of the limit for sliding.
constexpr const char* kText104 = "nnnnnnnnnnnnn";

class SelectedItemTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        model.paths.skin_dir = base / "skin/test";
        SDL_FillRect(screen(), nullptr, 0);
    }

    // A list whose selected Font is shaded on blue, so the drawn label is a measurable box.
    static ListedMenu list_menu(int spacing_x, Vector offset = {10, 50}) {
        ListedMenu menu = grid_menu({1, 0}, {spacing_x, 20}, offset);
        // grid_menu turns the icons on; here they are off, so that a label's box is all that
        // box_span finds.
        menu.behavior[0].icontype = 0;
        menu.selected = make_font(12, 1);
        menu.selected.background = kBoxColour;
        return menu;
    }

    // Measures with the selected Font, the one the label is drawn in, so the result can be
    // compared with the width of its box.
    static int width_of(const auto& menu, const char* text) {
        int w = 0;
        TTF_SizeText(menu.selected.font.get(), text, &w, nullptr);
        return w;
    }
};

// Columns [first, end) of screen row y that show the label's box, or {-1, -1}.
std::pair<int, int> box_span(int y) {
    // Only the outermost drawn columns are kept, so a gap between them goes unnoticed; tests that
    // need the pixels in between compare whole rows. A box in columns 10 to 109 gives {10, 110},
    // and one that runs past column 319 ends at 320.
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x) {
        if (screen_rgba(x, y) != kBlack) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, first < 0 ? -1 : last + 1};
}

std::vector<Rgba> screen_row(int y, int from, int count) {
    std::vector<Rgba> row;
    for (int x = from; x < from + count; ++x) row.push_back(screen_rgba(x, y));
    return row;
}

// A backing image whose colour tells where a pixel came from: 8-pixel checks of red and green.
SDL_Surface* checked_backing() {
    // The caller owns the surface. Blue is 60 everywhere, so even a check without red and green
    // differs from the black screen: pixel (0, 0) is (0, 0, 60), (8, 0) is (255, 0, 60) and (8, 8)
    // is (255, 255, 60).
    SDL_Surface* s = make_surface(320, 240, 0, 0, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            put_pixel(s, static_cast<Sint16>(x), static_cast<Sint16>(y),
                      SDL_MapRGBA(s->format, (x / 8) % 2 ? 255 : 0, (y / 8) % 2 ? 255 : 0, 60, 255));
    SDL_UnlockSurface(s);
    return s;
}

// The colour checked_backing puts at (x, y), as the screen gives it back. It goes through the
// screen's pixel format and out again, because a format with fewer bits per channel rounds the 60,
// and a comparison with the plain value would then fail.
Rgba checked_at(int x, int y) {
    SDL_PixelFormat* f = platform.screen->format;
    Uint8 r, g, b;
    SDL_GetRGB(SDL_MapRGB(f, (x / 8) % 2 ? 255 : 0, (y / 8) % 2 ? 255 : 0, 60), f, &r, &g, &b);
    return {r, g, b, 255};
}

TEST_F(SelectedItemTest, AWideLabelSlidesToItsEndAndBack) {
    // The cell is 100 pixels wide and the label 150, so the offset has 50 pixels to run.
    ListedMenu menu = list_menu(100);
    MenuCache cache;
    // The expected offsets below hold for this width only, so another font stops the test here
    // instead of failing it tick by tick.
    ASSERT_EQ(width_of(menu, kText150), 150) << "the font is not the one these cases were measured with";
    listing_of(menu).content.push_back(text_item(kText150));

    // The label as a whole, to compare the marquee's window with.
    draw_text(screen(), TextFace(menu.selected.font.get()), menu.selected.foreground, kBoxColour, 10, 50, kText150, nullptr, 1, 0);
    // Row 57 lies inside the label, whose top is at y 50. It has to be copied before the loop
    // blackens the screen.
    const std::vector<Rgba> whole = screen_row(57, 10, 150);

    std::vector<int> offsets;
    for (int tick = 0; tick < 104; ++tick) {
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase,
                           model.shell.marquee);
        // Read after the draw, which may have clamped the offset, and before the tick moves it on.
        offsets.push_back(model.shell.marquee.offset);
        ASSERT_EQ(box_span(57), std::make_pair(10, 110)) << "a cell-wide window, tick " << tick;
        const std::vector<Rgba> shown = screen_row(57, 10, 100);
        ASSERT_EQ(shown, std::vector<Rgba>(whole.begin() + model.shell.marquee.offset,
                                           whole.begin() + model.shell.marquee.offset + 100))
            << "the window shows the label from its offset on, tick " << tick;
        model.shell.marquee.offset += model.shell.marquee.direction;  // the frame's tick
    }
    // The turn comes one tick after the end is reached: the tick moves 50 to 51, the next draw
    // clamps it to 50 and reverses the direction, and so 50 is shown twice. The same happens at 0,
    // where -1 is clamped. That makes 51 offsets out, 51 back and 2 more, one for each of the 104
    // ticks.
    std::vector<int> expected;
    for (int o = 0; o <= 50; ++o) expected.push_back(o);  // out to the end
    for (int o = 50; o >= 0; --o) expected.push_back(o);  // turned at the end, back to the start
    expected.push_back(0);                                 // turned at the start
    expected.push_back(1);
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(model.shell.marquee.direction, 1);
}

TEST_F(SelectedItemTest, ALabelUpToFivePixelsWiderDoesNotSlide) {
    ListedMenu menu = list_menu(100);
    MenuCache cache;
    ASSERT_EQ(width_of(menu, kText104), 104);
    listing_of(menu).content.push_back(text_item(kText104));
    std::vector<Rgba> first;
    for (int tick = 0; tick < 20; ++tick) {
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase,
                           model.shell.marquee);
        ASSERT_EQ(box_span(57), std::make_pair(10, 114)) << "drawn whole, 4 pixels wider than the cell, tick " << tick;
        // The first row drawn is the measure for all later ticks: the offset may still move
        // between 0 and 4, but the pixels must not.
        if (tick == 0) first = screen_row(57, 10, 104);
        ASSERT_EQ(screen_row(57, 10, 104), first) << "tick " << tick;
        ASSERT_LE(model.shell.marquee.offset, 4);
        ASSERT_GE(model.shell.marquee.offset, 0);
        model.shell.marquee.offset += model.shell.marquee.direction;
    }
}

TEST_F(SelectedItemTest, AFittingLabelKeepsOffsetZeroAndAnOffsetCarriesOverClamped) {
    ListedMenu menu = list_menu(100);
    MenuCache cache;
    // This label is narrower than the cell, so there is no room to slide. The offset of 30 is past
    // the end, which turns the direction once, and the clamped value is below the start, which
    // turns it again: 0 and the old direction remain.
    listing_of(menu).content.push_back(text_item("Quillmate"));
    listing_of(menu).content.push_back(text_item(kText150));
    model.shell.marquee.offset = 30;
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase, model.shell.marquee);
    EXPECT_EQ(model.shell.marquee.offset, 0);
    EXPECT_EQ(model.shell.marquee.direction, 1) << "both turns in one call cancel";
    // The room is 150 - 100 = 50, so 80 is cut to 50 and the direction turns once, from the 1 the
    // draw before left to -1.
    model.shell.marquee.offset = 80;  // carried over from a longer label
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 1, 0, 0, kNothingToErase, model.shell.marquee);
    EXPECT_EQ(model.shell.marquee.offset, 50);
    EXPECT_EQ(model.shell.marquee.direction, -1);
}

TEST_F(SelectedItemTest, TheSelectedLabelShowsTheSameTextAsTheRenderedOne) {
    struct Case {
        const char* filename;
        int kind;
        const char* shown;
    };
    // The text itself cannot be read from the screen, so the width of the box stands for it. A
    // file loses what follows its last dot and the dot too, while a folder keeps its whole name.
    // The cell of 200 pixels is wide enough that no label is cut by the marquee.
    const Case cases[] = {
        {"readme.txt", FT_File, "readme"},
        {"archive.tar.gz", FT_File, "archive.tar"},
        {"my.dir", FT_Folder, "my.dir"},
        {"..", FT_Folder, ".."},
    };
    for (const Case& c : cases) {
        ListedMenu menu = list_menu(200);
        MenuCache cache;
        listing_of(menu).content.push_back(text_item(c.filename, c.kind));
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase,
                           model.shell.marquee);
        EXPECT_EQ(box_span(57), std::make_pair(10, 10 + width_of(menu, c.shown))) << c.filename;
    }
    ListedMenu menu = list_menu(200);
    MenuCache cache;
    listing_of(menu).content.push_back(text_item("NOLABEL"));
    // A label that fits would bring this offset to 0, as it does for a narrow text, so a 7 that is
    // still there shows that the marquee was not touched.
    model.shell.marquee.offset = 7;
    SDL_FillRect(screen(), nullptr, 0);
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase, model.shell.marquee);
    EXPECT_EQ(box_span(57).first, -1) << "no label";
    EXPECT_EQ(model.shell.marquee.offset, 7) << "and no marquee";
}

TEST_F(SelectedItemTest, TheSelectionSitsInItsCellOfTheGrid) {
    struct Case {
        Vector limits;
        int n, selected;
        int x, y;  // expected cell, with origin (20, 30), menu clip (5, 6), offset (10, 50), scroll (-4, -40)
    };
    // The first cell is at x 20 + 5 + 10 - 4 = 31 and y 30 + 6 + 50 - 40 = 46; each column adds
    // 100 and each row 20. With limits {3, 0} item 4 is in column 4 % 3 = 1 and row 4 / 3 = 1,
    // which gives (131, 66). With {0, 3} the items run down the columns, so the two results change
    // places.
    const Case cases[] = {
        {{1, 0}, 3, 2, 31, 86},     // row 2 of a list
        {{3, 0}, 5, 4, 131, 66},    // column 1, row 1
        {{0, 1}, 5, 3, 331, 46},    // single row: column 3 (off screen to the right)
        {{0, 3}, 5, 4, 131, 66},    // columns of 3, top to bottom: column 1, row 1
        {{0, 3}, 5, 2, 31, 86},     // column 0, row 2
        {{0, 0}, 3, 1, 131, 46},    // no limits: one row
    };
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu(c.limits, {100, 20}, {10, 50});
        MenuCache cache;
        menu.behavior[0].icontype = 1;
        menu.clip = SDL_Rect{5, 6, 300, 200};
        listing_of(menu).scroll_x = -4;
        listing_of(menu).scroll_y = -40;
        // Without labels the images are all there is to see. Only the selected one is red, so a
        // green pixel would mean that another entry was drawn.
        for (int i = 0; i < c.n; ++i)
            listing_of(menu).content.push_back(image_item("NOLABEL", 3, 3, i == c.selected ? kRed : kGreen));
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, c.selected, 20, 30, kNothingToErase,
                           model.shell.marquee);
        if (c.x < 320) {
            // The image is 3 x 3 pixels: its first and last pixel must be red and the columns on
            // either side black, which fixes both its place and its width.
            EXPECT_EQ(screen_rgba(c.x, c.y), kRed) << c.limits.x << "," << c.limits.y << " item " << c.selected;
            EXPECT_EQ(screen_rgba(c.x + 2, c.y + 2), kRed);
            EXPECT_EQ(screen_rgba(c.x + 3, c.y), kBlack);
            EXPECT_EQ(screen_rgba(c.x - 1, c.y), kBlack);
        } else {
            // Column 3 begins at x 331, past the last screen column, so the whole screen must stay
            // black.
            for (int y = 0; y < 240; ++y) ASSERT_EQ(box_span(y).first, -1);
        }
        // The cell agrees with where rendering put the item.
        const GridCell cell = grid_cell(menu_grid(menu, listing_of(menu)), c.selected);
        // The sum from the table again, now with the column and row that the grid functions give,
        // so that the selection and the layout cannot drift apart.
        EXPECT_EQ(20 + 5 + 10 - 4 + cell.column * 100, c.x);
        EXPECT_EQ(30 + 6 + 50 - 40 + cell.row * 20, c.y);
    }
}

// The erase covers the normal label with what lay under the menu there: the backing image holds
// the screen from its own corner on.
TEST_F(SelectedItemTest, TheEraseTakesTheMatchingPieceOfTheBacking) {
    struct Case {
        int alignment;
        Vector limits;
        int n, selected;
        int x, y;  // the erased rectangle's top-left on the screen
    };
    // The sums are the menu's origin, the Behavior's offset and 20 for each row. Centred, the
    // rectangle moves left by half the cell, 60 / 2 = 30, and starts at x 0; the backing starts at
    // x 24, so columns 0 to 23 have nothing to be erased with. In the last case item 6 of a grid
    // of 3 x 2 falls in row 2, hence the 40.
    const Case cases[] = {
        {0, {1, 0}, 3, 1, 20 + 10, 12 + 50 + 20},
        {1, {1, 0}, 3, 1, 20 + 10 - 30, 12 + 50 + 20},
        // A fixed grid's spare row: the erase stays on the selected item's own row.
        {0, {3, 2}, 8, 6, 20 + 10, 12 + 50 + 40},
    };
    for (const Case& c : cases) {
        Surface backing(checked_backing());
        ListedMenu menu = list_menu(60);
        MenuCache cache;
        menu.behavior[0].limits = c.limits;
        menu.behavior[0].alignment = c.alignment;
        for (int i = 0; i < c.n; ++i)
            listing_of(menu).content.push_back(text_item(""));  // an empty label draws nothing
        SDL_FillRect(screen(), nullptr, 0);
        // The backing's corner is at (24, 15) on the screen, off the menu's own origin, so a
        // mix-up of the two shifts the checks. Screen pixel (30, 82) must show backing pixel (6,
        // 67).
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, c.selected, 20, 12,
                           Backing{backing.get(), 20 + 4, 12 + 3}, model.shell.marquee);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                // What lies left of or above the backing has nothing to erase with.
                const bool erased = x >= c.x && x < c.x + 60 && y >= c.y && y < c.y + 15 && x - 24 >= 0 && y - 15 >= 0;
                ASSERT_EQ(screen_rgba(x, y), erased ? checked_at(x - 20 - 4, y - 12 - 3) : kBlack)
                    << "alignment " << c.alignment << " item " << c.selected << " at " << x << "," << y;
            }
    }
}

// Whatever the alignment, the selected item's row keeps no pixel of its normal label: the erase
// covers the place the rendering drew it at, left of the cell's x for a right-aligned label.
TEST_F(SelectedItemTest, NoPixelOfTheNormalLabelIsLeftUnderTheSelection) {
    const Rgba kLabelBox{255, 0, 0, 255};
    for (int alignment : {0, 1, 2}) {
        // The cell starts at x 150 to leave room on its left, where centred and right-aligned
        // labels reach.
        ListedMenu menu = list_menu(100, {150, 40});
        MenuCache cache;
        menu.behavior[0].alignment = alignment;
        menu.normal = make_font(12, 1);
        menu.normal.background = SDL_Color{255, 0, 0, 0};
        // Labels narrower than the cell, as on a real list.
        for (const char* name : {"first item", "second item", "third item"})
            listing_of(menu).content.push_back(text_item(name));
        // The normal labels have to be rendered and drawn first, since they are what the erase has
        // to remove. The backing is black, so an erased pixel cannot be taken for the red ground
        // of a label.
        render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        ASSERT_FALSE(cache.rendered.empty());
        Surface black(make_surface(320, 240, 0, 0, 0));
        SDL_FillRect(screen(), nullptr, 0);
        draw_contents(screen(), menu, listing_of(menu), cache, 0, 0);
        // Blended, the selected label covers only its glyphs: whatever the erase misses shows.
        menu.selected = make_font(12, 2);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 1, 0, 0, Backing{black.get(), 0, 0},
                           model.shell.marquee);
        // Item 1 is in the second row, from y 40 + 20 = 60 on, and its normal label is as high as
        // the normal face.
        const int h = TTF_FontHeight(menu.normal.font.get());
        int left = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                if (screen_rgba(x, y) != kLabelBox) continue;
                ++left;
                ASSERT_TRUE(y < 40 + 20 || y >= 40 + 20 + h)
                    << "alignment " << alignment << ": a normal-label pixel at " << x << "," << y;
            }
        // Without this check the test would also pass when no label had been drawn at all.
        EXPECT_GT(left, 0) << "alignment " << alignment << ": the other items' labels show";
    }
}

TEST_F(SelectedItemTest, WithoutBackingOrBesideItNothingIsErased) {
    ListedMenu menu = list_menu(60);
    MenuCache cache;
    // With an empty label and no icon, an erase is the only thing that could show, and the white
    // backing makes it visible on black.
    listing_of(menu).content.push_back(text_item(""));
    Surface white(make_surface(320, 240, 255, 255, 255));
    struct Case {
        const char* name;
        Backing backing;
    };
    // The cell is at (10, 50), and the piece to copy starts at that point less the image's
    // position. At x -400 this is 410, past the image's 320 columns; at y -300 it is 350, past its
    // 240 rows. At x -65536 it is 65546, whose low 16 bits are 10, a column inside the image, and
    // so no coordinate may be narrowed before it is compared.
    const Case cases[] = {
        {"no image", kNothingToErase},
        {"right of the image", Backing{white.get(), -400, 0}},
        {"below the image", Backing{white.get(), 0, -300}},
        // 16 bits would take the piece 65536 pixels to the right for one at the image's corner.
        {"far right of the image", Backing{white.get(), -65536, 0}},
        {"far left of the image", Backing{white.get(), 65536, 0}},
    };
    for (const Case& c : cases) {
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, c.backing, model.shell.marquee);
        for (int y = 0; y < 240; ++y) ASSERT_EQ(box_span(y).first, -1) << c.name << ", row " << y;
    }
}

TEST_F(SelectedItemTest, HighlightAndImage) {
    for (int alignment : {0, 1}) {
        ListedMenu menu = grid_menu({1, 0}, {100, 40}, {50, 50});
        MenuCache cache;
        menu.behavior[0].alignment = alignment;
        menu.behavior[0].iconoffset = {4, 4};
        menu.behavior[0].underlay.visible = true;
        menu.behavior[0].underlay.offset = {2, 2};
        menu.behavior[0].underlay.image.reset(make_surface(12, 12, 0, 255, 0));
        listing_of(menu).content.push_back(image_item("NOLABEL", 6, 6, kRed));
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase,
                           model.shell.marquee);
        // Centring moves each picture up and left by half its own size, 6 for the 12-pixel
        // highlight and 3 for the 6-pixel image. Left-aligned, the highlight covers 52 to 63 and
        // the image 54 to 59; centred, they cover 46 to 57 and 51 to 56. The red pixels prove that
        // the image is drawn over the highlight, and the green one just past its corner that the
        // highlight goes on around it.
        const int shift_u = alignment == 1 ? 6 : 0, shift_i = alignment == 1 ? 3 : 0;
        EXPECT_EQ(screen_rgba(52 - shift_u, 52 - shift_u), kGreen) << "alignment " << alignment;
        EXPECT_EQ(screen_rgba(51 - shift_u, 52 - shift_u), kBlack) << "alignment " << alignment;
        EXPECT_EQ(screen_rgba(54 - shift_i, 54 - shift_i), kRed) << "alignment " << alignment;
        EXPECT_EQ(screen_rgba(59 - shift_i, 59 - shift_i), kRed) << "alignment " << alignment;
        EXPECT_EQ(screen_rgba(60 - shift_i, 60 - shift_i), kGreen) << "alignment " << alignment;
    }
}

TEST_F(SelectedItemTest, AnItemWithoutImageTakesTheDefaultIconUnscaled) {
    write_png(model.paths.skin_dir + "/icons/default.png", 16, 16, kBlue);
    ListedMenu menu = grid_menu({1, 0}, {100, 40}, {50, 50});
    MenuCache cache;
    // An icon scaled to this size would end at 57, so the blue pixel at (65, 65), the last of 16
    // from 50 on, shows that the default one keeps its own size.
    menu.behavior[0].iconsize = 8;
    listing_of(menu).content.push_back(text_item("NOLABEL"));
    testing::internal::CaptureStderr();
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase, model.shell.marquee);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "silently";
    ASSERT_TRUE(listing_of(menu).content[0].thumbnail);
    EXPECT_EQ(listing_of(menu).content[0].thumbnail->w, 16);
    EXPECT_EQ(screen_rgba(65, 65), kBlue);

    std::remove((model.paths.skin_dir + "/icons/default.png").c_str());
    model.pictures = PictureCache{};  // a new start, which finds the file gone
    cache.thumbnails = HeldThumbnails{};  // and renders the menu anew
    // The entry holds the icon itself since the first draw, so it must let go of it too, or the
    // draw would not look for the file.
    listing_of(menu).content[0].thumbnail.reset();
    SDL_FillRect(screen(), nullptr, 0);
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase, model.shell.marquee);
    EXPECT_FALSE(listing_of(menu).content[0].thumbnail);
    for (int y = 0; y < 240; ++y) ASSERT_EQ(box_span(y).first, -1);

    // A default icon too wide to load is reported once per rendering, not in every pass.
    write_png(model.paths.skin_dir + "/icons/default.png", 4097, 1, kBlue);
    // The caches are emptied once, before the loop, so the five passes count as one rendering.
    model.pictures = PictureCache{};
    cache.thumbnails = HeldThumbnails{};
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 5; ++pass)
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase, model.shell.marquee);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("default.png"), std::string::npos) << log;
    // The first and the last place of the name are the same only when it occurs once.
    EXPECT_EQ(log.find("default.png"), log.rfind("default.png")) << "once: " << log;
}

TEST_F(SelectedItemTest, TheLabelUnderlayIsStretchedToTheCell) {
    struct Case {
        int alignment;
        int x, y;  // its top-left: the cell (50, 50) plus the offset (5, 2), centred by half the cell and its height
    };
    // The 10 x 6 image is stretched to the cell's 100 columns but keeps its 6 rows. Left-aligned
    // it starts at (50 + 5, 50 + 2); centred it moves by 100 / 2 and 6 / 2, to (5, 49). The
    // entry's text is not drawn, so every column measured belongs to the underlay.
    const Case cases[] = {{0, 55, 52}, {1, 5, 49}};
    for (const Case& c : cases) {
        ListedMenu menu = list_menu(100, {50, 50});
        MenuCache cache;
        menu.behavior[0].alignment = c.alignment;
        menu.selected.underlay.visible = true;
        menu.selected.underlay.offset = {5, 2};
        menu.selected.underlay.image.reset(make_surface(10, 6, 0, 255, 0));
        listing_of(menu).content.push_back(text_item("NOLABEL"));
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, kNothingToErase,
                           model.shell.marquee);
        EXPECT_EQ(box_span(c.y), std::make_pair(c.x, c.x + 100)) << "alignment " << c.alignment;
        EXPECT_EQ(box_span(c.y + 5), std::make_pair(c.x, c.x + 100)) << "alignment " << c.alignment;
        EXPECT_EQ(box_span(c.y + 6).first, -1) << "alignment " << c.alignment;
        EXPECT_EQ(box_span(c.y - 1).first, -1) << "alignment " << c.alignment;
        SDL_FillRect(screen(), nullptr, 0);
    }
}

TEST_F(SelectedItemTest, ASelectionFarPastSixteenBitsIsNotWrappedIntoView) {
    // Item 2051 of a 32-pixel list lies at y 65632, which 16 bits would take for 96.
    ListedMenu menu = grid_menu({1, 0}, {100, 32});
    // The image, the label and the erase each have a colour other than black, so any of the three
    // that wraps shows up as a drawn row.
    MenuCache cache;
    menu.behavior[0].iconoffset = {0, 16};
    menu.selected = make_font(12, 1);
    menu.selected.background = kBoxColour;
    Surface white(make_surface(320, 240, 255, 255, 255));
    const Backing backing{white.get(), 0, 0};
    for (int i = 0; i < 2100; ++i) listing_of(menu).content.push_back(image_item("label", 8, 8, kRed));
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 2051, 0, 0, backing, model.shell.marquee);
    for (int y = 0; y < 240; ++y) ASSERT_EQ(box_span(y).first, -1) << "row " << y;
    // The scroll is -65536, whose low 16 bits are 0, so it must be added in full width as well. It
    // brings the item to y 96 and its image, 16 pixels lower, to 112.
    listing_of(menu).scroll_y = -2051 * 32 + 96;
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 2051, 0, 0, backing, model.shell.marquee);
    EXPECT_EQ(screen_rgba(0, 112), kRed) << "scrolled into view it shows";
    EXPECT_EQ(box_span(97).first, 0);
}

}  // namespace
