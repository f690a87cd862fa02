// The running front-end's prompt table: questions go to the real dialog and keyboard, and after
// either the still screen is exactly what it was before.
#include "hw/joystick.h"
#include "render/menu_render.h"
#include "shell/frame.h"
#include "shell/prompts.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class PromptsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A top layer that covers the screen, with a menu whose selection is erased with the
        // layer's backing copy of the screen.
        Layer& top = layer(kTopLayer);
        top.image.reset(make_surface(320, 240, 40, 80, 160));
        cache_of(top).backing.reset(make_surface(320, 240, 0, 0, 0));
        top.clip = Clip{0, 0, 320, 240};
        Menu& items = menu(kTopLayer);
        items.normal = make_font();
        items.selected = make_font(12, 1);
        fill(listing_of(items), 3);
        listing_of(items).selected_index = 1;
        model.skin.dialog.message = make_font();
        model.skin.dialog.label = make_font();
        model.skin.dialog.topleft.image.reset(make_surface(8, 8, 250, 250, 0));

        Menu keys;
        keys.behavior.emplace_back();
        keys.behavior.back().spacing = {40, 20};
        keys.normal = make_font();
        keys.selected = make_font();
        keys.clip = Clip{20, 80, 280, 140};
        // A switch to the layout itself ends a pass of the keyboard, so that it is drawn before
        // the cancel that follows.
        Command key;
        key.id = "OSK_COMMAND";
        key.label = "same";
        key.data = {"OSK_LAYOUT", "0", "0"};
        keys.command = {key};
        model.keyboard.push_back(std::move(keys));
        testing::internal::CaptureStderr();
        render_menu_contents(items, listing_of(items), cache_of(items), model.frame.contents_changes);
        testing::internal::GetCapturedStderr();
        install_prompts();
    }

    static std::vector<Uint16> snapshot(SDL_Surface* screen) {
        std::vector<Uint16> pixels;
        SDL_LockSurface(screen);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) pixels.push_back(static_cast<Uint16*>(screen->pixels)[y * screen->pitch / 2 + x]);
        SDL_UnlockSurface(screen);
        return pixels;
    }

    // Pixels that differ, the pass-rate text's corner aside.
    static int differing(const std::vector<Uint16>& a, const std::vector<Uint16>& b) {
        int count = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                if (x < 80 && y < 20) continue;
                const std::size_t at = static_cast<std::size_t>(y * 320 + x);
                count += a[at] != b[at] ? 1 : 0;
            }
        return count;
    }
};

TEST_F(PromptsTest, AfterADialogOrTheKeyboardTheStillScreenIsAsItWas) {
    struct Case {
        const char* name;
        std::vector<SDLKey> answer;
        std::function<void()> ask;
    };
    const std::vector<Case> cases = {
        {"a dialog answered yes", {SDLK_c}, [] { EXPECT_TRUE(ask_yes_no("CONFIRM DELETE", "Delete /a?\n B=YES X=NO")); }},
        {"a dialog answered no", {SDLK_x}, [] { EXPECT_FALSE(ask_yes_no("CONFIRM COPY", "Copy /a\n to /b/?\n B=YES X=NO")); }},
        {"the keyboard cancelled", {SDLK_c, SDLK_x}, [] { EXPECT_EQ(ask_text("name me"), std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        draw_frame();
        draw_frame();
        const std::vector<Uint16> before = snapshot(screen());
        for (SDLKey key : c.answer) push_key(key);
        c.ask();
        EXPECT_NE(differing(before, snapshot(screen())), 0) << "the question was shown";
        draw_frame();
        draw_frame();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(differing(before, snapshot(screen())), 0);
        EXPECT_EQ(screen()->flags & SDL_SRCALPHA, 0u) << "no alpha flag is left on the screen";
    }
}

// The table of a running front-end asks the real dialog; a question ends the main loop's hold.
TEST_F(PromptsTest, AQuestionEndsTheMainLoopsHold) {
    repeat_press(model.shell.repeat, 1000);
    model.shell.repeat.delay = 200;
    push_button(kButtonB);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ask_yes_no("Title", "Sure?"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("*** BUILDING DIALOG\n"), std::string::npos) << log;
    EXPECT_FALSE(model.shell.repeat.held);
    EXPECT_EQ(model.shell.repeat.delay, kRepeatStart);
}

}  // namespace
