// A skin's numbers may be anything an int holds: steps, spacings, margins, fade steps and positions
// at the ends of the range move, scroll and draw without overflowing.
#include "shell/frame.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using BadSkinTest = ShellTest;

// A surface without an alpha channel, as the background's opaque copies are.
Surface plain_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return Surface(s);
}

bool near(SDL_Color c, int r, int g, int b) {
    return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 8;
}

TEST_F(BadSkinTest, MovesByTheLargestStepsWrapAroundTheList) {
    struct Case {
        const char* name;
        Vector limits;
        SDLKey key;
        int from;
        int to;
    };
    // Three items; a row of INT_MAX items, or a column of INT_MAX rows.
    const std::vector<Case> cases = {
        {"Down a row of INT_MAX", {INT_MAX, 0}, SDLK_DOWN, 1, 0},
        {"Up a row of INT_MAX", {INT_MAX, 0}, SDLK_UP, 1, 2},
        {"a page of INT_MAX rows", {INT_MAX, 0}, SDLK_f, 1, 0},
        {"a page back of INT_MAX rows", {INT_MAX, 0}, SDLK_a, 1, 2},
        {"Right to the next of columns INT_MAX high", {0, INT_MAX}, SDLK_RIGHT, 1, 0},
        {"Left from the first of such columns", {0, INT_MAX}, SDLK_LEFT, 1, 2},
        {"Down within such a column", {0, INT_MAX}, SDLK_DOWN, 1, 2},
        {"a page of such columns", {0, INT_MAX}, SDLK_f, 1, 0},
    };
    for (const Case& c : cases) {
        Menu& m = menu(kTopLayer);
        m = make_menu(c.limits);
        listing_of(m) = Listing{};
        fill(listing_of(m), 3);
        listing_of(m).selected_index = c.from;
        handle_press(key_event(c.key));
        EXPECT_EQ(listing_of(m).selected_index, c.to) << c.name;
    }
}

TEST_F(BadSkinTest, ScrollingOverSpacingsAndMarginsAtTheEndsOfAnInt) {
    struct Case {
        const char* name;
        Vector limits;
        Vector spacing;
        Vector iconoffset;
        int selected;
        int scroll_x;  // after one step
        int scroll_y;
        bool scrolling;
    };
    // Three items in a window of 200 x 100. A far row is brought a window's length near at once,
    // as far as an int reaches; a grid of negative spacing, or one whose margin is larger than any
    // contents, does not scroll.
    const std::vector<Case> cases = {
        {"rows INT_MAX apart", {1, 0}, {100, INT_MAX}, {0, 0}, 2, 0, INT_MIN, true},
        {"rows INT_MIN apart", {1, 0}, {100, INT_MIN}, {0, 0}, 2, 0, 0, false},
        {"columns INT_MAX apart in one row", {0, 1}, {INT_MAX, 20}, {0, 0}, 2, INT_MIN, 0, true},
        {"columns INT_MIN apart in one row", {0, 1}, {INT_MIN, 20}, {0, 0}, 2, 0, 0, false},
        {"a margin of INT_MAX", {1, 0}, {100, 60}, {INT_MAX, INT_MAX}, 2, 0, 0, false},
        {"a grid of fixed rows INT_MAX apart", {1, 2}, {INT_MAX, INT_MAX}, {0, 0}, 2, 0, INT_MIN, true},
        // Column 1 is INT_MAX off: a window of 200 short of it, then one step of 10.
        {"columns of two rows, INT_MAX apart", {0, 2}, {INT_MAX, INT_MAX}, {0, 0}, 2, -(INT_MAX - 190), 0, true},
    };
    for (const Case& c : cases) {
        Menu& m = menu(kTopLayer);
        m = make_menu(c.limits);
        listing_of(m) = Listing{};
        m.behavior[0].spacing = c.spacing;
        m.behavior[0].iconoffset = c.iconoffset;
        fill(listing_of(m), 3);
        listing_of(m).selected_index = c.selected;
        model.shell.scrolling = true;
        scroll_step();
        EXPECT_EQ(listing_of(m).scroll_x, c.scroll_x) << c.name;
        EXPECT_EQ(listing_of(m).scroll_y, c.scroll_y) << c.name;
        EXPECT_EQ(model.shell.scrolling, c.scrolling) << c.name;
    }
}

TEST_F(BadSkinTest, AnOffsetAtTheEndOfAnIntStopsTheScroll) {
    Menu& m = menu(kTopLayer);
    m = make_menu({0, 1});
    listing_of(m) = Listing{};
    m.behavior[0].spacing = {INT_MAX, 20};
    fill(listing_of(m), 3);
    listing_of(m).selected_index = 2;
    listing_of(m).scroll_x = INT_MIN + 3;  // within 10 of the end: the next step would leave an int
    model.shell.scrolling = true;
    scroll_step();
    EXPECT_EQ(listing_of(m).scroll_x, INT_MIN) << "kept within an int, and never positive";
    EXPECT_TRUE(model.shell.scrolling);
    scroll_step();
    EXPECT_EQ(listing_of(m).scroll_x, INT_MIN);
    EXPECT_FALSE(model.shell.scrolling) << "a step that cannot move ends the scroll";
}

TEST_F(BadSkinTest, ANegativeFadeStepOfTheLargestSizeKeepsTheCrossFadeGoing) {
    Background& bg = model.skin.background;
    bg.image.push_back(plain_surface(320, 240, 240, 0, 0));
    bg.image.push_back(plain_surface(320, 240, 0, 0, 240));
    bg.clip = Clip{0, 0, 320, 240};
    bg.behavior = INT_MIN;  // the fade alpha only falls: it never reaches 255 minus the step
    model.shell.fade_alpha = 0;
    draw_frame();
    EXPECT_TRUE(model.shell.fading);
    EXPECT_TRUE(near(screen_rgb(10, 10), 240, 0, 0)) << "the previous image, the current one at alpha 0";
}

TEST_F(BadSkinTest, ObjectsAtTheEndsOfAnIntAreNotDrawnAndBreakNothing) {
    struct Case {
        const char* name;
        Vector position;
        Clip clip;
    };
    const std::vector<Case> cases = {
        {"far right and down", {INT_MAX, INT_MAX}, Clip{32767, 32767, 65535, 65535}},
        {"far left and up", {INT_MIN, INT_MIN}, Clip{-32768, -32768, 65535, 65535}},
        {"far right with a clip back to the left", {INT_MAX, 0}, Clip{-32768, 0, 65535, 240}},
        {"far left with a clip forward to the right", {INT_MIN, 0}, Clip{32767, 0, 65535, 240}},
    };
    for (const Case& c : cases) {
        model.skin.background.image.clear();
        model.skin.background.image.push_back(plain_surface(320, 240, 0, 200, 0));
        model.skin.background.clip = Clip{0, 0, 320, 240};
        model.skin.background.offset = {10, 10};
        model.skin.background.attached = 1;
        model.shell.fading = false;
        model.shell.current_layer = kTopLayer;
        for (Layer& l : model.skin.layers) {
            place_of(l).position = c.position;
            l.clip = c.clip;
            l.image.reset(make_surface(50, 50, 200, 0, 0));
            cache_of(l).backing.reset(make_surface(50, 50, 0, 0, 0));
            Menu& m = l.menu[0];
            cache_of(m).rendered.tiles.clear();
            cache_of(m).rendered.tiles[0] = Surface(make_surface(50, 50, 200, 0, 200));
            cache_of(m).rendered.width = cache_of(m).rendered.height = cache_of(m).rendered.tile_width = cache_of(m).rendered.tile_height = 50;
            m.clip = c.clip;
            listing_of(m).scroll_x = INT_MIN;
            listing_of(m).scroll_y = INT_MIN;
        }
        fill(listed(kTopLayer), 2);
        for (Floater& f : model.skin.floaters) {
            place_of(f).position = c.position;
            f.clip = c.clip;
            f.image.reset(make_surface(50, 50, 200, 200, 0));
        }
        SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 0, 0, 200));
        draw_frame();
        for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {160, 120}, {319, 239}})
            EXPECT_TRUE(near(screen_rgb(x, y), 0, 0, 200)) << c.name << " at " << x << ", " << y;
        listed(kTopLayer).content.clear();
    }
}

}  // namespace
