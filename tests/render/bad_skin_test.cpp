// Rendering under a skin whose numbers make no sense: spacings, limits, offsets and sizes at the
// ends of an int, or far beyond the screen, draw what lands on the picture and nothing else, in
// bounded time and memory.
#include "content/menu_contents.h"
#include "render/dialog.h"
#include "render/menu_render.h"
#include "render/primitives.h"
#include "render/render_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

const Rgba kBlack{0, 0, 0, 255};
const Rgba kClear{0, 0, 0, 0};
const Rgba kRed{255, 0, 0, 255};

// A colour as the 16-bit screen shows it.
Rgba on_screen(Rgba c) {
    // Mapping to the screen's format drops the low bits of a channel and reading back widens what
    // is left, so an expected colour goes through the same rounding as a drawn pixel.
    SDL_PixelFormat* f = platform.screen->format;
    Uint8 r, g, b;
    SDL_GetRGB(SDL_MapRGB(f, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b)), f, &r, &g, &b);
    return {r, g, b, 255};
}

class BadSkinRender : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        write_png(model.paths.template_path, 4, 4, Rgba{1, 2, 3, 4});
        model.paths.skin_dir = base / "skin/test";
        // Black is the mark of an untouched pixel, so whatever a test draws has to be of another
        // colour to be noticed.
        SDL_FillRect(screen(), nullptr, 0);
    }

    static void render(auto& menu, MenuCache& cache) {
        // What rendering writes to stderr is caught and dropped. GoogleTest allows one stderr
        // capture at a time, so a caller must not have its own open here.
        testing::internal::CaptureStderr();
        render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        testing::internal::GetCapturedStderr();
    }

    // Whether every pixel of the screen is still black.
    // Whether the screen's first rows are all black.
    static bool screen_untouched(int rows = 240) {
        // The default covers the full height of 240; a caller that passes fewer rows leaves the
        // bottom of the screen unchecked.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 320; ++x)
                if (screen_rgba(x, y) != kBlack) return false;
        return true;
    }
};

TEST_F(BadSkinRender, BlendingFarOffTheDestinationChangesNothing) {
    // At the ends of an int, a sum such as INT_MAX + 8 would overflow. The last two places miss by
    // a single pixel: 8 columns from -8 end at -1, and 320 is the first column past the right
    // edge.
    const std::vector<std::pair<int, int>> places = {
        {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}, {INT_MIN, INT_MIN}, {-8, 0}, {320, 5},
    };
    Surface image(make_surface(8, 8, 255, 0, 0));
    for (auto [x, y] : places) {
        blend_surface(screen(), image.get(), x, y);
        EXPECT_TRUE(screen_untouched()) << "at " << x << ", " << y;
    }
    // At -7 only the image's last column reaches column 0, and at 239 only its first row is on the
    // screen.
    blend_surface(screen(), image.get(), -7, 239);
    EXPECT_EQ(screen_rgba(0, 239), on_screen(kRed)) << "the one pixel that lands on it";
}

TEST_F(BadSkinRender, GridsOfTheLargestLimitsHoldTheirItems) {
    struct Case {
        const char* name;
        Vector limits;
        int items;
        int columns;
        int rows;
    };
    // A list of 3 in columns of INT_MAX rows needs one column, and an empty list still has one.
    // Negative limits act as no limit at all, which puts the 3 items side by side in one row.
    const std::vector<Case> cases = {
        {"columns of INT_MAX rows", {0, INT_MAX}, 3, 1, INT_MAX},
        {"an empty list in such columns", {0, INT_MAX}, 0, 1, INT_MAX},
        {"rows of INT_MAX columns", {INT_MAX, 0}, 3, INT_MAX, 0},
        {"negative limits: one row", {INT_MIN, INT_MIN}, 3, 3, 1},
    };
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu(c.limits, {20, 20});
        for (int i = 0; i < c.items; ++i) listing_of(menu).content.push_back(text_item("x"));
        const Grid grid = menu_grid(menu, listing_of(menu));
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(grid.rows, c.rows) << c.name;
        // An empty list has no last item; its index would be -1.
        if (c.items > 0) {
            const GridCell last = grid_cell(grid, c.items - 1);
            // Only the column is compared, because the grid limited by columns reports 0 rows and
            // that bounds nothing.
            EXPECT_LT(last.column, grid.columns) << c.name;
        }
    }
}

TEST_F(BadSkinRender, ContentsSpreadFarApartKeepOnlyTheTilesTheirItemsReach) {
    // Rows 100000 pixels apart: a picture of 200000 x 400000 pixels, of whose tiles the three
    // items reach three.
    ListedMenu menu = grid_menu({1, 0}, {100000, 100000});
    MenuCache cache;
    for (int i = 0; i < 3; ++i) listing_of(menu).content.push_back(image_item("NOLABEL", 8, 8, kRed));
    render(menu, cache);
    const RenderedContents& r = cache.rendered;
    // The picture is one spacing larger than the grid each way: (1 + 1) * 100000 wide and (3 + 1)
    // * 100000 high.
    EXPECT_EQ(r.width, 200000);
    EXPECT_EQ(r.height, 400000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contents_rgba(menu, cache, 0, i * 100000), kRed) << "item " << i;
        // The icon fills columns 0 to 7, so 8 is the first that must stay clear.
        EXPECT_EQ(contents_rgba(menu, cache, 8, i * 100000), kClear) << "beside item " << i;
        EXPECT_EQ(contents_rgba(menu, cache, 0, i * 100000 + 50000), kClear) << "between the rows";
    }
    int kept = 0;
    // The map can hold an entry without a picture, so the entries that have one are counted rather
    // than its size.
    for (const auto& [key, tile] : r.tiles) kept += tile ? 1 : 0;
    EXPECT_EQ(kept, 3) << "a tile no item reaches holds no pixels";

    // Drawn scrolled to the last item, an absent tile shows nothing.
    SDL_FillRect(screen(), nullptr, 0);
    // Item 2 starts at row 200000 of the contents, which this shift brings to screen row 20. Its 8
    // rows end at 27, so row 30 is already empty.
    draw_contents(screen(), menu, listing_of(menu), cache, 10, 20 - 200000);
    EXPECT_EQ(screen_rgba(10, 20), on_screen(kRed));
    EXPECT_EQ(screen_rgba(10, 30), kBlack);
    SDL_FillRect(screen(), nullptr, 0);
    // The screen now looks at columns and rows from 150000 on, between the items and to the right
    // of them.
    draw_contents(screen(), menu, listing_of(menu), cache, -150000, -150000);
    EXPECT_TRUE(screen_untouched());
}

TEST_F(BadSkinRender, ContentsOfMoreThanTheMostTilesAreNotRendered) {
    // 2000000 x 4000000 pixels: 489 x 977 tiles.
    ListedMenu menu = grid_menu({1, 0}, {1000000, 1000000});
    MenuCache cache;
    for (int i = 0; i < 3; ++i) listing_of(menu).content.push_back(image_item("NOLABEL", 8, 8, kRed));
    render(menu, cache);
    // That would be 477753 tiles. The refusal has to leave no size behind either, hence the check
    // of the width as well.
    EXPECT_TRUE(cache.rendered.empty());
    EXPECT_EQ(cache.rendered.width, 0);
}

TEST_F(BadSkinRender, IconsAreScaledUpTo512PixelsAndNoFurther) {
    Surface icon(make_surface(16, 16, 200, 100, 50));
    // 513 is the first size refused; at INT_MAX even size * size would overflow an int.
    for (int size : {513, 5000, INT_MAX}) {
        EXPECT_FALSE(scale_icon(icon.get(), size)) << "size " << size;
    }
    testing::internal::CaptureStderr();
    const Surface scaled = scale_icon(icon.get(), 512);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->w, 512);
}

TEST_F(BadSkinRender, TheSelectedItemWithOffsetsAtTheEndsOfAnIntDrawsNothingOffTheScreen) {
    struct Case {
        const char* name;
        Vector spacing;
        Vector iconoffset;
        Vector underlay_offset;
    };
    const std::vector<Case> cases = {
        {"icon and underlays INT_MAX away", {100, 20}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
        {"icon and underlays INT_MIN away", {100, 20}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}},
    };
    for (const Case& c : cases) {
        ListedMenu menu = grid_menu({1, 0}, c.spacing, {10, 10});
        MenuCache cache;
        menu.behavior[0].iconoffset = c.iconoffset;
        menu.behavior[0].alignment = 1;
        // This underlay, the selected one and the item's icon are all red, so whichever of them
        // strays onto the black screen is seen.
        menu.behavior[0].underlay.image.reset(make_surface(8, 8, 255, 0, 0));
        menu.behavior[0].underlay.visible = true;
        menu.behavior[0].underlay.offset = c.underlay_offset;
        menu.selected.underlay.image.reset(make_surface(8, 8, 255, 0, 0));
        menu.selected.underlay.visible = true;
        menu.selected.underlay.offset = c.underlay_offset;
        listing_of(menu).content.push_back(image_item("NOLABEL", 8, 8, kRed));
        // Cleared for each case, so that a stray drawing in one is not blamed on the next.
        SDL_FillRect(screen(), nullptr, 0);
        draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, Backing{}, model.shell.marquee);
        EXPECT_TRUE(screen_untouched()) << c.name;
    }
}

TEST_F(BadSkinRender, TheMarqueeOfACellAsWideAsAnIntStaysStill) {
    ListedMenu menu = grid_menu({1, 0}, {INT_MAX, 20}, {10, 10});
    MenuCache cache;
    menu.behavior[0].icontype = 0;
    menu.selected = make_font(12, 2);
    listing_of(menu).content.push_back(text_item("a label"));
    // Starts away from 0, so that the 0 expected below proves a reset and not merely a marquee
    // that was never moved.
    model.shell.marquee.offset = 5;
    testing::internal::CaptureStderr();
    draw_selected_item(platform.screen, menu, listing_of(menu), cache, 0, 0, 0, Backing{}, model.shell.marquee);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(model.shell.marquee.offset, 0) << "the label fits: nothing to run";
    // Without this, a label that was not drawn at all would pass for one that stays still.
    EXPECT_FALSE(screen_untouched()) << "the label is drawn";
}

class BadSkinDialog : public BadSkinRender {
protected:
    // The returned piece owns its new surface; left to the defaults it has mode 0 and no offset.
    static DialogImage piece(int w, int h, Uint8 r, Uint8 g, Uint8 b, int mode = 0, Vector offset = {}) {
        DialogImage p;
        p.image.reset(make_surface(w, h, r, g, b));
        p.mode = mode;
        p.offset = offset;
        return p;
    }
};

TEST_F(BadSkinDialog, PiecesAndTextsAtTheEndsOfAnIntAreLeftOffThePicture) {
    for (int far : {INT_MAX, INT_MIN}) {
        Dialog dialog;
        dialog.message = make_font(12, 2);
        dialog.label = make_font(12, 2);
        dialog.messageoffset = {far, far};
        dialog.labeloffset = {far, far};
        // With the same far offset on the nine pieces, the message and the label, nothing is left
        // that belongs on the picture.
        for (DialogImage* p : {&dialog.topleft, &dialog.top, &dialog.topright, &dialog.left, &dialog.center,
                               &dialog.right, &dialog.bottomleft, &dialog.bottom, &dialog.bottomright})
            *p = piece(4, 4, 255, 0, 0, 1, {far, far});
        SDL_FillRect(screen(), nullptr, 0);
        testing::internal::CaptureStderr();
        const Surface picture = compose_dialog(screen(), "Title", "A message\n of two lines", dialog);
        testing::internal::GetCapturedStderr();
        // Having nothing to show is no failure: a picture must still come back, and it is then
        // drawn to look for strays.
        ASSERT_TRUE(picture);
        draw_surface(screen(), picture.get(), 0, 0, 255, nullptr);
        // Rows 0 to 223 are checked; the 16 below them hold the hint strip, which these offsets do
        // not move.
        EXPECT_TRUE(screen_untouched(224)) << "offsets of " << far << ", above the hint strip";
    }
}

TEST_F(BadSkinDialog, ATallFrameOfThinRowsDrawsTheRowsOnThePicture) {
    // A hundred million rows of one pixel: only those on the picture are drawn.
    Dialog dialog;
    dialog.left = piece(2, 1, 255, 0, 0, 1);
    dialog.center = piece(1, 1, 255, 0, 0);
    testing::internal::CaptureStderr();
    // The frame is 4 wide from column 100 and runs from row -50000000 to 50000000, across the
    // whole screen. The left piece, 2 wide, sits outside it on columns 98 and 99 and the centre
    // fills 100 to 103, so 97 and 104 are the nearest columns that stay black.
    draw_dialog_frame(screen(), 4, 100000000, 100, -50000000, dialog);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen_rgba(98, 0), on_screen(kRed)) << "the left piece, from the top";
    EXPECT_EQ(screen_rgba(103, 239), on_screen(kRed)) << "the centre pieces, to the bottom";
    EXPECT_EQ(screen_rgba(97, 100), kBlack);
    EXPECT_EQ(screen_rgba(104, 100), kBlack);

    // A frame whose rows start 65536 pixels down stays there: SDL's 16 bits would have wrapped
    // them round to the top of the picture.
    SDL_FillRect(screen(), nullptr, 0);
    testing::internal::CaptureStderr();
    // Cut to 16 bits, 65536 is 0, which would put the frame's 100 rows at the top of the screen.
    draw_dialog_frame(screen(), 4, 100, 100, 65536, dialog);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(screen_untouched());
}

}  // namespace
