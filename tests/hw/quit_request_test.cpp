// Quit requests: the signals a console's shutdown and the terminal send, the window's quit event
// and, on the desktop, Escape.
#include "hw/input.h"
#include "hw/quit_request.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using QuitRequestTest = SdlTest;

// The handlers are put back afterwards, so the test process ends on SIGTERM as before.
class SavedSignals {
public:
    SavedSignals() {
        sigaction(SIGTERM, nullptr, &term_);
        sigaction(SIGINT, nullptr, &interrupt_);
    }
    ~SavedSignals() {
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &interrupt_, nullptr);
    }

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

TEST_F(QuitRequestTest, SigtermAndSigintRequestAQuitEveryTime) {
    SavedSignals saved;
    install_quit_signals();
    for (int signal : {SIGTERM, SIGINT, SIGTERM}) {
        platform.quit_requested = 0;
        std::raise(signal);
        EXPECT_TRUE(quit_requested()) << "signal " << signal;
    }
    // SDL starts after the handlers and leaves them in place.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
}

TEST_F(QuitRequestTest, TheQuitEventAndEscapeOnTheDesktopRequestAQuit) {
    SDL_Event event;
    push_key(SDLK_x);
    ASSERT_TRUE(take_event(event));
    EXPECT_FALSE(quit_requested()) << "an ordinary key";

    push_key(SDLK_ESCAPE);
    ASSERT_TRUE(take_event(event));
    EXPECT_EQ(event.type, kConsoleBuild ? SDL_KEYDOWN : SDL_QUIT) << "Escape is the desktop's way out";
    EXPECT_EQ(quit_requested(), !kConsoleBuild);

    platform.quit_requested = 0;
    push_quit();
    ASSERT_TRUE(take_event(event));
    EXPECT_TRUE(quit_requested());
    EXPECT_FALSE(take_event(event));
    EXPECT_TRUE(quit_requested()) << "the request stands";
}

}  // namespace
