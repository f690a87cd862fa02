#include "config/skin.h"
#include "render/menu_render.h"
#include "render/png_writer.h"
#include "render/primitives.h"
#include "render/text_fit.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using FrameTest = ShellTest;

// The tolerances follow the bits: 5 bits for red and blue make steps of 8, 6 bits for green make
// steps of 4. A red of 200 is kept as 25 and reads back as 25 * 8 or slightly more, so an exact
// comparison could fail on a correct frame.
bool is_colour(SDL_Color c, int r, int g, int b) {
    // The 16-bit screen keeps 5 or 6 bits of each channel.
    return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 8;
}

std::string rgb(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A surface without an alpha channel, as the screen and the backing copies are.
Surface plain_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // The last mask, for alpha, is 0. A blit from such a surface therefore heeds its surface
    // alpha, which a surface with its own alpha channel would ignore in favour of its pixels.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    return Surface(s);
}

// Rendered contents of one tile in one colour.
RenderedContents contents(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    RenderedContents c;
    c.tiles[0] = Surface(make_surface(w, h, r, g, b));
    c.width = w;
    c.height = h;
    // The tile is as large as the whole contents, so tile 0 covers everything and no second tile
    // is needed.
    c.tile_height = h;
    c.tile_width = w;
    return c;
}

void set_layer_image(Layer& l, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    l.image.reset(make_surface(w, h, r, g, b));
    // The backing has the size of the clip, so a copy of the layer's full extent fits in it. It
    // starts black, which lets a test tell whether anything was copied.
    cache_of(l).backing.reset(make_surface(w, h, 0, 0, 0));
    l.clip = Clip{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

// Each step moves by the size of the speed, and a rest shorter than a step is closed at once. With
// speed 10 from 0 to 25 the first step gives 10; a second plain step would give 20 with 5 left, so
// it goes straight to 25. The third entry shows that an arrived layer stays put. Both axes get the
// same numbers, so one list of steps checks x and y.
TEST_F(FrameTest, MovementIsLinearAndSnapsOnArrival) {
    struct Case {
        const char* name;
        int speed;
        int from;
        int to;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"speed 10 toward 25", 10, 0, 25, {10, 25, 25}},
        {"speed 10 back toward 0", 10, 25, 0, {15, 0, 0}},
        {"speed 0 off its target", 0, 5, 30, {5, 5, 5}},
        {"a negative speed counts as its size", -10, 0, 25, {10, 25, 25}},
        {"speed larger than the way", 100, 0, 25, {25, 25, 25}},
    };
    for (const Case& c : cases) {
        Layer& l = layer(1);
        l.speed = c.speed;
        place_of(l).position = {c.from, c.from};
        place_of(l).target = {c.to, c.to};
        for (int s : c.steps) {
            // Raised again before each step, because a pass that finds everything at its target
            // clears it.
            model.shell.moving = true;
            movement_step();
            EXPECT_EQ(place_of(l).position.x, s) << c.name;
            EXPECT_EQ(place_of(l).position.y, s) << c.name;
        }
        place_of(l).position = place_of(l).target;
    }
}

TEST_F(FrameTest, AnObjectAtItsTargetStaysWhileOthersMove) {
    // The place is off the origin and has a negative part, so a step that moved this floater, or
    // set it back to 0, would show.
    Floater& still = model.skin.floaters[2];
    place_of(still).position = place_of(still).target = {40, -7};
    Layer& moving = layer(0);
    place_of(moving).target = {100, 0};
    model.shell.moving = true;
    movement_step();
    // One step of 10 toward 100: this proves that the pass did move something while the floater
    // stayed.
    EXPECT_EQ(place_of(moving).position.x, 10);
    EXPECT_EQ(place_of(still).position.x, 40);
    EXPECT_EQ(place_of(still).position.y, -7);
}

TEST_F(FrameTest, MovingFlagClearsAtTheFirstPassThatFindsAllAtTarget) {
    place(3).target = {25, 0};
    model.shell.moving = true;
    // The way to 25 takes two steps, to 10 and then to 25. The flag is cleared only by a third
    // pass, which finds nothing left to move, so callers see one more pass with the flag set after
    // the arrival.
    movement_step();
    movement_step();
    EXPECT_TRUE(model.shell.moving) << "the step that arrives leaves the flag set";
    EXPECT_EQ(place(3).position.x, 25);
    movement_step();
    EXPECT_FALSE(model.shell.moving);

    // A speed of 0 off the target keeps it set for good.
    layer(3).speed = 0;
    place(3).target = {30, 0};
    model.shell.moving = true;
    for (int i = 0; i < 5; ++i) movement_step();
    EXPECT_TRUE(model.shell.moving);
    EXPECT_EQ(place(3).position.x, 25);
}

// The pixels each scroll step moves until the scroll ends (at most limit steps).
std::vector<int> scroll_steps(Menu& m, std::size_t limit = 1000) {
    // The scroll runs only while this flag is set, and scroll_step clears it when the contents are
    // in place. The limit ends the loop for a scroll that never settles, so a test fails on its
    // numbers instead of hanging.
    model.shell.scrolling = true;
    std::vector<int> steps;
    while (model.shell.scrolling && steps.size() < limit) {
        // scroll_y is 0 or negative, so the sign is turned: a positive step moves down the list, a
        // negative one back up. The last step can be 0 when it merely finds the contents in place.
        const int before = -listing_of(m).scroll_y;
        scroll_step();
        steps.push_back(-listing_of(m).scroll_y - before);
    }
    return steps;
}

// The speed a step has by its distance alone, in a list of rows 20 pixels apart.
int distance_speed(int distance) { return distance > 90 ? 10 : distance > 45 ? 5 : distance > 20 ? 3 : 1; }

TEST_F(FrameTest, AMoveOfOneRowSlowsDownAPixelAPassAndLandsExactly) {
    Menu& m = menu(kTopLayer);
    fill(listing_of(m), 50);
    // The 20 pixels take 18 steps of 1, which leave 2, and one last step of 2 that also ends the
    // scroll. That makes 19 steps, with no extra step of 0 after them.
    listing_of(m).selected_index = 1;  // one row of 20 pixels below
    std::vector<int> expected(18, 1);  // down to 2
    expected.push_back(2);             // and onto the row
    EXPECT_EQ(scroll_steps(m), expected);
    EXPECT_EQ(listing_of(m).scroll_y, -20);
    EXPECT_EQ(listing_of(m).scroll_x, 0);
}

TEST_F(FrameTest, LongerMovesKeepTheirSpeedsWhereThoseLandInTime) {
    Menu& m = menu(kTopLayer);
    fill(listing_of(m), 50);
    // Within the window of 100 pixels each step goes at least as fast as its distance asks, never
    // past its place, and the scroll lands exactly within its passes.
    for (int rows : {2, 3, 5}) {
        // Back to the top each time, so that the distance is the full rows * 20: 40, 60 and 100
        // pixels.
        listing_of(m).scroll_y = 0;
        listing_of(m).selected_index = rows;
        const std::vector<int> steps = scroll_steps(m);
        int left = rows * 20;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Over the last 2 pixels only the upper bound is checked, since the scroll may land
            // there in one step or merely find itself in place.
            if (left > 2) {
                EXPECT_GE(steps[i], std::min(left, distance_speed(left))) << rows << " rows, step " << i;
            }
            left -= steps[i];
            EXPECT_GE(left, 0) << rows << " rows, step " << i;
        }
        EXPECT_EQ(listing_of(m).scroll_y, -rows * 20) << rows << " rows";
        // The one step beyond kScrollPasses is for the pass that finds the contents already there
        // and clears the flag.
        EXPECT_LE(steps.size(), static_cast<std::size_t>(kScrollPasses + 1)) << rows << " rows";
    }
    // 100 pixels: 10, then 5 down to 45, then no slower than 100 / 24 rounded up.
    listing_of(m).scroll_y = 0;
    listing_of(m).selected_index = 5;
    // From 100 the distance asks for 10, which leaves 90. From there it asks for 5, and below 45
    // it would ask for 3, but 100 / 24 is 4.2, rounded up to 5, so the pace holds at 5. 90 / 5
    // makes the 18 equal steps.
    std::vector<int> expected = {10};
    expected.insert(expected.end(), 18, 5);
    expected.push_back(0);  // the step that finds it there
    EXPECT_EQ(scroll_steps(m), expected);

    listing_of(m).selected_index = 0;
    // The steps of the way back are not compared, only the place where they end.
    scroll_steps(m);
    EXPECT_EQ(listing_of(m).scroll_y, 0) << "back up to the first row";
}

TEST_F(FrameTest, AFarMoveComesAWindowNearAtOnceAndLandsWithinItsPasses) {
    struct Case {
        const char* what;
        int from;
        int to;
    };
    // 5,000 rows of 20 pixels in a window of 100; the last place is 5000 * 20 - 100.
    const Case cases[] = {
        {"a wrap to the end", 0, 4999},
        {"a wrap to the start", 4999, 0},
        {"a page", 100, 105},  // 100 pixels: one window, not farther
        {"a jump", 2000, 300},
    };
    Menu& m = menu(kTopLayer);
    fill(listing_of(m), 5000);
    for (const Case& c : cases) {
        const long long maximum = 5000LL * 20 - 100;
        // Row 4999 would start at 99,980, but the contents stop at 99,900, so the start is capped
        // as the scroll itself would cap it. The same cap applies to the place to reach below.
        listing_of(m).scroll_y = -static_cast<int>(std::min<long long>(c.from * 20LL, maximum));
        listing_of(m).selected_index = c.to;
        const long long place = std::min<long long>(c.to * 20LL, maximum);
        const std::vector<int> steps = scroll_steps(m);
        // Must stop the test here, because the first step is read next and an empty list has none.
        ASSERT_FALSE(steps.empty()) << c.what;
        // After the first step the place is at most a window off.
        const long long first = std::llabs(std::min<long long>(c.from * 20LL, maximum) + steps[0] - place);
        EXPECT_LE(first, 100) << c.what;
        EXPECT_LE(steps.size(), static_cast<std::size_t>(kScrollPasses + 1)) << c.what;
        EXPECT_EQ(-listing_of(m).scroll_y, place) << c.what;
    }
}

TEST_F(FrameTest, ContentsThatFitTheirWindowDoNotScroll) {
    Menu& m = menu(kTopLayer);
    fill(listing_of(m), 3);  // 60 pixels in a window of 100: the maximum is below 0
    for (int selected : {0, 1, 2}) {
        listing_of(m).selected_index = selected;
        // One step has to be enough to clear the flag. If it stayed set for contents that cannot
        // scroll, the slideshow would wait for good.
        model.shell.scrolling = true;
        scroll_step();
        EXPECT_EQ(listing_of(m).scroll_y, 0) << "item " << selected;
        EXPECT_FALSE(model.shell.scrolling) << "item " << selected;
    }
}

TEST_F(FrameTest, ScrollingStopsAtTheEndOfTheContents) {
    Menu& m = menu(kTopLayer);
    fill(listing_of(m), 10);  // 200 pixels in a window of 100
    // The vertical offset of 10 counts with the window's height and lowers the maximum from 100 to
    // 90. Row 9 lies at 180, far past it, so the scroll is ended by the maximum and not by
    // reaching its row.
    m.behavior[0].iconoffset = {0, 10};
    listing_of(m).selected_index = 9;
    model.shell.scrolling = true;
    for (int i = 0; i < 100 && model.shell.scrolling; ++i) scroll_step();
    EXPECT_FALSE(model.shell.scrolling);
    EXPECT_GE(-listing_of(m).scroll_y, 90) << "the maximum is 200 - (100 + 10)";
    EXPECT_LT(-listing_of(m).scroll_y, 100);
}

// Twelve items in 6 columns are 240 pixels wide, so in a window of 200 the contents can move by 40
// at most. Item 9 of the grid filled by row is in column 3, at 120, and filled by column in two
// rows it is in column 4, at 160; both stop at 40. Ten items in one row are 400 wide, so item 4
// reaches its own 160.
TEST_F(FrameTest, HorizontalScrollingFollowsTheColumnsOfTheGrid) {
    struct Case {
        const char* name;
        Vector limits;
        int items;
        int selected;
        int scroll_x;
    };
    // Cells 40 pixels wide in a window of 200.
    const std::vector<Case> cases = {
        {"one row: the column is the item", {0, 1}, 10, 4, -160},
        {"one row, back to the start", {0, 1}, 10, 0, 0},
        {"a grid of 6 columns: item 9 is in column 3", {6, 2}, 12, 9, -40},
        {"a grid of 6 columns: item 6 is in column 0", {6, 2}, 12, 6, 0},
        {"a list of one column", {1, 0}, 10, 9, 0},
        {"two rows filled by column: stops at the last of 6 columns", {0, 2}, 12, 9, -40},
        {"two rows filled by column: item 1 is in column 0", {0, 2}, 12, 1, 0},
    };
    for (const Case& c : cases) {
        Menu& m = menu(kTopLayer);
        // A new menu and an empty listing for each case, so that neither the limits nor the scroll
        // offset of the case before carry over.
        m = make_menu(c.limits);
        listing_of(m) = Listing{};
        m.behavior[0].spacing = {40, 20};
        fill(listing_of(m), c.items);
        listing_of(m).selected_index = c.selected;
        // The cases that must end at 0 for item 0 or 1 start scrolled away, since from 0 they
        // would pass without any movement.
        if (c.selected <= 1) listing_of(m).scroll_x = -160;
        model.shell.scrolling = true;
        for (int i = 0; i < 200 && model.shell.scrolling; ++i) scroll_step();
        EXPECT_FALSE(model.shell.scrolling) << c.name;
        EXPECT_EQ(listing_of(m).scroll_x, c.scroll_x) << c.name;
    }
}

TEST_F(FrameTest, FadeTicksAndTheSlideshowRunOnTheClock) {
    Shell& s = model.shell;
    // The behavior is what one fade tick adds to the fade alpha: the first tick that counts takes
    // it from 0 to 16.
    model.skin.background.behavior = 16;
    for (int i = 0; i < 3; ++i) model.skin.background.image.push_back(plain_surface(8, 8, 1, 2, 3));
    s.marquee.direction = -1;
    s.last_fade_tick = 1000;

    advance(25);
    fade_tick();
    EXPECT_EQ(s.fade_alpha, 0) << "25 ms is not more than 25";
    // The 26th millisecond makes the tick due. The same tick moves the marquee by its direction,
    // and the time of the tick becomes the start of the next wait.
    advance(1);
    fade_tick();
    EXPECT_EQ(s.fade_alpha, 16);
    EXPECT_EQ(s.marquee.offset, -1);
    EXPECT_EQ(s.last_fade_tick, 1026u);

    // No change while a cross-fade, a movement or a scroll is under way.
    s.last_image_change = 0;
    advance(20000);
    for (auto busy : {&Shell::fading, &Shell::moving, &Shell::scrolling}) {
        // All three are cleared before one is raised, which shows that each flag alone is enough
        // to stop the change.
        s.fading = s.moving = s.scrolling = false;
        s.*busy = true;
        slideshow_step();
        EXPECT_EQ(s.current_image, 1);
    }
    s.fading = s.moving = s.scrolling = false;
    // The image shown becomes the previous one, and the fade alpha goes back from 16 to 0 so that
    // the cross-fade starts from the old image.
    slideshow_step();
    EXPECT_EQ(s.previous_image, 1);
    EXPECT_EQ(s.current_image, 2);
    EXPECT_TRUE(s.fading);
    EXPECT_EQ(s.fade_alpha, 0);
    // No frame is drawn in this test, so nothing else ends the fade, and the next change would
    // wait for it.
    s.fading = false;
    advance(15000);
    slideshow_step();
    EXPECT_EQ(s.current_image, 2) << "15000 ms is not more than 15000";
    advance(1);
    // The wait is counted from the change at the last successful step, not from the start. After
    // image 2 of 3 the number goes back to 0.
    slideshow_step();
    EXPECT_EQ(s.current_image, 0) << "past the last image the show starts again";
}

TEST_F(FrameTest, CrossFadeDrawsThePreviousImageThenTheCurrentOneWithTheFadeAlpha) {
    Background& bg = model.skin.background;
    bg.image.push_back(plain_surface(320, 240, 240, 0, 0));
    bg.image.push_back(plain_surface(320, 240, 0, 0, 240));
    bg.clip = Clip{0, 0, 320, 240};
    bg.behavior = 10;
    model.shell.fade_alpha = 128;
    // No flag and no image numbers are set before this: the test relies on a shell that starts
    // with a fade under way from image 0 to image 1.
    draw_frame();
    SDL_Color mixed = screen_rgb(10, 10);
    // Half of 240 is 120 for each colour. The range of 30 on either side leaves room for the
    // rounding of the blend and of the 16-bit screen.
    EXPECT_TRUE(mixed.r > 90 && mixed.r < 150 && mixed.b > 90 && mixed.b < 150) << rgb(mixed);
    EXPECT_TRUE(model.shell.fading);

    // A movement cuts it short: the current image alone, and the fade is over. (That image keeps
    // the surface alpha of the fade, which only images without an alpha channel heed.)
    model.shell.moving = true;
    // Cleared first, or red left from the mixed frame could be taken for the previous image being
    // drawn again.
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    EXPECT_EQ(screen_rgb(10, 10).r, 0) << rgb(screen_rgb(10, 10));
    // Half of 240 over black is about 120, so the bound is 90 and not near the image's full blue.
    EXPECT_GT(screen_rgb(10, 10).b, 90) << rgb(screen_rgb(10, 10));
    EXPECT_FALSE(model.shell.fading);
}

// Images as the skin loads them keep an alpha channel, which a blit heeds over the surface alpha.
TEST_F(FrameTest, CrossFadeOfLoadedImagesMixesThemUntilItEnds) {
    save_image(base / "red.bmp", 320, 240, 240, 0, 0);
    save_image(base / "blue.bmp", 320, 240, 0, 0, 240);
    const std::string xml = "<background><image>" + (base / "red.bmp") + "</image><image>" + (base / "blue.bmp") +
                            "</image><behavior>10</behavior><clip><w>320</w><h>240</h></clip></background>";
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "background.xml", nullptr, 0);
    ASSERT_TRUE(doc);
    testing::internal::CaptureStderr();
    // Takes the list of elements inside the root, not the root itself. The images go through the
    // same loading as a skin's, which is what gives them their alpha channel.
    init_background(xmlDocGetRootElement(doc)->children, model.skin.background);
    testing::internal::GetCapturedStderr();
    xmlFreeDoc(doc);
    ASSERT_EQ(model.skin.background.image.size(), 2u);
    // The point of the test rests on this: without the channel the images would fade by their
    // surface alpha, as in the test before.
    ASSERT_NE(model.skin.background.image[1]->format->Amask, 0u) << "the loaded image has per-pixel alpha";

    Shell& s = model.shell;
    s.previous_image = 0;
    s.current_image = 1;
    s.fading = true;
    s.fade_alpha = 128;
    draw_frame();
    const SDL_Color mixed = screen_rgb(10, 10);
    EXPECT_TRUE(mixed.r > 80 && mixed.r < 160 && mixed.b > 80 && mixed.b < 160) << "half of each: " << rgb(mixed);
    EXPECT_TRUE(s.fading);

    // At the fade's last step it ends, and the current image stands alone.
    s.fade_alpha = 250;
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(10, 10), 0, 0, 240)) << rgb(screen_rgb(10, 10));
    EXPECT_FALSE(s.fading);
}

// The start-up's cross-fade begins at an alpha the 16-bit screen cannot show (it keeps five bits
// of it): the first frame leaves its incoming image undecoded until it shows, the next frame
// decodes it whatever the alpha, and every frame is the one drawing it all along gives.
TEST_F(FrameTest, TheIncomingImageOfACrossFadeIsDecodedWhenItFirstShows) {
    const auto pattern = [](Uint8 seed) {
        return [seed](int x, int y) {
            return Rgba{(x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x + y + seed) % 256, 255};
        };
    };
    write_png(base / "first.png", 320, 240, pattern(10));
    write_png(base / "second.png", 320, 240, pattern(200));
    const std::string xml = "<background><image>" + (base / "first.png") + "</image><image>" + (base / "second.png") +
                            "</image><behavior>3</behavior><clip><w>320</w><h>240</h></clip></background>";
    // The frame of the cross-fade at the alpha, with the incoming image decoded first or left as
    // the skin leaves it; whether it was decoded by the end.
    const auto frame_at = [&](int alpha, bool decode_first, bool& decoded) {
        model.skin.background = Background{};
        model.drawing.background = BackgroundCache{};
        xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "background.xml", nullptr, 0);
        init_background(xmlDocGetRootElement(doc)->children, model.skin.background);
        xmlFreeDoc(doc);
        if (decode_first) model.skin.background.image[1].get();
        Shell& s = model.shell;
        s.previous_image = 0;
        s.current_image = 1;
        s.fading = true;
        s.fade_alpha = alpha;
        model.frame.composed = 0;  // the first frame of a start
        SDL_FillRect(screen(), nullptr, 0);
        draw_frame();
        decoded = model.skin.background.image[1].decoded();
        return Surface(SDL_ConvertSurface(screen(), screen()->format, SDL_SWSURFACE));
    };
    for (const int alpha : {3, 6, 7, 8, 9, 130}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        bool decoded = false, ignored = false;
        const Surface lazy = frame_at(alpha, false, decoded);
        const Surface eager = frame_at(alpha, true, ignored);
        EXPECT_TRUE(same_pixels(lazy.get(), eager.get()));
        EXPECT_EQ(decoded, alpha >= 8);
        draw_frame();
        EXPECT_TRUE(model.skin.background.image[1].decoded()) << "the frame after the first decodes it";
        const Surface second(SDL_ConvertSurface(screen(), screen()->format, SDL_SWSURFACE));
        EXPECT_TRUE(same_pixels(second.get(), eager.get()));
    }
}

TEST_F(FrameTest, BackgroundsOfNoneOrOneImageAndAnAttachedOne) {
    Background& bg = model.skin.background;
    bg.clip = Clip{0, 0, 320, 240};
    draw_frame();  // no image: nothing to draw, and nothing breaks
    EXPECT_TRUE(is_colour(screen_rgb(5, 5), 0, 0, 0));

    bg.image.push_back(plain_surface(320, 240, 0, 200, 0));
    for (int i = 0; i < 3; ++i) {
        // Only the first frame claims a fade. With a single image there is no other to mix with,
        // and the frame must still show it at full strength.
        model.shell.fading = (i == 0);
        draw_frame();
        EXPECT_TRUE(is_colour(screen_rgb(5, 5), 0, 200, 0)) << "the one image stays, frame " << i;
        // 20000 ms is past the 15000 of the slideshow, so a change is due in every round and has
        // to come back to the same image.
        recording().tick += 20000;
        slideshow_step();
    }

    bg.image.clear();
    bg.image.push_back(plain_surface(20, 20, 0, 200, 0));
    bg.clip = Clip{0, 0, 20, 20};
    bg.offset = {10, 10};
    bg.attached = 1;
    // Attached, the image goes to the layer's place plus its own offset: (100, 50) and (10, 10)
    // give (110, 60), so its 20 pixels reach to (130, 80). The point (15, 15) would be covered if
    // the offset were taken from the screen's corner.
    place(0).position = {100, 50};
    model.shell.fading = false;
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(115, 65), 0, 200, 0)) << "placed relative to layer 0";
    EXPECT_TRUE(is_colour(screen_rgb(15, 15), 0, 0, 0));

    bg.clip = Clip{0, 0, 0, 0};
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(115, 65), 0, 0, 0)) << "without a clip nothing is drawn";
}

TEST_F(FrameTest, LayersAndFloatersAreDrawnInterleaved) {
    // Layer 0 under floater 0 under layer 1 under floater 1, all over one point.
    set_layer_image(layer(0), 60, 60, 200, 0, 0);
    set_layer_image(layer(1), 40, 40, 0, 200, 0);
    auto& floaters = model.skin.floaters;
    floaters[0].image.reset(make_surface(50, 50, 0, 0, 200));
    floaters[0].clip = Clip{0, 0, 50, 50};
    floaters[1].image.reset(make_surface(20, 20, 200, 200, 0));
    floaters[1].clip = Clip{0, 0, 20, 20};
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(10, 10), 200, 200, 0));
    EXPECT_TRUE(is_colour(screen_rgb(30, 30), 0, 200, 0));
    EXPECT_TRUE(is_colour(screen_rgb(45, 45), 0, 0, 200));
    EXPECT_TRUE(is_colour(screen_rgb(55, 55), 200, 0, 0));
}

TEST_F(FrameTest, ALayerOffTheScreenIsSkippedWhole) {
    struct Case {
        Vector position;
        bool drawn;
        int x;  // a screen point the layer covers when drawn
        int y;
    };
    const std::vector<Case> cases = {
        {{319, 0}, true, 319, 5},   {{320, 0}, false, 319, 5}, {{-39, 0}, true, 0, 5},
        {{-40, 0}, false, 0, 5},    {{0, 239}, true, 5, 239},  {{0, 240}, false, 5, 239},
        {{0, -39}, true, 5, 0},     {{0, -40}, false, 5, 0},
    };
    for (const Case& c : cases) {
        // All layers are sent far off the screen, so only layer 2 can change the point that is
        // read.
        for (Layer& l : model.skin.layers) place_of(l).position = {1000, 1000};
        Layer& l = layer(2);
        set_layer_image(l, 40, 40, 200, 0, 0);
        place_of(l).position = c.position;
        cache_of(l.menu[0]).rendered = contents(40, 40, 0, 200, 0);
        l.menu[0].clip = Clip{0, 0, 20, 40};
        // The backing copy is taken for the selection of the current layer.
        if (listing_of(l.menu[0]).content.empty()) fill(listing_of(l.menu[0]), 1);
        model.shell.current_layer = 2;
        // The screen starts blue and the backing black: a point that is no longer blue was drawn
        // by the layer, and a point of the backing that is not black was copied.
        SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 0, 0, 200));
        SDL_FillRect(cache_of(l).backing.get(), nullptr, 0);
        draw_frame();
        const std::string name = "at (" + std::to_string(c.position.x) + ", " + std::to_string(c.position.y) + ")";
        EXPECT_EQ(!is_colour(screen_rgb(c.x, c.y), 0, 0, 200), c.drawn) << name << rgb(screen_rgb(c.x, c.y));
        // The backing image holds the screen under the extent, point for point.
        const int bx = std::clamp(c.x - c.position.x, 0, 39);
        const int by = std::clamp(c.y - c.position.y, 0, 39);
        SDL_LockSurface(cache_of(l).backing.get());
        // The pitch is in bytes and a pixel has 4, so pitch / 4 is the length of a row in pixels.
        // The mask drops the top byte, leaving the low 24 bits to decide whether something was
        // copied.
        const Uint32 copied = static_cast<Uint32*>(cache_of(l).backing->pixels)[by * cache_of(l).backing->pitch / 4 + bx] & 0x00ffffff;
        SDL_UnlockSurface(cache_of(l).backing.get());
        EXPECT_EQ(copied != 0, c.drawn) << name << ": the backing copy follows the layer";
    }
}

TEST_F(FrameTest, ALayerPartlyOffTheLeftShowsThePartOfItsImageThatIsOnTheScreen) {
    Layer& l = layer(1);
    // Left half red, right half green.
    set_layer_image(l, 100, 20, 200, 0, 0);
    SDL_Rect right{50, 0, 50, 20};
    SDL_FillRect(l.image.get(), &right, SDL_MapRGBA(l.image->format, 0, 200, 0, 255));
    // Screen column 0 shows image column 30. The change from red to green at image column 50 thus
    // falls on screen column 20, and the last image column, 99, on 69.
    place_of(l).position = {-30, 0};
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(0, 5), 200, 0, 0)) << rgb(screen_rgb(0, 5));
    EXPECT_TRUE(is_colour(screen_rgb(19, 5), 200, 0, 0)) << rgb(screen_rgb(19, 5));
    EXPECT_TRUE(is_colour(screen_rgb(20, 5), 0, 200, 0)) << rgb(screen_rgb(20, 5));
    EXPECT_TRUE(is_colour(screen_rgb(69, 5), 0, 200, 0)) << rgb(screen_rgb(69, 5));
    EXPECT_TRUE(is_colour(screen_rgb(70, 5), 0, 0, 0)) << "nothing beyond the layer's clip";
}

TEST_F(FrameTest, TheBackingImageReceivesTheScreenUnderTheLayer) {
    Layer& l = layer(1);
    // The backing copy is taken for the selection of the current layer.
    model.shell.current_layer = 1;
    fill(listing_of(l.menu[0]), 1);
    cache_of(l.menu[0]).rendered = contents(10, 10, 0, 200, 0);
    cache_of(l).backing.reset(make_surface(30, 30, 0, 0, 0));
    l.clip = Clip{5, 5, 30, 30};
    place_of(l).position = {50, 50};
    model.skin.background.image.push_back(plain_surface(320, 240, 0, 0, 0));
    SDL_Surface* bg = model.skin.background.image[0].get();
    // The layer is at 50 and its clip starts at 5, so the extent begins at (55, 55). The small
    // mark there must end up in the first pixel of the backing; a copy taken from (50, 50) would
    // miss it.
    SDL_Rect mark{55, 55, 2, 2};
    SDL_FillRect(bg, &mark, SDL_MapRGB(bg->format, 200, 0, 200));
    model.skin.background.clip = Clip{0, 0, 320, 240};
    model.shell.fading = false;
    draw_frame();
    SDL_LockSurface(cache_of(l).backing.get());
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(cache_of(l).backing->pixels)[0], cache_of(l).backing->format, &r, &g, &b);
    SDL_UnlockSurface(cache_of(l).backing.get());
    EXPECT_GT(r, 180) << "the extent starts at the position plus the clip's corner";
    EXPECT_GT(b, 180);
}

TEST_F(FrameTest, MenusAreDrawnInTheirWindowsAtTheirScrollOffset) {
    Layer& l = layer(0);
    place_of(l).position = {20, 30};
    l.clip = Clip{0, 0, 320, 240};
    Menu& m = l.menu[0];
    m.clip = Clip{10, 10, 50, 40};
    cache_of(m).rendered = contents(100, 100, 0, 200, 0);
    // The contents are green for 20 rows and red below, so a frame that ignored the scroll offset
    // would show green at the window's top.
    SDL_Rect second{0, 20, 100, 80};
    SDL_FillRect(cache_of(m).rendered.tiles[0].get(), &second, SDL_MapRGBA(cache_of(m).rendered.tiles[0]->format, 200, 0, 0, 255));
    listing_of(m).scroll_y = -20;
    draw_frame();
    // The window is (30, 40) to (80, 80); scrolled by 20 rows it shows the red part.
    EXPECT_TRUE(is_colour(screen_rgb(30, 40), 200, 0, 0)) << rgb(screen_rgb(30, 40));
    EXPECT_TRUE(is_colour(screen_rgb(79, 79), 200, 0, 0));
    EXPECT_TRUE(is_colour(screen_rgb(80, 60), 0, 0, 0)) << "clipped to the window's width";
    EXPECT_TRUE(is_colour(screen_rgb(50, 80), 0, 0, 0)) << "clipped to the window's height";
    // SDL cuts every later blit and fill to the clip rectangle. If the menu's window were left
    // set, even the clearing of the screen just below would reach only that window.
    SDL_Rect clip;
    SDL_GetClipRect(screen(), &clip);
    EXPECT_EQ(clip.w, 320) << "the clip rectangle is the whole screen again";

    // Menus without rendered contents, or out of the screen, are skipped.
    SDL_FillRect(screen(), nullptr, 0);
    cache_of(m).rendered = RenderedContents{};
    layer(1).menu[0].clip = Clip{319, 0, 50, 50};
    cache_of(layer(1).menu[0]).rendered = contents(10, 10, 0, 200, 0);
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(30, 40), 0, 0, 0));
    EXPECT_TRUE(is_colour(screen_rgb(319, 5), 0, 0, 0)) << "x more than 318 is skipped";
}

// Yellow pixels in the rectangle.
int yellow_pixels(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const SDL_Color c = screen_rgb(x, y);
            // The bounds lie near half of the label's 250, so the smoothed edges of letters count
            // in part, while black contents never do.
            if (c.r > 120 && c.g > 120 && c.b < 60) ++n;
        }
    return n;
}

TEST_F(FrameTest, TheSelectionIsDrawnInItsMenusWindowOnlyWhileNothingMoves) {
    Layer& l = layer(kBookmarkLayer);
    place_of(l).position = {40, 30};
    Menu& m = l.menu[0];
    m.clip = Clip{10, 10, 100, 40};
    fill(listing_of(m), 3);
    listing_of(m).selected_index = 1;  // the row at y 20 of the window
    // Black contents, so that any yellow on the screen comes from the selection. The window starts
    // at (50, 40), the layer's place plus the menu's corner.
    cache_of(m).rendered = contents(100, 60, 0, 0, 0);
    m.selected = make_font(12, 2);
    m.selected.foreground = SDL_Color{250, 250, 0, 0};
    model.shell.current_layer = kBookmarkLayer;

    model.shell.moving = true;
    draw_frame();
    EXPECT_EQ(yellow_pixels(50, 40, 100, 40), 0);

    model.shell.moving = false;
    draw_frame();
    EXPECT_GT(yellow_pixels(50, 60, 100, 20), 0) << "the selected label, 20 pixels into the window";
    // The two areas leave out only the screen rows 60 to 79, where the selected row lies.
    EXPECT_EQ(yellow_pixels(0, 0, 320, 60) + yellow_pixels(0, 80, 320, 160), 0) << "nothing outside its row";

    // A scrolled menu draws its selection where its scrolled contents put the item.
    listing_of(m).selected_index = 2;
    // Item 2 lies 40 pixels into the contents; scrolled by 20 it appears at 20 again, so the label
    // is expected in the same band as before.
    listing_of(m).scroll_y = -20;
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    EXPECT_GT(yellow_pixels(50, 60, 100, 20), 0) << "scrolled with the contents";
}

// The normal label under the selection is covered with what the layer's backing image took from
// the screen there: the backing starts at the layer's position plus its clip corner.
TEST_F(FrameTest, TheSelectionErasesItsRowWithTheLayersBacking) {
    Layer& l = layer(kBookmarkLayer);
    place_of(l).position = {40, 30};
    l.clip = Clip{4, 3, 200, 150};
    l.image.reset(make_surface(250, 200, 0, 0, 0));
    for (int y = 0; y < 200; y += 8)
        for (int x = 0; x < 250; x += 8) {
            SDL_Rect check{static_cast<Sint16>(x), static_cast<Sint16>(y), 8, 8};
            // Neighbouring checks differ in colour, so an erase taken from the wrong place by a
            // few pixels shows up as a mismatch.
            const bool odd = (x / 8 + y / 8) % 2 != 0;
            SDL_FillRect(l.image.get(), &check, SDL_MapRGBA(l.image->format, odd ? 200 : 0, odd ? 0 : 200, 0, 255));
        }
    cache_of(l).backing.reset(make_surface(200, 150, 0, 0, 0));
    Menu& m = l.menu[0];
    m.clip = Clip{10, 10, 100, 40};
    fill(listing_of(m), 3);
    listing_of(m).content[1].set_filename("NOLABEL");  // nothing drawn over the erase
    listing_of(m).selected_index = 1;
    cache_of(m).rendered = contents(100, 60, 0, 0, 200);  // blue stands for the normal labels
    m.selected = make_font(12, 2);
    model.shell.current_layer = kBookmarkLayer;
    model.shell.moving = false;
    draw_frame();

    SDL_Surface* backing = cache_of(l).backing.get();
    SDL_LockSurface(backing);
    int checked = 0;
    for (int y = 62; y < 70; ++y)  // the selected row starts 20 pixels into the menu, at y 60
        for (int x = 60; x < 140; ++x) {
            // The backing begins at (44, 33): the layer's place (40, 30) plus the clip corner (4,
            // 3). Taking these off turns a screen point into a point of the backing.
            const Uint32 pixel = static_cast<Uint32*>(backing->pixels)[(y - 33) * backing->pitch / 4 + (x - 44)];
            Uint8 r, g, b;
            SDL_GetRGB(pixel, backing->format, &r, &g, &b);
            const SDL_Color shown = screen_rgb(x, y);
            if (!is_colour(shown, r, g, b)) {
                ADD_FAILURE() << "at " << x << "," << y << ": " << rgb(shown) << " for " << rgb(SDL_Color{r, g, b, 0});
                // Leaves only the inner loop, so a wrong erase is reported once for each row and
                // not for every pixel.
                break;
            }
            // Counts the points where the backing holds a check. A backing left black under a
            // black screen would pass the comparison above, but not this count. It also shows when
            // the copy is taken: after the layer's image is drawn, and before the blue contents go
            // over it.
            if (r > 150 || g > 150) ++checked;
        }
    SDL_UnlockSurface(backing);
    EXPECT_EQ(checked, 8 * 80) << "the erase shows the checks under the layer, not the contents";
    EXPECT_TRUE(is_colour(screen_rgb(60, 55), 0, 0, 200)) << "the row above keeps its contents";
}

TEST_F(FrameTest, TheFirstPassDrawsNothingAndTheRateTextShowsAfterwards) {
    Font& font = menu(kBookmarkLayer).selected;
    font = make_font(12, 2);
    font.background = SDL_Color{0, 0, 200, 0};
    set_layer_image(layer(0), 320, 240, 200, 0, 0);

    // The decision to draw uses the rate from before this pass, which is 0 here. The measurement
    // then divides one pass by no time, which gives infinity, and that lets the next pass draw.
    per_pass_work();
    EXPECT_TRUE(is_colour(screen_rgb(200, 200), 0, 0, 0)) << "the rate starts at 0.0";
    EXPECT_EQ(model.shell.rate_text, "inf") << "no time has passed since the last tick";

    advance(10);
    per_pass_work();
    EXPECT_TRUE(is_colour(screen_rgb(200, 200), 200, 0, 0));
    EXPECT_TRUE(is_colour(screen_rgb(1, 1), 0, 0, 200)) << "shaded: the text on its background colour";
    // Two passes within 10 ms: 2 / 0.010 is 200.
    EXPECT_EQ(model.shell.rate_text, "200.000000");
}

TEST_F(FrameTest, TheRateIsPassesPerSecondOfTheLastSecondOrSo) {
    Shell& s = model.shell;
    for (int i = 0; i < 4; ++i) {
        advance(250);
        measure_rate();
    }
    // Four passes in 4 * 250 ms. With the full second reached, the count and the time start again,
    // so the next pass is measured alone: 1 / 0.050 is 20.
    EXPECT_FLOAT_EQ(s.rate, 4.0f);
    EXPECT_EQ(s.passes, 0) << "a whole second starts the count again";
    EXPECT_EQ(s.accumulator, 0u);
    advance(50);
    measure_rate();
    EXPECT_FLOAT_EQ(s.rate, 20.0f);
    EXPECT_EQ(s.rate_text, "20.000000");

    // Below 30 passes a second no frame is drawn; movement goes on all the same.
    set_layer_image(layer(0), 320, 240, 200, 0, 0);
    place(0).target = {30, 0};
    s.moving = true;
    advance(50);
    per_pass_work();
    // One step of 10 toward 30 although the frame was skipped, so a slow console still gets to the
    // end of its movements.
    EXPECT_EQ(place(0).position.x, 10);
    EXPECT_TRUE(is_colour(screen_rgb(200, 200), 0, 0, 0));
}

TEST_F(FrameTest, ARateTextWithoutAFontAndASkinWithoutLayersDrawNothing) {
    set_layer_image(layer(0), 320, 240, 200, 0, 0);
    model.shell.rate = 60.0f;
    model.shell.rate_text = "60.000000";
    // Drawn directly, with a rate high enough to draw. The point (1, 1) is where the rate text
    // would begin, so red there means that nothing covered the layer.
    draw_frame();
    EXPECT_TRUE(is_colour(screen_rgb(1, 1), 200, 0, 0));

    model.skin.layers.clear();
    model.skin.floaters.clear();
    // Both flags are set to make the steps look for layers and menus that are not there. There is
    // nothing to compare: the test passes if the calls return.
    model.shell.moving = model.shell.scrolling = true;
    per_pass_work();
    draw_frame();
}

// Red pixels of the screen within the rectangle.
int red_in(int x0, int y0, int x1, int y1) {
    // Takes two corners, with the right and lower edge left out, unlike yellow_pixels, which takes
    // a width and a height. Areas can therefore be put side by side without counting a pixel
    // twice.
    int red = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = screen_rgb(x, y);
            red += c.r > 200 && c.g < 60 && c.b < 60;
        }
    return red;
}

TEST_F(FrameTest, WhileTheContextMenuIsOpenThePanesItemStaysMarkedUnderTheLayersAbove) {
    // Pane 0's selected label gets a red bar; its rows are 20 pixels high from the screen's top.
    Menu& pane = menu(kFileManagerLayer);
    pane.behavior[0].icontype = 0;
    pane.normal = make_font(12, 2);
    pane.selected = make_font(12, 2);
    // The bar gives the mark a colour that red_in can count, whatever the label's letters look
    // like.
    pane.selected.underlay.image.reset(make_surface(100, 10, 255, 0, 0));
    pane.selected.underlay.visible = true;
    fill(listing_of(pane), 3);
    listing_of(pane).selected_index = 1;
    testing::internal::CaptureStderr();
    // The normal contents have to be rendered before the frames below, which only copy them to the
    // screen.
    render_menu_contents(pane, listing_of(pane), cache_of(pane), model.frame.contents_changes);
    testing::internal::GetCapturedStderr();
    Shell& shell = model.shell;
    struct Case {
        const char* what;
        int current;
        bool covered;  // an opaque context layer above the panes
        bool marked;
    };
    const Case cases[] = {
        {"the pane has the focus", kFileManagerLayer, false, true},
        {"the context menu is open over it", kContextLayer, false, true},
        {"the context layer covers it", kContextLayer, true, false},
        {"the context menu of the top menu", kContextLayer, false, false},
    };
    for (const Case& c : cases) {
        SDL_FillRect(screen(), nullptr, 0);
        shell.current_layer = c.current;
        // The layer to return to tells which menu the context menu was opened from. The pane's
        // item stays marked only if that is the pane's own layer, not the top menu.
        shell.return_layer = c.marked || c.covered ? kFileManagerLayer : kTopLayer;
        if (c.covered) set_layer_image(layer(kContextLayer), 320, 240, 0, 0, 200);
        draw_frame();
        EXPECT_EQ(red_in(0, 20, 320, 40) > 0, c.marked) << c.what;
        EXPECT_EQ(red_in(0, 0, 320, 20) + red_in(0, 40, 320, 240), 0) << c.what << ": only the selected row";
    }
}

// The folder a copy or a move goes to is the other pane's selection: it shows, dimmed, in the
// selected Font's background colour, in whichever pane has not the focus, and follows its
// selection in a frame composed in part.
TEST_F(FrameTest, TheOtherPanesSelectionShowsDimmedWhereItIs) {
    for (int p : {0, 1}) {
        Menu& pane = menu(kFileManagerLayer, p);
        pane.clip = Clip{static_cast<Sint16>(p * 160), 0, 150, 100};
        pane.selected.background = SDL_Color{255, 0, 0, 0};
        fill(listing_of(pane), 4);
        cache_of(pane).rendered = contents(150, 80, 0, 0, 0);
    }
    listed(kFileManagerLayer, 0).selected_index = 1;
    listed(kFileManagerLayer, 1).selected_index = 2;
    Shell& shell = model.shell;
    shell.current_layer = kFileManagerLayer;
    // Rows 20 pixels high; the outline runs round the row, in a red that lets black through.
    auto marked_rows = [&](int x0) {
        std::vector<int> rows;
        for (int row = 0; row < 4; ++row) {
            int reddish = 0;
            for (int y = row * 20; y < row * 20 + 20; ++y)
                for (int x = x0; x < x0 + 150; ++x) {
                    const SDL_Color c = screen_rgb(x, y);
                    reddish += c.r > 100 && c.g < 40 && c.b < 40;
                }
            if (reddish > 0) rows.push_back(row);
        }
        return rows;
    };
    for (int current : {0, 1}) {
        SCOPED_TRACE(current);
        place(kFileManagerLayer).current_menu = current;
        SDL_FillRect(screen(), nullptr, 0);
        draw_frame();
        const int other = 1 - current;
        EXPECT_EQ(marked_rows(other * 160), (std::vector<int>{other == 0 ? 1 : 2})) << "the other pane's selection";
        EXPECT_TRUE(marked_rows(current * 160).empty()) << "the current pane's own is drawn as the selection";
        const SDL_Color inside = screen_rgb(other * 160 + 50, (other == 0 ? 1 : 2) * 20 + 10);
        EXPECT_LT(inside.r, 120) << "dimmed: its label shows through " << rgb(inside);
    }
    // A move of the other pane's selection alone reaches the screen.
    model.frame.thrifty = true;
    place(kFileManagerLayer).current_menu = 0;
    show_frame();
    show_frame();
    listed(kFileManagerLayer, 1).selected_index = 0;
    show_frame();
    EXPECT_EQ(marked_rows(160), (std::vector<int>{0}));
}

// A window that lists nothing to act on says what is there, under its last row: the listing's
// note, or "Nothing here"; a list of entries says nothing.
TEST_F(FrameTest, AWindowWithNothingToListSaysSoUnderItsRows) {
    Menu& m = menu(kBookmarkLayer);
    m.normal = make_font(12, 2);
    m.normal.foreground = SDL_Color{250, 250, 0, 0};
    m.clip = Clip{0, 0, 200, 100};
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string note;
        int first_row;  // of the text, in rows of 20 pixels; -1: none
    };
    const Case cases[] = {
        {"an empty listing", {}, "", 0},
        {"the dot entries alone", {"..", "."}, "", 2},
        {"a folder that could not be read", {".."}, "Cannot read games: Permission denied", 1},
        {"entries", {"..", ".", "a"}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listing& l = listing_of(m);
        l.content.clear();
        for (const std::string& name : c.names) {
            ContentItem item;
            item.kind = FT_Folder;
            item.set_filename(name);
            l.content.push_back(std::move(item));
        }
        l.note = c.note;
        // Contents without a label of their own, so that any yellow is the note's.
        if (!c.names.empty()) cache_of(m).rendered = contents(200, 20 * static_cast<int>(c.names.size()), 0, 0, 0);
        else cache_of(m).rendered = RenderedContents{};
        model.shell.current_layer = kTopLayer;
        SDL_FillRect(screen(), nullptr, 0);
        draw_frame();
        if (c.first_row < 0) {
            EXPECT_EQ(yellow_pixels(0, 0, 200, 100), 0);
            continue;
        }
        EXPECT_EQ(yellow_pixels(0, 0, 200, 20 * c.first_row), 0) << "nothing over the rows";
        EXPECT_GT(yellow_pixels(0, 20 * c.first_row, 200, 20), 0) << "the text under them";
        EXPECT_EQ(yellow_pixels(200, 0, 120, 240) + yellow_pixels(0, 100, 200, 140), 0) << "within the window";
    }
    EXPECT_EQ(listing_note(listing_of(m)), "");
}

TEST_F(FrameTest, ThePanesHeadersShowTheirFoldersShortenedAtTheFront) {
    for (int p : {0, 1}) {
        Menu& pane = menu(kFileManagerLayer, p);
        pane.normal = make_font(12, 2);
        pane.normal.foreground = SDL_Color{255, 0, 0, 0};
        pane.clip = Clip{static_cast<Sint16>(p * 160), 40, 150, 100};
        fill(listing_of(pane), 1);  // an entry, so that the window says nothing of its own
    }
    model.listed.pane_folders = {"/media/card/a/very/long/path/to/the/games/snes", "/b"};
    model.shell.current_layer = kFileManagerLayer;
    SDL_FillRect(screen(), nullptr, 0);
    draw_frame();
    // Each header band: 16 pixels ending 4 above the window, from 12 pixels in.
    const int band_left = red_in(12, 20, 160, 36);
    const int band_right = red_in(172, 20, 320, 36);
    EXPECT_GT(band_left, 0);
    EXPECT_GT(band_right, 0);
    EXPECT_GT(band_left, band_right) << "the long folder fills its band";
    EXPECT_EQ(red_in(0, 0, 320, 20) + red_in(0, 36, 320, 240) + red_in(0, 0, 12, 240) + red_in(148, 0, 172, 240), 0)
        << "nothing outside the bands";
    // The band shows the folder's end after "...".
    const std::string shown = fit_front(menu(kFileManagerLayer).normal, model.listed.pane_folders[0], 150 - 14);
    EXPECT_TRUE(shown.starts_with("...") && shown.ends_with("/snes")) << shown;
}

}  // namespace
