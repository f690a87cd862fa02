// The dialog's answer, read from events fed straight to it, and its loop on SDL's queue.
#include "hw/joystick.h"
#include "hw/quit_request.h"
#include "shell/dialog.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Zeroes the whole event before setting its type. The button number goes in through the union's
// jbutton member, so it means something only for the button types; a quit event has no such field.
SDL_Event of_type(Uint8 type, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.button = button;
    return e;
}

TEST(DialogAnswer, TheLastAnsweringEventWins) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        int answer;
        bool finished;
    };
    const std::vector<Case> cases = {
        {"B", {button_event(kButtonB)}, 1, true},
        {"c", {key_event(SDLK_c)}, 1, true},
        {"X", {button_event(kButtonX)}, 0, true},
        {"x", {key_event(SDLK_x)}, 0, true},
        {"B then X", {button_event(kButtonB), button_event(kButtonX)}, 0, true},
        {"X then B", {button_event(kButtonX), button_event(kButtonB)}, 1, true},
        {"x then c", {key_event(SDLK_x), key_event(SDLK_c)}, 1, true},
        {"quit alone", {of_type(SDL_QUIT)}, 0, true},
        // The front-end is ending: nothing it asked is done, whatever came before or after.
        {"B then quit", {button_event(kButtonB), of_type(SDL_QUIT)}, 0, true},
        {"quit then B", {of_type(SDL_QUIT), button_event(kButtonB), key_event(SDLK_c)}, 0, true},
        // Ctrl+C in the window is a quit as SIGINT in the terminal is, never the yes its "c" is.
        {"Ctrl+c", {key_event(SDLK_c, KMOD_LCTRL)}, 0, true},
        {"right Ctrl+c after B", {button_event(kButtonB), key_event(SDLK_c, KMOD_RCTRL)}, 0, true},
        {"Ctrl+c then B", {key_event(SDLK_c, KMOD_LCTRL), button_event(kButtonB)}, 0, true},
        {"other keys, buttons and a release", {key_event(SDLK_s), of_type(SDL_JOYBUTTONUP, kButtonB),
                                               button_event(kButtonY), key_event(SDLK_RETURN)}, 0, false},
        {"a key 13 is not button 13", {key_event(static_cast<SDLKey>(kButtonB))}, 0, false},
        {"a button of the key c's number is not c", {button_event(static_cast<Uint8>(SDLK_c))}, 0, false},
    };
    for (const Case& c : cases) {
        DialogAnswer answer;
        for (const SDL_Event& event : c.events) read_dialog_answer(answer, event);
        EXPECT_EQ(answer.answer, c.answer) << c.name;
        EXPECT_EQ(answer.finished, c.finished) << c.name;
    }
}

using DialogLoopTest = SdlTest;

TEST_F(DialogLoopTest, WaitsForTheAnswerAndAQuitAnswersNoAndStands) {
    model.skin.dialog.message = make_font();
    model.skin.dialog.label = make_font();
    // The key s answers nothing, B answers 1 and X, last in the queue, answers 0. The result 0
    // shows that the dialog reads on through the waiting events instead of leaving at the first
    // answer.
    push_key(SDLK_s);
    push_button(kButtonB);
    push_button(kButtonX);
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_dialog(screen(), "Title", "Sure?\n B=YES X=NO", model.skin.dialog), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.ends_with("... SUCCESS\n*** DIALOG MAIN LOOP:")) << log;

    push_quit();
    push_button(kButtonB);
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_dialog(screen(), "Title", "Really?", model.skin.dialog), 0);
    testing::internal::GetCapturedStderr();
    // The dialog has taken the quit event off the queue, so the request is what remains to tell
    // the main loop.
    EXPECT_TRUE(quit_requested()) << "the main loop is to end after the dialog";
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "the dialog takes every pending event";

    // Every later question is answered no at once, even with B waiting.
    push_button(kButtonB);
    // No new quit event is queued: the 0 comes from the request still standing, against a B that
    // alone would give 1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_dialog(screen(), "Title", "And this?", model.skin.dialog), 0);
    testing::internal::GetCapturedStderr();
}

// Ctrl+C on "Delete ...?" answers no and makes the quit request: the front-end ends after it.
TEST_F(DialogLoopTest, CtrlCAnswersNoAndRequestsTheQuit) {
    model.skin.dialog.message = make_font();
    model.skin.dialog.label = make_font();
    push_key(SDLK_c, KMOD_LCTRL);
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_dialog(screen(), "CONFIRM DELETE", "Delete /a/b?\n B=YES X=NO", model.skin.dialog), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit_requested());
}

// A signal brings no event: the request alone ends a dialog that waits for the user.
TEST_F(DialogLoopTest, AQuitRequestWithoutAnEventAnswersNo) {
    model.skin.dialog.message = make_font();
    model.skin.dialog.label = make_font();
    request_quit();
    testing::internal::CaptureStderr();
    // The test queues no event, so a loop that looked at events alone would wait here for good.
    EXPECT_EQ(show_dialog(screen(), "Title", "Delete /a/b?\n B=YES X=NO", model.skin.dialog), 0);
    testing::internal::GetCapturedStderr();
}

TEST_F(DialogLoopTest, AnotherJoysticksButtonsAnswerInTheConsolesNumbering) {
    // Set before detect_joystick_kind runs, because the kind it finds decides how the later button
    // number is read.
    recording().generic_joystick = true;
    detect_joystick_kind();
    push_button(0);  // another joystick's first button is B
    testing::internal::CaptureStderr();
    EXPECT_EQ(show_dialog(screen(), "Title", "Sure?", model.skin.dialog), 1);
    testing::internal::GetCapturedStderr();
}

}  // namespace
