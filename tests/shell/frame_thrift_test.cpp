// A pass in which nothing the frame is drawn from changed shows only its new rate text, and a
// changed frame is drawn the cheaper way, only where its changed parts lie; either way the screen
// holds, pass for pass, the same pixels as the whole frame composed the plain way. Scenes of the
// bundled installation run on the held clock, the plain way and the cheaper way (on a screen of
// one buffer and of two), and are compared after every pass.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/skin.h"
#include "hw/power_supply.h"
#include "render/gauges.h"
#include "render/menu_render.h"
#include "shell/frame.h"
#include "shell/frame_key.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "support/failing_allocation.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One pass of a scene: the time it takes, the keys pressed (and let go) before it, and anything
// else done before it.
struct Step {
    Uint32 ms = 16;
    std::vector<SDLKey> keys;
    std::function<void()> act;
};

using Scene = std::vector<Step>;

Scene idle(int passes, Uint32 ms = 16) { return Scene(static_cast<std::size_t>(passes), Step{ms, {}, {}}); }

Scene operator+(Scene a, const Scene& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Scene press(std::vector<SDLKey> keys) { return {Step{16, std::move(keys), {}}}; }

Scene doing(std::function<void()> act) { return {Step{16, {}, std::move(act)}}; }

class FrameThriftTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        installation = base / "installation";
        ASSERT_TRUE(lay_out(installation)) << "scripts/layout.sh failed";
    }

    // Start-up on the held clock, as the program goes through it, up to the main loop.
    void start(bool thrifty) {
        // The program starts in its base directory; scanning folders leaves it elsewhere.
        ASSERT_EQ(chdir(installation.c_str()), 0);
        fresh_start(installation);
        load_configuration(model.config, model.paths);
        // The rate text shows (the default, which the bundled configuration turns off): each pass
        // presents, and no pass waits on the held clock beyond its step, so the plain and the
        // cheaper runs see the same times.
        model.config.passrate = passrate;
        ASSERT_TRUE(load_skin(model.paths, model.skin, model.pictures));
        load_keyboard(model.paths, model.keyboard, model.pictures);
        ASSERT_EQ(check_skin_structure(model.skin), "");
        build_startup_menus();
        install_prompts();
        model.shell.last_tick = recording().tick;
        model.frame.thrifty = thrifty;
    }

    // The screen after every pass of the scene, as a hash, on a screen of the buffers given.
    std::vector<std::uint64_t> run(bool thrifty, const Scene& scene, int buffers = 1) {
        start(thrifty);
        platform.screen_buffers = buffers;
        std::vector<std::uint64_t> screens;
        for (const Step& step : scene) {
            recording().tick += step.ms;
            for (SDLKey key : step.keys) {
                push_key(key);
                push_key_up(key);
            }
            if (step.act) step.act();
            run_pass();
            screens.push_back(screen_hash(platform.screen));
        }
        return screens;
    }

    std::string installation;
    bool passrate = true;
};

// The top menu once the start-up cross-fade is over.
Scene settled() { return idle(200); }

// The bookmark list shown, made long enough to scroll.
Scene in_long_bookmarks() {
    return settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_c}) + idle(60) + doing([] {
               Menu& menu = *current_menu_of(kBookmarkLayer);
               const std::vector<ContentItem> items = listing_of(menu).content;
               for (int copy = 1; copy < 6; ++copy)
                   listing_of(menu).content.insert(listing_of(menu).content.end(), items.begin(), items.end());
               render_menu_contents(menu, listing_of(menu), cache_of(menu), model.frame.contents_changes);
           }) + idle(10);
}

TEST_F(FrameThriftTest, EveryPassShowsTheScreenTheWholeFrameWouldShow) {
    struct Case {
        const char* name;
        Scene scene;
    };
    const Case cases[] = {
        {"the top menu idle, through the start-up cross-fade", idle(300)},
        {"a layer sliding: a group opens and closes", settled() + press({SDLK_RIGHT}) + idle(10) + press({SDLK_RIGHT}) +
                                                          idle(10) + press({SDLK_c}) + idle(60) + press({SDLK_x}) +
                                                          idle(60)},
        {"a list scrolling in the bookmark layer",
         settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_c}) + idle(60) + press({SDLK_DOWN}) +
             idle(5) + press({SDLK_DOWN}) + idle(5) + press({SDLK_DOWN}) + idle(40) + press({SDLK_f}) + idle(40) +
             press({SDLK_UP}) + idle(40)},
        {"the background fading to its next image", settled() + idle(520, 30) + idle(200)},
        {"a marquee moving: Applications is wider than its cell",
         settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + idle(300)},
        {"the context menu sliding in and out over the bookmark layer",
         settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_c}) + idle(60) + press({SDLK_s}) +
             idle(40) + press({SDLK_x}) + idle(40)},
        // The selection erases its label with the backing copy of the screen under the menu,
        // which here is the background: the copy follows the cross-fade.
        {"the background fading behind a see-through top menu", doing([] {
             Layer& top = model.skin.layers[0];
             top.image.reset(make_surface(top.image->w, top.image->h, 0, 0, 0, 0));
         }) + idle(150) + doing([] { recording().tick += 15000; }) + idle(150)},
        {"the file manager's context menu over a pane, its item marked, and the letter jump in it",
         settled() + press({SDLK_c}) + idle(60) + press({SDLK_DOWN}) + idle(40) + press({SDLK_s}) + idle(40) +
             press({SDLK_x}) + idle(40) + press({SDLK_RETURN}) + idle(10) + press({SDLK_DOWN}) + idle(30) +
             press({SDLK_c}) + idle(30)},
        {"the clock turning a minute, the battery starting to charge and going away",
         settled() + doing([] { recording().wall_clock += 55; }) + idle(20) + doing([] {
             recording().battery = Battery{true, 77, true};
             recording().tick += kBatteryReadMs;
         }) + idle(20) + doing([] {
             recording().battery = Battery{};
             recording().tick += kBatteryReadMs;
         }) + idle(20)},
        {"the settings screen over the top menu: a row chosen, a value changed, the clock's format, closed",
         settled() + press({SDLK_s}) + idle(40) + press({SDLK_c}) + idle(10) + press({SDLK_DOWN}) + idle(5) +
             press({SDLK_RIGHT}) + idle(5) + press({SDLK_DOWN}) + press({SDLK_DOWN}) + press({SDLK_DOWN}) +
             press({SDLK_RIGHT}) + idle(5) + doing([] { recording().wall_clock += 61; }) + idle(20) +
             press({SDLK_x}) + idle(40)},
        {"after a dialog", settled() + doing([] {
                               push_key(SDLK_x);  // answers the dialog at once
                               show_item_error("a message");
                           }) + idle(30)},
        {"a long list scrolled by a row, pressed again mid-scroll, by a page and back, and wrapped",
         in_long_bookmarks() + press({SDLK_DOWN}) + idle(30) + press({SDLK_DOWN}) + idle(4) + press({SDLK_DOWN}) +
             idle(30) + press({SDLK_f}) + idle(50) + press({SDLK_a}) + idle(50) + press({SDLK_UP}) + idle(50) +
             press({SDLK_DOWN}) + idle(50)},
        {"the context menu over a scrolling list, scrolled itself, and a dialog over a scroll",
         in_long_bookmarks() + press({SDLK_f}) + idle(3) + press({SDLK_s}) + idle(40) + press({SDLK_DOWN}) +
             idle(20) + press({SDLK_x}) + idle(40) + press({SDLK_DOWN}) + idle(3) + doing([] {
                 push_key(SDLK_x);
                 show_item_error("a message");
             }) + idle(40)},
        {"a hint strip sliding away and back alone over a still bookmark list",
         settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_c}) + idle(60) + doing([] {
             const Floater& hints = model.skin.floaters[1];
             place_of(hints).target = hints.startposition;
             model.shell.moving = true;
         }) + idle(20) + doing([] {
             const Floater& hints = model.skin.floaters[1];
             place_of(hints).target = hints.endposition;
             model.shell.moving = true;
         }) + idle(20)},
        {"the bookmark list sliding out while it scrolls, and in again",
         in_long_bookmarks() + press({SDLK_f}) + idle(3) + press({SDLK_x}) + idle(60) + press({SDLK_c}) + idle(60)},
        {"the background fading behind a see-through list that scrolls", doing([] {
             for (Layer& layer : model.skin.layers)
                 if (layer.image) layer.image.reset(make_surface(layer.image->w, layer.image->h, 0, 0, 0, 0));
         }) + in_long_bookmarks() + doing([] { recording().tick += 15000; }) + idle(2) + press({SDLK_DOWN}) +
             idle(10) + press({SDLK_f}) + idle(60)},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint64_t> plain = run(false, c.scene);
        const unsigned composed_plain = model.frame.composed;
        for (int buffers : {1, 2}) {
            const std::vector<std::uint64_t> thrifty = run(true, c.scene, buffers);
            ASSERT_EQ(plain.size(), thrifty.size());
            for (std::size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(thrifty[i], plain[i]) << c.name << ", " << buffers << " buffers: the screens differ after pass " << i;
            if (buffers == 1) {
                EXPECT_LT(model.frame.composed, composed_plain) << c.name << ": some passes were clean";
            }
        }
    }
}

// A scroll by a row in the bookmark list composes the whole frame only for the press; every
// other pass of it composes the list's window (and its position) and shows only that.
TEST_F(FrameThriftTest, AScrollPassComposesAndShowsOnlyTheListsWindow) {
    const std::vector<std::uint64_t> unused = run(true, in_long_bookmarks() + press({SDLK_DOWN}));
    ASSERT_FALSE(unused.empty());
    ASSERT_TRUE(model.shell.scrolling);
    const unsigned composed = model.frame.composed;
    const unsigned in_part = model.frame.composed_in_part;
    recording().presented.clear();
    int passes = 0;
    for (; passes < 100 && model.shell.scrolling; ++passes) {
        recording().tick += 16;
        run_pass();
    }
    ASSERT_GT(passes, 5);
    EXPECT_EQ(model.frame.composed, composed) << "no pass of the scroll composes the whole frame";
    EXPECT_GE(model.frame.composed_in_part - in_part, static_cast<unsigned>(passes - 1));
    for (const std::string& present : recording().presented) EXPECT_EQ(present.rfind("rects ", 0), 0u) << present;
}

// While the context menu slides in over the bookmark list and out again, nothing under it moves:
// the passes after the first start from a copy of what lies under it, composed once.
TEST_F(FrameThriftTest, TheContextMenuSlidesOverACopyOfWhatLiesUnderIt) {
    const std::vector<std::uint64_t> unused =
        run(true, settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_c}) + idle(60));
    ASSERT_FALSE(unused.empty());
    for (SDLKey key : {SDLK_s, SDLK_x}) {
        push_key(key);
        const unsigned composed = model.frame.composed, from_base = model.frame.composed_from_base;
        int passes = 0;
        for (; passes < 100 && (passes == 0 || model.shell.moving); ++passes) {
            recording().tick += 16;
            run_pass();
        }
        ASSERT_GT(passes, 5) << key;
        recording().tick += 16;
        run_pass();
        EXPECT_FALSE(model.frame.slide_base) << "let go when the slide ends";
        // All but the press's pass, the pass that keeps the copy and the pass after the slide.
        EXPECT_GE(model.frame.composed_from_base - from_base, static_cast<unsigned>(passes - 3)) << key;
        EXPECT_GT(model.frame.composed - composed, 0u) << key;
    }
}

// Idle on the top menu, passes compose nothing and show only the rate text's rectangle: every
// pixel outside it stays as the last composed frame left it.
TEST_F(FrameThriftTest, AnIdlePassRepairsOnlyTheRateTextsRectangle) {
    const std::vector<std::uint64_t> unused = run(true, settled());
    ASSERT_FALSE(unused.empty());
    SDL_Surface* screen = platform.screen;
    const unsigned composed = model.frame.composed;
    std::vector<Uint8> before(static_cast<std::size_t>(screen->pitch * screen->h));
    std::memcpy(before.data(), screen->pixels, before.size());
    const std::string rate_before = model.shell.rate_text;
    for (int i = 0; i < 20; ++i) {
        recording().tick += 17;
        run_pass();
    }
    EXPECT_EQ(model.frame.composed, composed) << "idle passes compose nothing";
    EXPECT_NE(model.shell.rate_text, rate_before) << "the rate changed meanwhile";
    const SDL_Rect rate = model.frame.rate_rects[0];
    ASSERT_GT(rate.w, 0);
    int changed_inside = 0;
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * screen->pitch + x * 2);
            const bool same = std::memcmp(before.data() + at, static_cast<Uint8*>(screen->pixels) + at, 2) == 0;
            if (x < rate.w && y < rate.h) changed_inside += same ? 0 : 1;
            else ASSERT_TRUE(same) << "outside the rate text at " << x << "," << y;
        }
    EXPECT_GT(changed_inside, 0) << "the new rate text is drawn";
}

// With the clock shown, a still screen is composed anew only when the clock's text changes: once
// a minute for hours and minutes, every second with seconds, never for the hour alone (in these
// three minutes). A second passes with every pass here.
TEST_F(FrameThriftTest, AStillScreenWithTheClockIsCleanBetweenTheClocksChanges) {
    struct Case {
        const char* format;
        unsigned composed;
        const char* last;
    };
    const Case cases[] = {{"%H:%M", 3, "10:12"}, {"%H:%M:%S", 200, "10:12:21"}, {"%H", 0, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The text is made anew in the next second, in the new format.
        const std::vector<std::uint64_t> unused = run(true, settled() + doing([&] {
                                                              model.skin.clock.format = c.format;
                                                              recording().wall_clock += 1;
                                                          }) + idle(5));
        ASSERT_FALSE(unused.empty());
        ASSERT_TRUE(model.skin.clock.shown) << "the bundled skin shows the clock";
        const unsigned composed = model.frame.composed;
        for (int i = 0; i < 200; ++i) {
            recording().tick += 16;
            recording().wall_clock += 1;
            run_pass();
        }
        EXPECT_EQ(model.frame.composed - composed, c.composed);
        EXPECT_EQ(model.frame.gauges.clock, c.last);
    }
}

// The bundled top menu shows 4 of its 6 entries: an arrow at its window's right edge says more
// lies there, and once at its end one at the left; the cheaper way shows the same screen.
TEST_F(FrameThriftTest, TheTopMenuShowsWhereMoreOfItLies) {
    const Scene to_end = settled() + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + press({SDLK_RIGHT}) +
                         press({SDLK_RIGHT}) + press({SDLK_RIGHT}) + idle(60);
    run(true, settled());
    EXPECT_EQ(model.frame.key.objects[0].layer.over.menus[0].more, unsigned{kMoreRight});
    const std::vector<std::uint64_t> plain = run(false, to_end);
    EXPECT_EQ(model.frame.key.objects[0].layer.over.menus[0].more, unsigned{kMoreLeft});
    EXPECT_EQ(run(true, to_end), plain);
}

// Without the rate text a still screen presents nothing, and each such pass still waits for the
// next refresh (the held clock moves on by the wait), so the passes keep their pace; a change is
// presented as before.
TEST_F(FrameThriftTest, WithoutTheRateAStillScreenPresentsNothingAndThePassesKeepTheirPace) {
    passrate = false;
    const std::vector<std::uint64_t> screens = run(true, settled());
    ASSERT_FALSE(screens.empty());
    recording().presented.clear();
    const std::uint64_t still = screen_hash(platform.screen);
    for (int i = 0; i < 10; ++i) {
        const Uint32 before = recording().tick;
        run_pass();
        EXPECT_GT(recording().tick, before) << "pass " << i << " did not wait";
        EXPECT_LE(recording().tick, before + 17) << "pass " << i;
    }
    EXPECT_EQ(recording().presented, std::vector<std::string>{});
    EXPECT_EQ(screen_hash(platform.screen), still);
    push_key(SDLK_RIGHT);
    push_key_up(SDLK_RIGHT);
    for (int i = 0; i < 30; ++i) run_pass();
    EXPECT_FALSE(recording().presented.empty()) << "a change is presented";
    EXPECT_NE(screen_hash(platform.screen), still);
    // The whole frame composed the plain way shows what the passes left on the screen.
    const std::uint64_t thrifty = screen_hash(platform.screen);
    model.frame.thrifty = false;
    run_pass();
    EXPECT_EQ(screen_hash(platform.screen), thrifty);
}

// The bundled skin's cross-fade on its top menu: each frame of it is composed and presented only
// where the background shows (never inside the home card, the title bar or their corners), and
// only when the level of its alpha changes (a level is eight alphas, which SDL's 5-6-5 blend shows
// alike): of the fade's 84 steps of 3, 32 levels and the frame after it are presented.
TEST_F(FrameThriftTest, AFadeIsShownOnlyWhereTheBackgroundShowsAndOnlyWhenItsLevelChanges) {
    passrate = false;
    const std::vector<std::uint64_t> unused = run(true, settled());
    ASSERT_FALSE(unused.empty());
    ASSERT_EQ(model.skin.background.behavior, 3) << "the bundled skin's fade step";
    recording().tick += 15000;  // the slideshow's next picture
    recording().presented.clear();
    const unsigned whole = model.frame.composed, in_part = model.frame.composed_in_part;
    const long long screen_area = 320 * 240;
    int passes = 0, fading_passes = 0;
    for (; passes < 1000 && (passes < 2 || model.shell.fading); ++passes) {
        run_pass();
        fading_passes += model.shell.fading ? 1 : 0;
        long long area = 0;
        for (const SDL_Rect& r : model.frame.changed) {
            area += static_cast<long long>(r.w) * r.h;
            for (const auto& [x, y] : {std::pair{160, 100}, {30, 40}, {290, 150}, {160, 10}})
                EXPECT_FALSE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                    << "pass " << passes << " changed " << x << "," << y;
        }
        EXPECT_LE(2 * area, screen_area) << "pass " << passes;
    }
    ASSERT_FALSE(model.shell.fading) << "the fade ended";
    EXPECT_GT(fading_passes, 84) << "each step is a fade tick of its own";
    const std::vector<std::string>& presented = recording().presented;
    EXPECT_EQ(model.frame.composed, whole) << "no whole frame";
    EXPECT_EQ(model.frame.composed_in_part - in_part, presented.size());
    EXPECT_EQ(presented.size(), 33u);
    for (const std::string& present : presented) EXPECT_EQ(present.rfind("rects ", 0), 0u) << present;
}

// A screen of two buffers gets the whole frame on each of them after a change, then only the
// rate text; a press counts as a change.
TEST_F(FrameThriftTest, BothBuffersOfADoubleBufferedScreenArePaintedAfterAChange) {
    for (int buffers : {1, 2}) {
        const std::vector<std::uint64_t> unused = run(true, settled());
        ASSERT_FALSE(unused.empty());
        platform.screen_buffers = buffers;
        const unsigned composed = model.frame.composed;
        recording().presented.clear();
        push_key(SDLK_LEFTBRACKET);  // a key without an action
        for (int i = 0; i < 10; ++i) {
            recording().tick += 16;
            run_pass();
        }
        EXPECT_EQ(model.frame.composed - composed, static_cast<unsigned>(buffers)) << buffers << " buffers";
        // Each pass presents: a screen of two buffers is always flipped, one of one buffer shows
        // the rate text's rectangle alone once the frame is on it.
        const std::vector<std::string>& presented = recording().presented;
        const std::vector<std::string> rate_only(presented.begin() + buffers, presented.end());
        ASSERT_EQ(presented.size(), 10u) << buffers << " buffers";
        EXPECT_EQ(std::count(presented.begin(), presented.begin() + buffers, "flip"), buffers) << buffers << " buffers";
        EXPECT_EQ(rate_only, std::vector<std::string>(rate_only.size(), buffers == 1 ? "rects 1" : "flip"))
            << buffers << " buffers";
    }
}

// The marquee slides only a label more than 5 pixels wider than its cell; one up to 5 pixels wider
// is drawn whole and holds still, so a still screen with it selected is a clean pass, pass after
// pass. The top menu's selected cell is narrowed to the label's width less over pixels.
TEST_F(FrameThriftTest, ALabelAFewPixelsWiderThanItsCellLeavesTheScreenStill) {
    for (int over = 0; over <= 7; ++over) {
        SCOPED_TRACE(testing::Message() << "the label " << over << " pixels wider than its cell");
        const Scene narrowed = settled() + doing([over] {
            Menu& menu = *current_menu_of(kTopLayer);
            const ContentItem& item =
                listing_of(menu).content[static_cast<std::size_t>(listing_of(menu).selected_index)];
            ASSERT_EQ(item.filename().view().find('.'), std::string::npos) << "the label is the whole name";
            int label_w = 0;
            TTF_SizeText(menu.selected.font.get(), item.filename().c_str(), &label_w, nullptr);
            ASSERT_GT(label_w, over);
            menu.behavior[static_cast<std::size_t>(listing_of(menu).view_mode)].spacing.x = label_w - over;
            render_menu_contents(menu, listing_of(menu), cache_of(menu), model.frame.contents_changes);
        }) + idle(10);
        const Scene still = idle(200);
        const std::vector<std::uint64_t> plain = run(false, narrowed + still);
        const std::vector<std::uint64_t> unused = run(true, narrowed);
        ASSERT_FALSE(unused.empty());
        const unsigned composed = model.frame.composed + model.frame.composed_in_part;
        std::vector<std::uint64_t> thrifty = unused;
        for (const Step& step : still) {
            recording().tick += step.ms;
            run_pass();
            thrifty.push_back(screen_hash(platform.screen));
        }
        ASSERT_EQ(thrifty, plain) << "the screens differ";
        const unsigned drawn = model.frame.composed + model.frame.composed_in_part;
        if (over <= 5)
            EXPECT_EQ(drawn, composed) << "every still pass is a clean one";
        else
            EXPECT_GT(drawn, composed + 50) << "the label slides";
    }
}

// Each change of what the bundled top menu is drawn from, made alone between two passes, changes
// the frame's key in the part of what it draws, and nowhere else: where the key misses a change,
// that pass shows the screen as it was.
TEST_F(FrameThriftTest, EachChangeOfWhatTheFrameDrawsChangesItsOwnPartOfTheKey) {
    using Parts = std::vector<std::pair<ChangedPart, std::size_t>>;
    const Parts whole{};  // the whole frame: no part says where
    struct Case {
        const char* name;
        std::function<void()> change;
        Parts parts;
    };
    const Case cases[] = {
        {"a menu's contents rendered anew", [] { ++model.frame.contents_changes; }, whole},
        {"an input", [] { ++model.frame.inputs; }, whole},
        {"the background's next image", [] { ++model.shell.current_image; }, {{ChangedPart::Background, 0}}},
        {"the background's place", [] { ++model.skin.background.offset.x; }, {{ChangedPart::Background, 0}}},
        {"the letter jump opened", [] { model.shell.letter_jump.open = true; }, whole},
        {"the clock's text", [] { ++model.frame.gauges.changes; }, whole},
        {"the settings screen opened", [] { model.settings.open = true; }, whole},
        {"a change on the settings screen", [] { ++model.settings.changes; }, whole},
        {"the top layer moved by a pixel", [] { ++layer_place(kTopLayer)->position.x; }, {{ChangedPart::Layer, 0}}},
        {"a hidden layer moved", [] { ++layer_place(kFileManagerLayer)->position.y; }, {{ChangedPart::Layer, 3}}},
        {"a floater moved by a pixel", [] { --floater_place(0)->position.y; }, {{ChangedPart::Floater, 0}}},
        {"the top menu scrolled by a pixel", [] { --current_listing()->scroll_y; }, {{ChangedPart::LayerMenus, 0}}},
        {"the top menu scrolled across", [] { --current_listing()->scroll_x; }, {{ChangedPart::LayerMenus, 0}}},
        {"the top menu cleared", [] { ++current_listing()->clears; }, {{ChangedPart::LayerMenus, 0}}},
        {"the top menu in another view mode", [] { current_listing()->view_mode ^= 1; },
         {{ChangedPart::LayerMenus, 0}}},
        {"an item more in the top menu", [] { current_listing()->content.push_back(current_listing()->content[0]); },
         {{ChangedPart::LayerMenus, 0}, {ChangedPart::Selection, 0}}},
        {"the next item selected", [] { ++current_listing()->selected_index; }, {{ChangedPart::Selection, 0}}},
        {"a slide begun", [] { model.shell.moving = true; }, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint64_t> unused = run(true, settled());
        ASSERT_FALSE(unused.empty());
        const FrameKey was = model.frame.key;
        c.change();
        recording().tick += 16;
        run_pass();
        const FrameKey& now = model.frame.key;
        ASSERT_NE(now, was) << "the key changed";
        Parts found;
        const bool known = each_changed_part(was, now, [&](ChangedPart part, std::size_t i) { found.emplace_back(part, i); });
        EXPECT_EQ(known, !c.parts.empty()) << "known part by part";
        EXPECT_EQ(found, c.parts);
    }
}

// The bookmark list's position text ends at its offset (right-aligned): a text that grows, "9/36"
// to "10/36", grows to the left, and a pass composed only where the list's parts changed composes
// it there, as the whole frame would draw it.
TEST_F(FrameThriftTest, ARightAlignedPositionTextThatGrowsIsComposedWhereItNowEnds) {
    auto select = [](int index) {
        return doing([index] {
            Listing& listing = listing_of(*current_menu_of(kBookmarkLayer));
            listing.selected_index = index;
            model.shell.scrolling = true;
        });
    };
    const Scene scene = in_long_bookmarks() + select(8) + idle(30) + select(9) + idle(30) + select(35) + idle(30) +
                        select(8) + idle(30);
    const std::vector<std::uint64_t> plain = run(false, scene);
    const std::vector<std::uint64_t> thrifty = run(true, scene);
    const MenuPosition& position = current_menu_of(kBookmarkLayer)->position;
    ASSERT_EQ(position.text.alignment, 2) << "the bundled skin's bookmark list has a right-aligned position";
    ASSERT_EQ(listing_of(*current_menu_of(kBookmarkLayer)).content.size(), 36u);
    EXPECT_GT(model.frame.composed_in_part, 0u) << "the changes were composed in part";
    ASSERT_EQ(plain.size(), thrifty.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(thrifty[i], plain[i]) << "the screens differ after pass " << i;
}

// Memory that runs out inside a pass composing only its changed rectangles (a tile of a list
// scrolled into view is drawn there) leaves that pass out; the next frame is composed whole, and
// a change after it is composed in part again, with the pixels the whole frame composed the plain
// way shows. Each run fails every pass of a scroll from its nth allocation of operator new on.
TEST_F(FrameThriftTest, AChangeAfterAPartComposedPassWithoutMemoryIsComposedInPartAgain) {
    // Without the rate text, which a pass left out puts off its steady figure for a while.
    passrate = false;
    auto pass_on = [](int passes) {
        for (int i = 0; i < passes; ++i) {
            recording().tick += 16;
            run_pass();
        }
    };
    auto select = [](int index) {
        listing_of(*current_menu_of(kBookmarkLayer)).selected_index = index;
        model.shell.scrolling = true;
    };
    bool failed = true;
    for (long long n = 0; n < 200 && failed; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint64_t> unused = run(true, in_long_bookmarks() + idle(30));
        ASSERT_FALSE(unused.empty());
        select(35);
        failed = false;
        for (int i = 0; i < 40; ++i) {
            recording().tick += 16;
            fail_allocations_after(n, false);
            run_pass();
            failed = allocation_failed() || failed;
            allow_allocations();
        }
        pass_on(40);
        select(30);
        const unsigned before = model.frame.composed_in_part;
        pass_on(40);
        ASSERT_GT(model.frame.composed_in_part, before) << "the change after is composed in part";
        const std::uint64_t thrifty = screen_hash(platform.screen);
        model.frame.thrifty = false;
        pass_on(1);
        model.frame.thrifty = true;
        ASSERT_EQ(screen_hash(platform.screen), thrifty) << "the whole frame shows the same";
    }
    EXPECT_FALSE(failed) << "a scroll with memory enough ends the runs";
}

}  // namespace
