// The consoles' buttons as button events of the console's numbering, each console's source
// standing in on the recording device: the GP2X's GPIO registers in its register window of plain
// memory, the Wiz's /dev/GPIO and the Caanoo's joystick device as files under a temporary folder,
// to which each step appends what the device would give next.
#include "hw/console_buttons.h"
#include "hw/input.h"
#include "hw/joystick.h"
#include "support/console_stand_ins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

class ConsoleButtonsTest : public ConsoleStandInTest {
protected:
    // Every event one pass takes: "down 13", "up 0", or the type of another event.
    static Events taken() {
        Events events;
        SDL_Event event;
        while (take_event(event)) {
            if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
                // A button event that comes out of take_event must already be in the console's
                // numbering. This is an EXPECT because a fatal ASSERT cannot stand in a function
                // that returns a value.
                EXPECT_EQ(event.jbutton.which, kTranslatedJoystick);
                events.push_back((event.type == SDL_JOYBUTTONDOWN ? "down " : "up ") + std::to_string(event.jbutton.button));
            } else {
                events.push_back("type " + std::to_string(event.type));
            }
        }
        return events;
    }

    // The source must be in place first: without their device files the Wiz and the Caanoo fail to
    // open, and whatever is pressed at that moment counts as already held. An ASSERT that fails
    // here leaves only this helper; the test itself runs on.
    void open_as(Console console) {
        platform.console = console;
        ASSERT_EQ(open_console_buttons(), "");
        ASSERT_EQ(platform.buttons.source, console);
    }

    // Adds the records' raw bytes at the end, so a reader that has the file open goes on from
    // where it stood. An empty vector adds nothing but still creates the file, which is enough for
    // an open to succeed.
    template <typename T>
    void append(const std::string& relative, const std::vector<T>& records) {
        std::filesystem::create_directories(std::filesystem::path(root / relative).parent_path());
        std::ofstream out(root / relative, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size() * sizeof(T)));
    }

};

// The GP2X's pin levels: every line high (nothing pressed) but the ones given.
struct Levels {
    // A pressed button pulls its line to 0. The defaults let a step name only the ports it uses,
    // and the ports left out go back to released.
    std::uint16_t c = 0xffff, d = 0xffff, m = 0xffff;
};

void set_levels(const Levels& levels) {
    auto put = [](std::size_t offset, std::uint16_t value) {
        std::memcpy(recording().registers.data() + offset, &value, sizeof value);
    };
    put(kGp2xPortC, levels.c);
    put(kGp2xPortD, levels.d);
    put(kGp2xPortM, levels.m);
}

std::uint16_t low(std::initializer_list<int> lines) {
    std::uint16_t value = 0xffff;
    // low({13}) gives 0xdfff and low({5, 6}) gives 0xff9f.
    for (int line : lines) value = static_cast<std::uint16_t>(value & ~(1u << line));
    return value;
}

TEST_F(ConsoleButtonsTest, Gp2xRegistersGiveEveryButtonOfTheNumbering) {
    // Done before the open, because zeroed registers would mean every line low and so every button
    // held from the start.
    set_levels({});
    open_as(Console::Gp2x);
    struct Step {
        const char* what;
        Levels levels;
        Events expected;
    };
    const Step steps[] = {
        {"nothing pressed", {}, {}},
        {"B", {.c = low({13})}, {"down 13"}},
        {"B held", {.c = low({13})}, {}},
        {"B let go as Y is pressed", {.c = low({15})}, {"up 13", "down 15"}},
        {"START, SELECT, L, R, A, X at once", {.c = low({8, 9, 10, 11, 12, 14})},
         {"up 15", "down 8", "down 9", "down 10", "down 11", "down 12", "down 14"}},
        {"all let go", {}, {"up 8", "up 9", "up 10", "up 11", "up 12", "up 14"}},
        {"the stick up, then its diagonal up-left", {.m = low({0})}, {"down 0"}},
        {"", {.m = low({1})}, {"up 0", "down 1"}},
        {"down-right and right", {.m = low({5, 6})}, {"up 1", "down 5", "down 6"}},
        {"left, down-left, down, up-right", {.m = low({2, 3, 4, 7})},
         {"up 5", "up 6", "down 2", "down 3", "down 4", "down 7"}},
        {"volume up, volume down and the stick click", {.d = low({7, 6, 11})},
         {"up 2", "up 3", "up 4", "up 7", "down 16", "down 17", "down 18"}},
        {"the ports' other lines are no buttons", {.c = low({0, 1, 7}), .d = low({0, 5, 8, 12, 15}), .m = low({8, 15})},
         {"up 16", "up 17", "up 18"}},
    };
    for (const Step& step : steps) {
        set_levels(step.levels);
        EXPECT_EQ(taken(), step.expected) << step.what;
    }
}

TEST_F(ConsoleButtonsTest, AButtonHeldAtOpenGivesNoPressOnlyItsRelease) {
    set_levels({.c = low({13})});  // the B that started the front-end
    // The open takes B's low line as the starting state, so the first pass has no change to tell
    // and the later release still gives up 13.
    open_as(Console::Gp2x);
    EXPECT_EQ(taken(), Events{});
    set_levels({});
    EXPECT_EQ(taken(), Events{"up 13"});

    close_console_buttons();
    // On the Wiz a set bit means pressed, the reverse of the GP2X's lines.
    append<std::uint32_t>("dev/GPIO", {1u << 13});
    open_as(Console::Wiz);
    EXPECT_EQ(taken(), Events{});
    append<std::uint32_t>("dev/GPIO", {0});
    EXPECT_EQ(taken(), Events{"up 13"});

    close_console_buttons();
    // Events marked kJoystickInit tell the state at the open and not a change: button 2, which is
    // B, is down and axis 1 is pushed fully up.
    append<JoystickEvent>("dev/input/js0", {{0, 1, kJoystickButton | kJoystickInit, 2},
                                            {0, -32767, kJoystickAxis | kJoystickInit, 1}});
    open_as(Console::Caanoo);
    EXPECT_EQ(taken(), Events{});
    append<JoystickEvent>("dev/input/js0", {{5, 0, kJoystickButton, 2}, {6, 0, kJoystickAxis, 1}});
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(taken(), (Events{"up 13", "up 0"}));
}

TEST_F(ConsoleButtonsTest, WizWordIsTheButtonWordItself) {
    append<std::uint32_t>("dev/GPIO", {0});
    open_as(Console::Wiz);
    struct Step {
        std::vector<std::uint32_t> words;  // what /dev/GPIO gives by the next pass
        Events expected;
    };
    // Bit n is button n for 0 to 18. The two-word step gives only down 14, since its 0 stays
    // unread until the next step, which adds nothing and gets up 14.
    const Step steps[] = {
        {{1u << 13}, {"down 13"}},
        {{}, {}},  // nothing new to read: the buttons stay as they were
        {{1u << 9 | 1u << 8}, {"up 13", "down 8", "down 9"}},
        {{1u << 16 | 1u << 17 | 1u << 0 | 1u << 1}, {"up 8", "up 9", "down 0", "down 1", "down 16", "down 17"}},
        // Bits beyond the nineteen buttons are none of them.
        {{1u << 19 | 1u << 31}, {"up 0", "up 1", "up 16", "up 17"}},
        // One word a pass, in the order the device gives them.
        {{1u << 14, 0}, {"down 14"}},
        {{}, {"up 14"}},
    };
    for (const Step& step : steps) {
        append("dev/GPIO", step.words);
        EXPECT_EQ(taken(), step.expected) << step.words.size() << " words";
    }
}

TEST_F(ConsoleButtonsTest, CaanooJoystickReadsInTheConsolesNumbering) {
    // Creates the device file without an event in it, so the open succeeds with nothing held.
    append<JoystickEvent>("dev/input/js0", {});
    open_as(Console::Caanoo);
    auto button = [](std::uint8_t number, std::int16_t value) { return JoystickEvent{0, value, kJoystickButton, number}; };
    // Axis 0 is left and right, axis 1 up and down. A direction is pressed only beyond half the
    // travel: -16000 does nothing, -20000 gives down 2, and 16384 still counts as the middle. Each
    // axis is followed alone, so up while right is held adds down 0 and not the diagonal's 7.
    auto axis = [](std::uint8_t number, std::int16_t value) { return JoystickEvent{0, value, kJoystickAxis, number}; };
    struct Step {
        const char* what;
        std::vector<JoystickEvent> events;
        Events expected;
    };
    // The joystick's numbers 0 to 5 become 12, 14, 13, 15, 10 and 11, and its 8, 9 and 10 become
    // 9, 8 and 18. Unlike the Wiz's words, all waiting events are taken in one pass, in the order
    // they came.
    const Step steps[] = {
        {"A X B Y L R", {button(0, 1), button(1, 1), button(2, 1), button(3, 1), button(4, 1), button(5, 1)},
         {"down 12", "down 14", "down 13", "down 15", "down 10", "down 11"}},
        {"let go", {button(0, 0), button(1, 0), button(2, 0), button(3, 0), button(4, 0), button(5, 0)},
         {"up 12", "up 14", "up 13", "up 15", "up 10", "up 11"}},
        {"HELP I and HELP II are SELECT and START, the stick's push its click",
         {button(8, 1), button(9, 1), button(10, 1)}, {"down 9", "down 8", "down 18"}},
        {"", {button(8, 0), button(9, 0), button(10, 0)}, {"up 9", "up 8", "up 18"}},
        {"HOME, HOLD and buttons it lacks are none", {button(6, 1), button(7, 1), button(11, 1), button(200, 1)}, {}},
        {"a tap inside one pass is kept", {button(1, 1), button(1, 0)}, {"down 14", "up 14"}},
        {"the stick left past half its travel", {axis(0, -16000), axis(0, -20000)}, {"down 2"}},
        {"further left is the same press", {axis(0, -32767)}, {}},
        {"straight to the right", {axis(0, 32767)}, {"up 2", "down 6"}},
        {"up as well", {axis(1, -30000)}, {"down 0"}},
        {"back to the middle", {axis(0, 100), axis(1, 16384)}, {"up 6", "up 0"}},
        {"down", {axis(1, 20000)}, {"down 4"}},
        {"other axes are none", {axis(2, 32767), axis(3, -32767)}, {}},
        {"an event of another kind", {JoystickEvent{0, 1, 0x04, 4}}, {}},
    };
    for (const Step& step : steps) {
        append("dev/input/js0", step.events);
        EXPECT_EQ(taken(), step.expected) << step.what;
    }
}

TEST_F(ConsoleButtonsTest, SdlsOwnJoystickIsNotReadBesideTheConsolesButtons) {
    append<std::uint32_t>("dev/GPIO", {0});
    recording().generic_joystick = true;
    detect_joystick_kind();
    open_as(Console::Wiz);
    SDL_Event own = button_event(2);  // the Caanoo's B as SDL's joystick driver would give it
    SDL_PushEvent(&own);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.value = SDL_HAT_UP;
    SDL_PushEvent(&hat);
    // A held press's repeat is already in the console's numbering and is read.
    push_event(translated_button_event(kButtonB, true));
    push_key(SDLK_c);
    // Button 2 and the hat leave no trace; the press already translated and the key come through
    // in the order pushed.
    EXPECT_EQ(taken(), (Events{"down 13", "type " + std::to_string(SDL_KEYDOWN)}));

    // Without the console's buttons another joystick is read as before.
    close_console_buttons();
    // The same event now goes through the other joystick's numbering, where button 2 is 15 and not
    // the Caanoo's 13.
    SDL_PushEvent(&own);
    EXPECT_EQ(taken(), Events{"down 15"});
}

TEST_F(ConsoleButtonsTest, ASourceThatCannotBeOpenedIsNamedAndNothingIsRead) {
    platform.console = Console::Wiz;
    EXPECT_EQ(open_console_buttons(), "Couldn't open the buttons' device /dev/GPIO: No such file or directory");
    platform.console = Console::Caanoo;
    EXPECT_EQ(open_console_buttons(), "Couldn't open the buttons' device /dev/input/js0: No such file or directory");
    PlatformDriver device = recording_console();
    device.open_register_window = [](RegisterWindow&) { return false; };
    use_platform(device);
    platform.console = Console::Gp2x;
    EXPECT_EQ(open_console_buttons(), "Couldn't read the buttons: the GP2X's GPIO registers cannot be mapped through /dev/mem");
    // A failed open must leave the source at None, so that the next pass has nothing to read.
    EXPECT_EQ(platform.buttons.source, Console::None);
    EXPECT_EQ(taken(), Events{});
}

}  // namespace
