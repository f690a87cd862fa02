#include "hw/video.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using VideoTest = SdlTest;

TEST_F(VideoTest, APacedFlipReturnsAtTheNextRefreshOfTheSixtyHertzGrid) {
    // The desktop's flip, on the recording's clock, so a busy machine cannot stretch a wait past
    // a refresh.
    use_platform(recording_of(kDesktopPlatform));
    const Uint32 starts[] = {0, 1, 16, 17, 500, 999, 1000, 123456, 0xFFFFFFF0u};
    for (const Uint32 start : starts) {
        recording().tick = start;
        for (int i = 0; i < 3; ++i) {
            const Uint32 before = recording().tick;
            flip_screen(screen());
            const Uint32 next = platform.next_flip_tick;
            EXPECT_GE(next - before, 1u) << "from " << before << ": the next refresh, not this one";
            EXPECT_LE(next - before, 17u) << "from " << before << ": never more than one refresh away";
            EXPECT_EQ(recording().tick, next) << "from " << before << ": returns at the refresh";
            if (next < before) continue;  // the counter wrapped
            // The grid's ticks are the whole milliseconds at or after k * 1000 / 60.
            const std::uint64_t k = static_cast<std::uint64_t>(next) * 60 / 1000;
            EXPECT_EQ(next, (k * 1000 + 59) / 60) << next << " is not on the grid";
        }
    }
}

TEST_F(VideoTest, OnlyTheDesktopWaitsBeforeAFlipTheConsolesFlipWaitsForTheDisplay) {
    struct Case {
        const char* name;
        const PlatformDriver& device;
        Uint32 from;
        Uint32 after;
    };
    const Case cases[] = {
        // 1000 ms is refresh 60 of the grid; the next one, 61, starts at 1016.67, so 1017.
        {"desktop, on a refresh", kDesktopPlatform, 1000, 1017},
        {"desktop, within a refresh", kDesktopPlatform, 1010, 1017},
        {"console", kConsolePlatform, 1000, 1000},
        {"console, within a refresh", kConsolePlatform, 1010, 1010},
    };
    for (const Case& c : cases) {
        use_platform(recording_of(c.device));
        recording().tick = c.from;
        flip_screen(screen());
        EXPECT_EQ(recording().tick, c.after) << c.name;
    }
}

TEST_F(VideoTest, AnUnpacedFlipDoesNotWait) {
    recording().tick = 1000;
    flip_screen(screen());
    EXPECT_EQ(platform.next_flip_tick, 0u);
    EXPECT_EQ(recording().tick, 1000u);
}

// Which way a screen is shown is the device's: the console's SDL grants its screen a double
// buffer, whose flip shows the one drawn last, so the rectangles of a pass are shown by a flip
// (the caller painted them on both buffers); a desktop screen of one buffer shows the rectangles
// alone, and so does a scaled window, which is drawn through a surface of one buffer.
TEST_F(VideoTest, ADoubleBufferedConsoleScreenIsFlippedADesktopOneShowsItsRectangles) {
    struct Case {
        const char* name;
        const PlatformDriver& device;
        int granted_buffers;
        int scale;
        int buffers;
        const char* rects_shown_by;
    };
    const Case cases[] = {
        {"console, double buffer", kConsolePlatform, 2, 1, 2, "flip"},
        {"console, single buffer", kConsolePlatform, 1, 1, 1, "rects 2"},
        {"desktop", kDesktopPlatform, 1, 1, 1, "rects 2"},
        {"desktop, double buffer granted", kDesktopPlatform, 2, 1, 2, "flip"},
        {"desktop, scaled window", kDesktopPlatform, 2, 2, 1, "rects 2"},
    };
    for (const Case& c : cases) {
        use_platform(recording_of(c.device));
        recording().screen_buffers = c.granted_buffers;
        ASSERT_TRUE(open_screen(c.scale)) << c.name;
        EXPECT_EQ(platform.screen_buffers, c.buffers) << c.name;
        SDL_Rect rects[] = {{0, 0, 30, 10}, {100, 50, 7, 3}};
        recording().presented.clear();
        const unsigned presents = platform.presents;
        show_rects(platform.screen, rects, 2);
        flip_screen(platform.screen);
        EXPECT_EQ(recording().presented, (std::vector<std::string>{c.rects_shown_by, "flip"})) << c.name;
        EXPECT_EQ(platform.presents, presents + 2) << c.name;
    }
    open_screen(1);
}

// The pixel of a 16-bit surface.
Uint16 pixel_at(SDL_Surface* surface, int x, int y) {
    return static_cast<const Uint16*>(surface->pixels)[y * surface->pitch / 2 + x];
}

TEST_F(VideoTest, OnlyTheDesktopScalesItsWindow) {
    for (const PlatformDriver* device : {&kDesktopPlatform, &kConsolePlatform}) {
        const bool console = device == &kConsolePlatform;
        use_platform(recording_of(*device));
        ASSERT_TRUE(open_screen(3)) << device->name;
        EXPECT_EQ(platform.screen->w, 320) << device->name;
        EXPECT_EQ(SDL_GetVideoSurface()->w, console ? 320 : 960) << "the console's screen is its display";
        EXPECT_EQ(platform.window == nullptr, console) << device->name;
    }
    open_screen(1);
}

TEST_F(VideoTest, AScaledWindowShowsEachScreenPixelAsASquare) {
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(open_screen(scale));
        SDL_Surface* drawn = platform.screen;
        SDL_Surface* window = platform.window;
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
    const int scale = 2;
    ASSERT_TRUE(open_screen(scale));
    SDL_Surface* drawn = platform.screen;
    SDL_Surface* window = platform.window;
    ASSERT_NE(window, nullptr);
    SDL_FillRect(drawn, nullptr, 0);
    flip_screen(drawn);
    SDL_FillRect(drawn, nullptr, 0xffff);
    SDL_Rect rects[] = {{0, 0, 30, 10}, {100, 50, 7, 3}};
    const unsigned presents = platform.presents;
    show_rects(drawn, rects, 2);
    EXPECT_EQ(platform.presents, presents + 1);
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
    EXPECT_EQ(platform.window, nullptr);
    EXPECT_EQ(platform.screen, SDL_GetVideoSurface());
    EXPECT_EQ(platform.screen->w, 320);
    EXPECT_EQ(platform.screen->h, 240);
}

}  // namespace

namespace {

// A display named and no driver chosen holds SDL to X11, so that an X server out of reach (or
// memory out as Xlib connects) never drops SDL into its text-art driver, whose terminal library can
// end the program without a word; a driver the user chose is kept.
TEST(DisplayCheck, ANamedDisplayHoldsSdlToItsWindowDriver) {
    struct Case {
        const char* display;
        const char* driver;
        const char* held;
    };
    const Case cases[] = {
        {":0", nullptr, "x11"}, {":0", "", "x11"}, {":0", "caca", "caca"}, {nullptr, nullptr, nullptr}, {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
        else unsetenv("SDL_VIDEODRIVER");
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        hold_to_window_driver(c.display, chosen && *chosen ? chosen : nullptr);
        const char* now = std::getenv("SDL_VIDEODRIVER");
        const char* wanted = kConsoleBuild ? c.driver : (c.held ? c.held : c.driver);
        EXPECT_STREQ(now && *now ? now : nullptr, wanted && *wanted ? wanted : nullptr)
            << (c.display ? c.display : "(unset)") << " " << (c.driver ? c.driver : "(unset)");
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // as every test of this program runs
}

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
        {"offscreen", nullptr, true}, {"dummy", nullptr, true}, {"offscreen", "offscreen", false},
    };
    for (const Fallback& f : fallbacks) {
        const std::string message = unasked_windowless_driver(f.driver, f.chosen);
        EXPECT_EQ(!message.empty(), f.refused && !kConsoleBuild) << f.driver;
        if (!message.empty()) {
            EXPECT_NE(message.find("SDL_VIDEODRIVER"), std::string::npos) << message;
        }
    }
}

}  // namespace
