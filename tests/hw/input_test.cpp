// Taking events: every pending event in order, the device asked once for a loop that takes them all.
#include "hw/input.h"
#include "hw/recording_platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using InputTest = SdlTest;

SDL_Event key_down(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

std::vector<SDLKey> take_all() {
    std::vector<SDLKey> taken;
    SDL_Event event;
    while (take_event(event))
        if (event.type == SDL_KEYDOWN) taken.push_back(event.key.keysym.sym);
    return taken;
}

TEST_F(InputTest, ALoopThatTakesEveryPendingEventAsksTheDeviceOnce) {
    SDL_Event flushed;
    while (take_event(flushed)) {
    }
    for (SDLKey key : {SDLK_DOWN, SDLK_c, SDLK_x}) push_event(key_down(key));
    const int before = recording().event_fetches;
    EXPECT_EQ(take_all(), (std::vector<SDLKey>{SDLK_DOWN, SDLK_c, SDLK_x}));
    EXPECT_EQ(recording().event_fetches - before, 1);

    // An event put in the queue while the loop runs, as a held key's repeat is, is taken by it.
    push_event(key_down(SDLK_UP));
    SDL_Event event;
    ASSERT_TRUE(take_event(event));
    push_event(key_down(SDLK_LEFT));
    std::vector<SDLKey> rest = take_all();
    EXPECT_EQ(event.key.keysym.sym, SDLK_UP);
    EXPECT_EQ(rest, std::vector<SDLKey>{SDLK_LEFT});
    EXPECT_EQ(recording().event_fetches - before, 2);

    // Nothing pending: the next pass asks the device again, once.
    EXPECT_TRUE(take_all().empty());
    EXPECT_EQ(recording().event_fetches - before, 3);
}

}  // namespace
