/*
 * Hand-builds SDL joystick events, runs them through translate_joystick_event and compares a short
 * text of the outcome with the button number the program should see. The fixture marks the
 * recorded joystick as generic and then runs detect_joystick_kind, because what the translation
 * does depends on the kind detected. The translation keeps state between axis events, so the rows
 * of the axis table form one sequence and cannot be reordered or run alone.
 */
#include "hw/joystick.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class JoystickTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The flag goes in before detect_joystick_kind runs. Set afterwards, it would leave the
        // fixture with whatever kind was detected earlier.
        recording().generic_joystick = true;
        detect_joystick_kind();
    }
};

SDL_Event button(Uint8 number, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = number;
    return e;
}

SDL_Event hat(Uint8 value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

SDL_Event axis(Uint8 number, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = number;
    e.jaxis.value = value;
    return e;
}

// What an event became: "down 13", "up 0", "dropped" or "unchanged".
std::string translated(SDL_Event e) {
    // The translation rewrites the event in place, so the type it arrived with is kept for the
    // comparison below.
    const SDL_Event before = e;
    if (!translate_joystick_event(e)) return "dropped";
    // For an event that is not a button, only the type is compared. "other" matches no expected
    // text, so an unforeseen type shows up as a failure.
    if (e.type != SDL_JOYBUTTONDOWN && e.type != SDL_JOYBUTTONUP) return e.type == before.type ? "unchanged" : "other";
    return std::string(e.type == SDL_JOYBUTTONDOWN ? "down " : "up ") + std::to_string(e.jbutton.button);
}

TEST_F(JoystickTest, ButtonsAndHatReadAsTheConsolesButtons) {
    // A hat event holds a whole position, so a diagonal is one button of its own (right and up
    // give 7, not 6 and 0). The return to centre names no direction and reads as the release of
    // 19.
    const std::vector<std::pair<SDL_Event, std::string>> cases = {
        {button(0), "down 13"},           {button(1), "down 14"},        {button(2), "down 15"},
        {button(3), "down 12"},           {button(4), "down 10"},        {button(5), "down 11"},
        {button(6), "down 9"},            {button(7), "down 8"},         {button(8), "down 19"},
        {button(0, false), "up 13"},      {hat(SDL_HAT_UP), "down 0"},   {hat(SDL_HAT_DOWN), "down 4"},
        {hat(SDL_HAT_LEFT), "down 2"},    {hat(SDL_HAT_RIGHT), "down 6"}, {hat(SDL_HAT_RIGHTUP), "down 7"},
        {hat(SDL_HAT_LEFTDOWN), "down 3"}, {hat(SDL_HAT_CENTERED), "up 19"},
    };
    for (const auto& [event, expected] : cases) {
        EXPECT_EQ(translated(event), expected) << "type " << int(event.type) << " button/value "
                                               << int(event.jbutton.button) << "/" << int(event.jhat.value);
    }
}

TEST_F(JoystickTest, AxesPressWhenTheyCrossHalfTheirTravel) {
    // Half the travel is about 16384: 10000 stays below it and is dropped, 20000 crosses it and
    // presses 6, and the later 32767 and 20000 are still beyond it, so nothing new is sent until 0
    // releases 6. A jump from -32768 to 32767 gives just the new press, without "up 2", as one
    // event can become only one other.
    const std::vector<std::pair<SDL_Event, std::string>> steps = {
        {axis(0, 10000), "dropped"},  {axis(0, 20000), "down 6"}, {axis(0, 32767), "dropped"},
        {axis(0, 20000), "dropped"},  {axis(0, 0), "up 6"},       {axis(0, -32768), "down 2"},
        {axis(0, 32767), "down 6"},   {axis(1, -20000), "down 0"}, {axis(1, 20000), "down 4"},
        {axis(1, -100), "up 4"},      {axis(2, 32767), "dropped"}, {axis(3, -32768), "dropped"},
    };
    for (const auto& [event, expected] : steps)
        EXPECT_EQ(translated(event), expected) << "axis " << int(event.jaxis.axis) << " at " << event.jaxis.value;
}

TEST_F(JoystickTest, ATranslatedEventPushedBackIsNotReadTwice) {
    SDL_Event e = button(1);
    ASSERT_TRUE(translate_joystick_event(e));
    ASSERT_EQ(e.jbutton.button, 14);
    EXPECT_TRUE(translate_joystick_event(e));
    EXPECT_EQ(e.jbutton.button, 14);
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
}

TEST_F(JoystickTest, TheConsolesJoystickAndKeysPassUnchanged) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_c;
    EXPECT_EQ(translated(key), "unchanged");
    recording().generic_joystick = false;
    // Detection is run again after the flag changes. Button 2 now stays 2, where the fixture's
    // generic joystick turns it into 15.
    detect_joystick_kind();
    EXPECT_EQ(translated(button(13)), "down 13");
    EXPECT_EQ(translated(button(2)), "down 2");
    // Without a joystick open there is nothing to translate.
    EXPECT_FALSE(kDesktopPlatform.generic_joystick(nullptr));
    EXPECT_FALSE(kConsolePlatform.generic_joystick(nullptr));
}

}  // namespace
