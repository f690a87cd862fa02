// Every binding pressed, by its key and by its button, through each mode that takes presses: the
// main loop's pass, the keyboard's event step and the dialog's answer. What each action does in a
// mode is written here once; which keys and buttons start it is read from the table, so a mode
// that answered a key of its own, or left an action of the table unanswered, fails. Every key and
// button the table does not bind is pressed too and must do nothing.
#include "hw/joystick.h"
#include "shell/bindings.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"
#include "shell/screenshot_mode.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The inputs of one binding: its key (with the modifiers it asks for) and its button.
std::vector<SDL_Event> inputs_of(const Binding& binding) {
    std::vector<SDL_Event> inputs = {key_event(binding.key, binding.held)};
    if (binding.button != kNoButton) inputs.push_back(button_event(static_cast<Uint8>(binding.button)));
    return inputs;
}

std::string described(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN)
        return "key " + std::to_string(event.key.keysym.sym) + " mod " + std::to_string(event.key.keysym.mod);
    return "button " + std::to_string(event.jbutton.button);
}

// Every key-down and button-down event that no binding answers. Escape is left out on the
// desktop: the window's way out, it arrives as a quit before any mode sees it.
std::vector<SDL_Event> unbound_inputs() {
    std::vector<SDL_Event> inputs;
    for (int k = SDLK_FIRST + 1; k < SDLK_LAST; ++k) {
        const auto key = static_cast<SDLKey>(k);
        if (!kConsoleBuild && key == SDLK_ESCAPE) continue;
        if (std::none_of(std::begin(kBindings), std::end(kBindings), [&](const Binding& b) { return b.key == key; }))
            inputs.push_back(key_event(key));
    }
    for (int b = 0; b <= kButtonUnmapped; ++b)
        if (std::none_of(std::begin(kBindings), std::end(kBindings),
                         [&](const Binding& binding) { return binding.button == b; }))
            inputs.push_back(button_event(static_cast<Uint8>(b)));
    return inputs;
}

// What the main loop shows of a press, from the group layer with item 20 of 40 selected in rows
// of two, five rows to a page.
struct LoopSeen {
    int selected = 20;
    int layer = kGroupLayer;
    int questions = 0;
    bool quit = false;
    bool operator==(const LoopSeen&) const = default;
};

void loop_does(InputAction action, LoopSeen& seen) {
    switch (action) {
        case InputAction::Quit: seen.quit = true; break;
        case InputAction::Accept: seen.questions += 1; break;  // a group command gets its error dialog
        case InputAction::Cancel: seen.layer = kTopLayer; break;
        case InputAction::Options: seen.layer = kContextLayer; break;
        case InputAction::Next: seen.selected = 30; break;
        case InputAction::Erase:
        case InputAction::Space:
        case InputAction::Jump: break;  // the group layer is no listing to jump in
        case InputAction::Right: seen.selected = 21; break;
        case InputAction::Left: seen.selected = 19; break;
        case InputAction::Up: seen.selected = 18; break;
        case InputAction::Down: seen.selected = 22; break;
        case InputAction::Previous: seen.selected = 10; break;
        case InputAction::Switch: seen.layer = kBookmarkLayer; break;
        case InputAction::Controls: seen.questions += 1; break;  // the controls' dialog
    }
}

class BindingsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        menu(kGroupLayer) = make_menu({2, 0});
        listing_of(menu(kGroupLayer)) = Listing{};
        fill(listed(kGroupLayer), 40, FT_GroupCommand);
        Command view;
        view.label = "View";
        menu(kGroupLayer).context = {view};
        model.prompts.yes_no = [this](const std::string&, const std::string&) {
            ++questions_;
            return false;
        };
    }

    // One press through a pass of the main loop, from the same state each time.
    LoopSeen pass_with(const SDL_Event& event) {
        model.shell.current_layer = kGroupLayer;
        model.shell.quit = false;
        listed(kGroupLayer).selected_index = 20;
        questions_ = 0;
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
        testing::internal::CaptureStderr();
        run_pass();
        testing::internal::GetCapturedStderr();
        return {listed(kGroupLayer).selected_index, model.shell.current_layer, questions_, model.shell.quit};
    }

    int questions_ = 0;
};

TEST_F(BindingsTest, TheMainLoopRunsTheActionOfEveryBoundKeyAndButtonAndNothingElse) {
    for (const Binding& binding : kBindings) {
        for (const SDL_Event& event : inputs_of(binding)) {
            LoopSeen expected;
            for (const Binding& row : kBindings)
                if (presses(event, row)) loop_does(row.action, expected);
            const LoopSeen seen = pass_with(event);
            EXPECT_TRUE(seen == expected) << binding.key_name << ", " << described(event) << ": selected "
                                          << seen.selected << " layer " << seen.layer << " questions "
                                          << seen.questions << " quit " << seen.quit;
        }
    }
    for (const SDL_Event& event : unbound_inputs())
        EXPECT_TRUE(pass_with(event) == LoopSeen{}) << described(event) << " is bound to nothing";
}

// What the keyboard shows of a press: "hello" with the cursor after "hel", in layout 0 of two,
// key 5 of twelve selected, rows of four keys, each key typing "x".
struct KeyboardSeen {
    std::string text = "hello";
    std::size_t cursor = 3;
    std::size_t layout = 0;
    int selected = 5;
    bool finished = false;
    bool cancelled = false;
    bool operator==(const KeyboardSeen&) const = default;
};

void keyboard_does(InputAction action, KeyboardSeen& seen) {
    switch (action) {
        // Ctrl+"c" is a quit request: the text is let go, and the rest of the press does nothing.
        case InputAction::Quit: seen.finished = seen.cancelled = true; break;
        case InputAction::Switch:
        case InputAction::Jump:
        case InputAction::Controls: break;
        case InputAction::Accept:
            seen.text.insert(seen.cursor, "x");
            seen.cursor += 1;
            break;
        case InputAction::Cancel: seen.finished = seen.cancelled = true; break;
        case InputAction::Options: seen.layout = 1; break;
        case InputAction::Next: seen.cursor += 1; break;
        case InputAction::Erase:
            seen.text.erase(seen.cursor - 1, 1);
            seen.cursor -= 1;
            break;
        case InputAction::Space:
            seen.text.insert(seen.cursor, " ");
            seen.cursor += 1;
            break;
        case InputAction::Right: seen.selected = 6; break;
        case InputAction::Left: seen.selected = 4; break;
        case InputAction::Up: seen.selected = 1; break;
        case InputAction::Down: seen.selected = 9; break;
        case InputAction::Previous: seen.cursor -= 1; break;
    }
}

KeyboardSeen keyboard_with(const SDL_Event& event) {
    std::vector<Menu> menus(2);
    for (Menu& layout : menus) {
        layout.behavior.emplace_back();
        layout.behavior.back().limits.x = 4;
        Command key;
        key.id = "OSK_KEY";
        key.data = {"x"};
        layout.command.assign(12, key);
    }
    std::vector<Listing> keys;
    Layouts layouts = keyboard_layouts(menus, keys);
    for (Listing& listing : keys) listing.selected_index = 5;
    Editing editing = start_editing("hello");
    editing.cursor = 3;
    take_keyboard_event(editing, layouts, event, 0);
    return {editing.text, editing.cursor, editing.layout, keys[0].selected_index, editing.finished, editing.cancelled};
}

TEST_F(BindingsTest, TheKeyboardRunsTheActionOfEveryBoundKeyAndButtonAndNothingElse) {
    for (const Binding& binding : kBindings) {
        for (const SDL_Event& event : inputs_of(binding)) {
            KeyboardSeen expected;
            for (const Binding& row : kBindings) {
                if (expected.cancelled) break;
                if (presses(event, row)) keyboard_does(row.action, expected);
            }
            const KeyboardSeen seen = keyboard_with(event);
            EXPECT_TRUE(seen == expected) << binding.key_name << ", " << described(event) << ": \"" << seen.text
                                          << "\" cursor " << seen.cursor << " layout " << seen.layout
                                          << " selected " << seen.selected << " cancelled " << seen.cancelled;
        }
    }
    for (const SDL_Event& event : unbound_inputs())
        EXPECT_TRUE(keyboard_with(event) == KeyboardSeen{}) << described(event) << " is bound to nothing";
}

TEST_F(BindingsTest, TheDialogIsAnsweredByTheBindingsOfAcceptCancelAndQuitAlone) {
    for (const Binding& binding : kBindings) {
        for (const SDL_Event& event : inputs_of(binding)) {
            DialogAnswer answer;
            read_dialog_answer(answer, event);
            // Ctrl+"c" is a quit: it answers no, whatever its "c" would answer.
            const bool quit = presses(event, InputAction::Quit);
            const bool yes = !quit && presses(event, InputAction::Accept);
            const bool no = quit || presses(event, InputAction::Cancel);
            EXPECT_EQ(answer.finished, yes || no) << binding.key_name << ", " << described(event);
            EXPECT_EQ(answer.answer, yes ? 1 : 0) << binding.key_name << ", " << described(event);
        }
    }
    for (const SDL_Event& event : unbound_inputs()) {
        DialogAnswer answer;
        read_dialog_answer(answer, event);
        EXPECT_FALSE(answer.finished) << described(event) << " is bound to nothing";
    }
}

// --screenshot names the keys as the table does, in any letter case, and lists each name once.
TEST(BindingNames, EveryBoundKeyIsNamedOnceAndFoundByItsName) {
    const std::string names = " " + screenshot_key_names() + " ";
    for (const Binding& binding : kBindings) {
        std::string upper = binding.key_name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(key_named(binding.key_name), binding.key) << binding.key_name;
        EXPECT_EQ(key_named(upper), binding.key) << upper;
        const std::string word = " " + std::string(binding.key_name) + " ";
        const auto first = names.find(word);
        EXPECT_NE(first, std::string::npos) << binding.key_name << " is not in \"" << names << "\"";
        EXPECT_EQ(names.find(word, first + 1), std::string::npos) << binding.key_name << " is named twice";
    }
    EXPECT_EQ(key_named("Jump"), std::nullopt);
    EXPECT_EQ(key_named(""), std::nullopt);
}

}  // namespace
