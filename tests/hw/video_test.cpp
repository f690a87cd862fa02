#include "hw/video.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using VideoTest = SdlTest;

TEST_F(VideoTest, APacedFlipReturnsAtTheNextRefreshOfTheSixtyHertzGrid) {
    model.platform.pace_flips = true;
    // The desktop's flip; the console build's model starts with the console's.
    model.platform.display_paces_flips = false;
    // On the held clock, so a busy machine cannot stretch a wait past a refresh.
    model.platform.clock_held = true;
    const Uint32 starts[] = {0, 1, 16, 17, 500, 999, 1000, 123456, 0xFFFFFFF0u};
    for (const Uint32 start : starts) {
        model.platform.held_tick = start;
        for (int i = 0; i < 3; ++i) {
            const Uint32 before = model.platform.held_tick;
            flip_screen(screen());
            const Uint32 next = model.platform.next_flip_tick;
            EXPECT_GE(next - before, 1u) << "from " << before << ": the next refresh, not this one";
            EXPECT_LE(next - before, 17u) << "from " << before << ": never more than one refresh away";
            EXPECT_EQ(model.platform.held_tick, next) << "from " << before << ": returns at the refresh";
            if (next < before) continue;  // the counter wrapped
            // The grid's ticks are the whole milliseconds at or after k * 1000 / 60.
            const std::uint64_t k = static_cast<std::uint64_t>(next) * 60 / 1000;
            EXPECT_EQ(next, (k * 1000 + 59) / 60) << next << " is not on the grid";
        }
    }
}

TEST_F(VideoTest, OnlyTheDesktopWaitsBeforeAFlipTheConsolesFlipWaitsForTheDisplay) {
    EXPECT_EQ(model.platform.display_paces_flips, kConsoleBuild) << "the build's own display";
    model.platform.pace_flips = true;
    model.platform.clock_held = true;
    struct Case {
        const char* name;
        bool console;
        Uint32 from;
        Uint32 after;
    };
    const Case cases[] = {
        // 1000 ms is refresh 60 of the grid; the next one, 61, starts at 1016.67, so 1017.
        {"desktop, on a refresh", false, 1000, 1017},
        {"desktop, within a refresh", false, 1010, 1017},
        {"console", true, 1000, 1000},
        {"console, within a refresh", true, 1010, 1010},
    };
    for (const Case& c : cases) {
        model.platform.display_paces_flips = c.console;
        model.platform.held_tick = c.from;
        flip_screen(screen());
        EXPECT_EQ(model.platform.held_tick, c.after) << c.name;
    }
}

TEST_F(VideoTest, AnUnpacedFlipDoesNotWait) {
    model.platform.next_flip_tick = 0;
    flip_screen(screen());
    EXPECT_EQ(model.platform.next_flip_tick, 0u);
}

// The pixel of a 16-bit surface.
Uint16 pixel_at(SDL_Surface* surface, int x, int y) {
    return static_cast<const Uint16*>(surface->pixels)[y * surface->pitch / 2 + x];
}

TEST_F(VideoTest, OnlyTheDesktopBuildScalesItsWindow) {
    ASSERT_TRUE(open_screen(3));
    EXPECT_EQ(model.platform.screen->w, 320);
    EXPECT_EQ(SDL_GetVideoSurface()->w, kConsoleBuild ? 320 : 960) << "the console's screen is its display";
    EXPECT_EQ(model.platform.window == nullptr, kConsoleBuild);
}

TEST_F(VideoTest, AScaledWindowShowsEachScreenPixelAsASquare) {
    if (kConsoleBuild) GTEST_SKIP() << "a console build never scales its screen";
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(open_screen(scale));
        SDL_Surface* drawn = model.platform.screen;
        SDL_Surface* window = model.platform.window;
        ASSERT_NE(window, nullptr);
        // The front-end still draws into a 320x240x16 screen; the window is scale times as large.
        EXPECT_EQ(drawn->w, 320);
        EXPECT_EQ(drawn->h, 240);
        EXPECT_EQ(drawn->format->BitsPerPixel, 16);
        EXPECT_EQ(window->w, 320 * scale);
        EXPECT_EQ(window->h, 240 * scale);
        // A pattern that differs in every pixel of a row and of a column.
        SDL_LockSurface(drawn);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                static_cast<Uint16*>(drawn->pixels)[y * drawn->pitch / 2 + x] = static_cast<Uint16>(x * 131 + y * 7919);
        SDL_UnlockSurface(drawn);
        flip_screen(drawn);
        SDL_LockSurface(window);
        int wrong = 0;
        for (int y = 0; y < window->h; ++y)
            for (int x = 0; x < window->w; ++x)
                if (pixel_at(window, x, y) != pixel_at(drawn, x / scale, y / scale)) ++wrong;
        SDL_UnlockSurface(window);
        EXPECT_EQ(wrong, 0) << "window pixels that are not the screen pixel they enlarge";
    }
}

// Shown by its rectangles, a scaled window changes in those rectangles, enlarged, and nowhere else.
TEST_F(VideoTest, AScaledWindowShowsOnlyTheRectanglesGiven) {
    if (kConsoleBuild) GTEST_SKIP() << "a console build never scales its screen";
    const int scale = 2;
    ASSERT_TRUE(open_screen(scale));
    SDL_Surface* drawn = model.platform.screen;
    SDL_Surface* window = model.platform.window;
    ASSERT_NE(window, nullptr);
    SDL_FillRect(drawn, nullptr, 0);
    flip_screen(drawn);
    SDL_FillRect(drawn, nullptr, 0xffff);
    SDL_Rect rects[] = {{0, 0, 30, 10}, {100, 50, 7, 3}};
    const unsigned presents = model.platform.presents;
    show_rects(drawn, rects, 2);
    EXPECT_EQ(model.platform.presents, presents + 1);
    auto inside = [&](int x, int y) {
        for (const SDL_Rect& r : rects)
            if (x / scale >= r.x && x / scale < r.x + r.w && y / scale >= r.y && y / scale < r.y + r.h) return true;
        return false;
    };
    SDL_LockSurface(window);
    int wrong = 0;
    for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x)
            if (pixel_at(window, x, y) != (inside(x, y) ? 0xffff : 0)) ++wrong;
    SDL_UnlockSurface(window);
    EXPECT_EQ(wrong, 0) << "window pixels shown outside the rectangles, or not shown inside them";
    open_screen(1);
}

TEST_F(VideoTest, AtScaleOneTheScreenIsTheVideoSurface) {
    ASSERT_TRUE(open_screen(2));
    ASSERT_TRUE(open_screen(1));
    EXPECT_EQ(model.platform.window, nullptr);
    EXPECT_EQ(model.platform.screen, SDL_GetVideoSurface());
    EXPECT_EQ(model.platform.screen->w, 320);
    EXPECT_EQ(model.platform.screen->h, 240);
}

}  // namespace

namespace {

// Without a display SDL would draw text art in the terminal: the desktop build refuses unless
// SDL_VIDEODRIVER asks for it.
TEST(DisplayCheck, WithoutDisplayOrChosenDriverTheDesktopRefuses) {
    struct Case {
        const char* display;
        const char* driver;
        bool refused;
    };
    const Case cases[] = {
        {nullptr, nullptr, true}, {"", "", true},       {":0", nullptr, false},
        {nullptr, "caca", false}, {nullptr, "dummy", false}, {"", "x11", false},
    };
    for (const Case& c : cases) {
        const std::string message = missing_display(c.display, c.driver);
        EXPECT_EQ(!message.empty(), c.refused && !kConsoleBuild)
            << (c.display ? c.display : "(unset)") << " " << (c.driver ? c.driver : "(unset)");
        if (!message.empty()) {
            EXPECT_NE(message.find("DISPLAY"), std::string::npos) << message;
            EXPECT_NE(message.find("SDL_VIDEODRIVER"), std::string::npos) << message;
        }
    }
    struct Fallback {
        const char* driver;
        const char* chosen;
        bool refused;
    };
    const Fallback fallbacks[] = {
        {"x11", nullptr, false},  {"caca", nullptr, true}, {"aalib", "", true},
        {"caca", "caca", false},  {"aalib", "aalib", false}, {"dummy", "dummy", false},
    };
    for (const Fallback& f : fallbacks) {
        const std::string message = unasked_text_art(f.driver, f.chosen);
        EXPECT_EQ(!message.empty(), f.refused && !kConsoleBuild) << f.driver;
        if (!message.empty()) {
            EXPECT_NE(message.find("SDL_VIDEODRIVER"), std::string::npos) << message;
        }
    }
}

}  // namespace
