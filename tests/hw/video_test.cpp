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

TEST_F(VideoTest, AnUnpacedFlipDoesNotWait) {
    model.platform.next_flip_tick = 0;
    flip_screen(screen());
    EXPECT_EQ(model.platform.next_flip_tick, 0u);
}

}  // namespace
