// The GP2X's buttons, read from its GPIO registers, drive the main loop as its button events do:
// the stick moves the selection, and a held stick repeats it until it is let go.
#include "hw/console_buttons.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ConsoleButtonsLoopTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        use_platform(recording_console());
        stick_right(false);
        platform.console = Console::Gp2x;
        ASSERT_EQ(open_console_buttons(), "");
        fill(listed(kTopLayer), 40);
        model.shell.current_layer = kTopLayer;
    }
    void TearDown() override {
        close_console_buttons();
        ShellTest::TearDown();
    }
    // Port M's line 6, low while the stick points right; every other line high.
    static void stick_right(bool pressed) {
        const std::uint16_t rest = 0xffff;
        const std::uint16_t m = pressed ? static_cast<std::uint16_t>(~(1u << 6)) : rest;
        std::memcpy(recording().registers.data() + kGp2xPortC, &rest, sizeof rest);
        std::memcpy(recording().registers.data() + kGp2xPortD, &rest, sizeof rest);
        std::memcpy(recording().registers.data() + kGp2xPortM, &m, sizeof m);
    }
    static int pass() {
        run_pass();
        return listed(kTopLayer).selected_index;
    }
};

TEST_F(ConsoleButtonsLoopTest, TheStickMovesTheSelectionAndRepeatsWhileHeld) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(pass(), 0);
    stick_right(true);
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(pass(), 1) << "held, before the repeat's first delay";
    advance(501);
    pass();  // puts the repeat into the queue, for the next pass
    EXPECT_EQ(pass(), 2) << "the repeat after 500 ms";
    stick_right(false);
    EXPECT_EQ(pass(), 2);
    advance(1000);
    pass();
    EXPECT_EQ(pass(), 2) << "let go: no more repeats";
    testing::internal::GetCapturedStderr();
}

}  // namespace
