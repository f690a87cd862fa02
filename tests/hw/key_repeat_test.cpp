#include "hw/key_repeat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A press at t is held: it is due again after 500 ms, then 400, 300, 200 and 100, then at every
// tick (the delay is 0: any tick after the last copy). Each row is when the next copy is due.
TEST(KeyRepeat, AHeldPressRepeatsAfterShorterAndShorterDelaysThenEveryTick) {
    for (Uint32 t : {0u, 1000u, 0xffffff00u}) {  // the last wraps round the tick counter
        SCOPED_TRACE(testing::Message() << "pressed at " << t);
        KeyRepeat repeat;
        repeat_press(repeat, t);
        Uint32 at = t;
        const std::vector<Uint32> delays = {500, 400, 300, 200, 100, 0, 0, 0};
        for (Uint32 delay : delays) {
            SCOPED_TRACE(testing::Message() << "delay " << delay);
            EXPECT_FALSE(repeat_due(repeat, at + delay)) << "not before more than the delay has passed";
            at += delay + 1;
            EXPECT_TRUE(repeat_due(repeat, at));
            EXPECT_FALSE(repeat_due(repeat, at)) << "once per tick";
        }
    }
}

TEST(KeyRepeat, AHandledCopyKeepsTheDelayAndAReleaseStartsAfresh) {
    KeyRepeat repeat;
    repeat_press(repeat, 0);
    EXPECT_TRUE(repeat_due(repeat, 501));
    repeat_press(repeat, 502);  // the copy pushed back comes round as a press
    EXPECT_FALSE(repeat_due(repeat, 902));
    EXPECT_TRUE(repeat_due(repeat, 903));

    repeat_release(repeat);
    EXPECT_FALSE(repeat.held);
    EXPECT_FALSE(repeat_due(repeat, 100000)) << "nothing is held after a release";
    repeat_press(repeat, 200000);
    EXPECT_FALSE(repeat_due(repeat, 200500));
    EXPECT_TRUE(repeat_due(repeat, 200501)) << "the first delay is 500 ms again";
}

}  // namespace
