#include "hw/video.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using VideoTest = SdlTest;

TEST_F(VideoTest, APacedFlipReturnsAtTheNextRefreshOfTheSixtyHertzGrid) {
    model.platform.pace_flips = true;
    for (int i = 0; i < 3; ++i) {
        const Uint32 before = SDL_GetTicks();
        flip_screen(screen());
        const Uint32 next = model.platform.next_flip_tick;
        EXPECT_GT(next, before);
        EXPECT_LE(next - before, 17u) << "never more than one refresh away";
        EXPECT_GE(SDL_GetTicks(), next) << "returned before the refresh";
        // The grid's ticks are the whole milliseconds at or after k * 1000 / 60.
        const Uint32 k = next * 60 / 1000;
        EXPECT_EQ(next, (k * 1000 + 59) / 60) << next << " is not on the grid";
    }
}

TEST_F(VideoTest, OnlyTheDesktopWaitsBeforeAFlipTheConsolesFlipWaitsForTheDisplay) {
    EXPECT_FALSE(model.platform.display_paces_flips) << "this build is a desktop build";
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

}  // namespace
