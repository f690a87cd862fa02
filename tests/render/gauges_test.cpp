/*
 * Checks what tells a user where they are in a list: the position text, the scroll bar and its
 * thumb, and the arrows towards hidden items. Each test builds a small menu with known cell and
 * window sizes, so the expected numbers can be worked out by hand. Calculated results are compared
 * directly, while drawn ones are read back from the screen, which is first filled with 0 so that
 * leftover pixels can't count as drawn.
 */
#include "render/gauges.h"
#include "render/render_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Gauges : public SdlTest {};

// Builds a one-listing menu with count text items; a count of 0 leaves the list empty. The bar's
// rectangle is relative to the window's origin, as the drawing tests below show, and an empty one
// serves the tests that need no bar.
ListedMenu list_of(int count, Vector limits, Vector spacing, Clip window, Clip bar) {
    ListedMenu menu = grid_menu(limits, spacing);
    menu.clip = window;
    for (int i = 0; i < count; ++i) listing_of(menu).content.push_back(text_item("item " + std::to_string(i)));
    menu.position.shown = true;
    menu.position.bar = bar;
    return menu;
}

TEST_F(Gauges, PositionTextCountsFromOne) {
    ListedMenu menu = list_of(5002, {1, 0}, {160, 24}, {0, 0, 196, 168}, {});
    // The index counts from 0 and the text from 1, so 2182 reads as 2183.
    listing_of(menu).selected_index = 2182;
    EXPECT_EQ(position_text(menu), "2183/5002");
    listing_of(menu).selected_index = 0;
    EXPECT_EQ(position_text(menu), "1/5002");
    EXPECT_EQ(position_text(list_of(0, {1, 0}, {160, 24}, {0, 0, 196, 168}, {})), "") << "an empty list shows none";
}

// The thumb is the window's share of the list, never shorter than thumbsize, and lies where the
// scroll offset shows the window.
TEST_F(Gauges, TheThumbShowsThePartOfTheListInTheWindow) {
    struct Case {
        const char* what;
        ListedMenu menu;
        int scroll;  // of the bar's axis
        int length;  // of the bar
        ThumbSpan expected;
    };
    const Clip standing{196, 0, 2, 168};
    const Clip lying{0, 60, 320, 2};
    // Thumb length is bar length times window over list, rounded down: 12 rows of 22 make 264, and
    // 168 * 172 / 264 gives 109. At the end the scroll is 172 - 264 = -92 and the thumb starts at
    // 168 - 109 = 59. For 5002 rows the share is under one pixel, so the length is 8 and the start
    // runs from 0 to 160, where scrolling 3 further leaves it. Nine items in two columns make 5
    // rows of 88, so 100 * 176 / 440 gives 40.
    Case cases[] = {
        {"a list that fits its window", list_of(6, {1, 0}, {160, 24}, {0, 0, 196, 168}, standing), 0, 168, {0, 168}},
        {"an empty list", list_of(0, {1, 0}, {160, 24}, {0, 0, 196, 168}, standing), 0, 168, {0, 168}},
        {"12 rows of 22 in 172", list_of(12, {1, 0}, {118, 22}, {0, 0, 146, 172}, standing), 0, 168, {0, 109}},
        {"12 rows scrolled to their end", list_of(12, {1, 0}, {118, 22}, {0, 0, 146, 172}, standing), -92, 168, {59, 109}},
        {"5002 rows at the top: the shortest thumb", list_of(5002, {1, 0}, {160, 24}, {0, 0, 196, 168}, standing), 0, 168,
         {0, 8}},
        {"5002 rows halfway", list_of(5002, {1, 0}, {160, 24}, {0, 0, 196, 168}, standing), -(5002 * 24 - 168) / 2, 168,
         {80, 8}},
        {"5002 rows at the end, and the margin past it", list_of(5002, {1, 0}, {160, 24}, {0, 0, 196, 168}, standing),
         -(5002 * 24 - 168) - 3, 168, {160, 8}},
        {"two columns: rows of the grid", list_of(9, {2, 0}, {98, 88}, {0, 0, 196, 176}, standing), 0, 100, {0, 40}},
        {"a single row across a lying bar", list_of(20, {0, 1}, {64, 64}, {0, 0, 320, 64}, lying), -960, 320, {240, 80}},
    };
    for (Case& c : cases) {
        // A bar at least as tall as it is wide follows the vertical scroll, a wider one the
        // horizontal. The other axis keeps the value it was built with.
        if (c.menu.position.bar.h >= c.menu.position.bar.w)
            listing_of(c.menu).scroll_y = c.scroll;
        else
            listing_of(c.menu).scroll_x = c.scroll;
        // The length is passed separately from the bar's rectangle: the two-column case uses 100
        // although its bar is 168 tall.
        const ThumbSpan span = thumb_span(c.menu, listing_of(c.menu), c.length);
        EXPECT_EQ(span.start, c.expected.start) << c.what;
        EXPECT_EQ(span.length, c.expected.length) << c.what;
    }
}

// The track runs the whole bar, the thumb over it from its start for its length, its two ends
// cut from the two ends of a picture as long as the bar.
TEST_F(Gauges, TheBarDrawsItsTrackAndItsThumbWhereTheyLie) {
    ListedMenu menu = list_of(12, {1, 0}, {118, 22}, {0, 0, 146, 172}, {146, 2, 2, 168});
    menu.position.track.reset(make_surface(2, 168, 40, 60, 90));
    menu.position.thumb.reset(make_surface(2, 168, 255, 180, 70));
    SDL_Surface* thumb_picture = menu.position.thumb.get();
    // White first and last rows mark the picture's ends. Both must show up in the shorter thumb,
    // which fails if it is cut from one end only. The values are Sint16 because brace-initialising
    // SDL_Rect from an int variable would be a narrowing error.
    for (Sint16 cap : {Sint16{0}, Sint16{167}}) {
        SDL_Rect row{0, cap, 2, 1};
        SDL_FillRect(thumb_picture, &row, SDL_MapRGBA(thumb_picture->format, 255, 255, 255, 255));
    }
    listing_of(menu).scroll_y = -92;  // the end of the list: the thumb spans bar rows 59 to 167
    SDL_FillRect(screen(), nullptr, 0);
    RenderedText text;
    // With the menu at 8,44 and the bar at 146,2 in it, the bar covers columns 154 and 155 and
    // rows 46 to 213.
    draw_menu_position(screen(), menu, listing_of(menu), 8, 44, text);
    // Colours are sampled from the bar's second column, at rows 0 and 100, and the loop below
    // compares the first column with them. This avoids depending on how the screen's pixel format
    // rounds them.
    const Rgba track = screen_rgba(155, 46);
    const Rgba thumb = screen_rgba(155, 46 + 100);
    EXPECT_GT(track.b, track.r) << "the track's colour above the thumb";
    EXPECT_GT(thumb.r, thumb.b) << "the thumb's colour inside it";
    for (int row = 0; row < 168; ++row) {
        const Rgba at = screen_rgba(154, 46 + row);
        const bool cap = row == 59 || row == 167;
        const Rgba want = cap ? Rgba{255, 255, 255, 255} : row > 59 ? thumb : track;
        // Only green and blue are compared: red is 255 in both the thumb and its white ends and
        // could not tell them apart.
        EXPECT_EQ(at.g, want.g) << "bar row " << row;
        EXPECT_EQ(at.b, want.b) << "bar row " << row;
    }
    EXPECT_EQ(screen_rgba(156, 100).r, 0) << "the bar is 2 pixels wide";
    EXPECT_EQ(screen_rgba(154, 45).r, 0) << "nothing above the bar";
    EXPECT_EQ(screen_rgba(154, 46 + 168).r, 0) << "nothing below the bar";
}

// A bar whose thumb would fill it tells nothing: where the whole list fits, neither track nor
// thumb is drawn (the text still is).
TEST_F(Gauges, TheBarIsLeftOutWhereTheWholeListFits) {
    // The counts straddle the limit: 7 rows take 154 of the window's 172 pixels, 8 take 176.
    for (int count : {0, 1, 7, 8}) {
        SCOPED_TRACE(count);
        ListedMenu menu = list_of(count, {1, 0}, {118, 22}, {0, 0, 146, 172}, {146, 2, 2, 168});
        menu.position.track.reset(make_surface(2, 168, 40, 60, 90));
        menu.position.thumb.reset(make_surface(2, 168, 255, 180, 70));
        SDL_FillRect(screen(), nullptr, 0);
        RenderedText text;
        draw_menu_position(screen(), menu, listing_of(menu), 8, 44, text);
        const bool fits = count * 22 <= 172;
        // Unscrolled, the thumb starts at the bar's first row, so any colour there means the bar
        // was drawn.
        EXPECT_EQ(screen_rgba(154, 46).b != 0 || screen_rgba(154, 46).r != 0, !fits) << "the bar's first row";
    }
}

// Which sides of the window more of the list lies beyond: where over half a cell is hidden.
TEST_F(Gauges, MoreBeyondNamesTheSidesWithHiddenItems) {
    struct Case {
        const char* what;
        ListedMenu menu;
        int scroll_x, scroll_y;
        unsigned more;
    };
    // Six rows of 26 make 156, hiding 2 pixels of 154, well below half a cell (13), so nothing is
    // reported. Six cards of 90 make 540: at -180, 180 pixels are hidden above and 206 below, both
    // over 45. The top menu is 426 wide, so -142 brings its end to the window's edge.
    Case cases[] = {
        {"a list that fits", list_of(4, {1, 0}, {64, 26}, {0, 0, 96, 154}, {}), 0, 0, 0},
        {"an empty list", list_of(0, {1, 0}, {64, 26}, {0, 0, 96, 154}, {}), 0, 0, 0},
        {"6 rows of 26 in 154: the last just cut", list_of(6, {1, 0}, {64, 26}, {0, 0, 96, 154}, {}), 0, 0, 0},
        {"6 big cards of 90 in 154", list_of(6, {1, 0}, {96, 90}, {0, 0, 96, 154}, {}), 0, 0, kMoreDown},
        {"scrolled to the middle", list_of(6, {1, 0}, {96, 90}, {0, 0, 96, 154}, {}), 0, -180, kMoreDown | kMoreUp},
        {"scrolled to the end", list_of(6, {1, 0}, {96, 90}, {0, 0, 96, 154}, {}), 0, -(6 * 90 - 154), kMoreUp},
        {"the top menu: 6 of 71 in 284", list_of(6, {0, 1}, {71, 76}, {0, 0, 284, 96}, {}), 0, 0, kMoreRight},
        {"the top menu at its end", list_of(6, {0, 1}, {71, 76}, {0, 0, 284, 96}, {}), -142, 0, kMoreLeft},
        {"two columns of many rows", list_of(9, {2, 0}, {98, 88}, {0, 0, 196, 176}, {}), 0, 0, kMoreDown},
    };
    for (Case& c : cases) {
        listing_of(c.menu).scroll_x = c.scroll_x;
        listing_of(c.menu).scroll_y = c.scroll_y;
        EXPECT_EQ(more_beyond(c.menu, listing_of(c.menu)), c.more) << c.what;
    }
}

// The marks are arrows just inside the window's sides, in the font's colour, and only there.
TEST_F(Gauges, MoreMarksPointOutOfTheirSides) {
    Font font = make_font();
    font.foreground = SDL_Color{255, 255, 255, 0};
    const SDL_Rect window{20, 30, 100, 80};
    auto lit = [&](int x, int y) { return screen_rgba(x, y).r > 200; };
    SDL_FillRect(screen(), nullptr, 0);
    draw_more_marks(screen(), window, kMoreRight | kMoreDown, font);
    // The window covers columns 20 to 119 and rows 30 to 109, so the tips are expected at 117,70
    // and 70,107, two pixels in from the last column and row.
    EXPECT_TRUE(lit(20 + 99 - 2, 30 + 40)) << "the right arrow's tip";
    EXPECT_TRUE(lit(20 + 50, 30 + 79 - 2)) << "the bottom arrow's tip";
    EXPECT_FALSE(lit(20 + 2, 30 + 40)) << "no left arrow";
    EXPECT_FALSE(lit(20 + 50, 30 + 2)) << "no top arrow";
    int outside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            outside += lit(x, y) && (x < window.x || x >= window.x + window.w || y < window.y || y >= window.y + window.h);
    EXPECT_EQ(outside, 0);
}

// The text is drawn at its offset from the window, right-aligned there with alignment 2.
TEST_F(Gauges, TheTextEndsAtItsOffsetWhenRightAligned) {
    ListedMenu menu = list_of(12, {1, 0}, {118, 22}, {0, 0, 146, 172}, {});
    listing_of(menu).selected_index = 4;
    menu.position.text.label = make_font(10, 1);
    // From the window at 8,44 this puts the text's right end at 150 and its top at 27.
    menu.position.text.offset = {142, -17};
    menu.position.text.alignment = 2;
    SDL_FillRect(screen(), nullptr, 0);
    RenderedText text;
    draw_menu_position(screen(), menu, listing_of(menu), 8, 44, text);
    int w = 0, h = 0;
    TTF_SizeText(menu.position.text.label.font.get(), "5/12", &w, &h);
    // These starting values lie outside the screen, so that the first lit pixel replaces both.
    int lit_from = 320, lit_to = -1;
    for (int y = 27; y < 27 + h; ++y)
        for (int x = 0; x < 320; ++x)
            if (screen_rgba(x, y).r > 128) {
                lit_from = std::min(lit_from, x);
                lit_to = std::max(lit_to, x);
            }
    EXPECT_LE(lit_to, 150);
    EXPECT_GE(lit_from, 150 - w);
    // If nothing were drawn, the two checks above would still pass with -1 and 320; this one would
    // fail, as -321 is not more than w / 2.
    EXPECT_GT(lit_to - lit_from, w / 2) << "the text is drawn";
}

}  // namespace
