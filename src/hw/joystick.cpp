/*
 * Turns the events of a joystick with a hat or axes into button events in the console's own
 * numbering, so that the code taking events handles one kind of input. detect_joystick_kind() has
 * to run once the joystick is opened, as its answer decides whether translate_joystick_event()
 * rewrites anything. Between events only the direction each of the first two axes last pointed to
 * is kept, in platform.stick_x and platform.stick_y.
 */
#include "hw/joystick.h"

#include "hw/platform.h"

namespace {

// An axis counts as pressed past half its travel.
constexpr Sint16 kAxisThreshold = 16384;

Uint8 mapped_button(Uint8 button) {
    constexpr Uint8 map[] = {kButtonB, kButtonX, kButtonY, kButtonA,
                             kButtonL, kButtonR, kButtonSelect, kButtonStart};
    // Each entry is one byte, so sizeof is also the count: button 7 gives kButtonStart, button 8
    // kButtonUnmapped.
    return button < sizeof map ? map[button] : kButtonUnmapped;
}

// Diagonals become one button of their own, while the two axes each report a direction separately.
Uint8 hat_button(Uint8 value) {
    switch (value) {
        case SDL_HAT_UP: return kButtonUp;
        case SDL_HAT_RIGHTUP: return kButtonUpRight;
        case SDL_HAT_RIGHT: return kButtonRight;
        case SDL_HAT_RIGHTDOWN: return kButtonDownRight;
        case SDL_HAT_DOWN: return kButtonDown;
        case SDL_HAT_LEFTDOWN: return kButtonDownLeft;
        case SDL_HAT_LEFT: return kButtonLeft;
        case SDL_HAT_LEFTUP: return kButtonUpLeft;
        default: return kButtonUnmapped;
    }
}

// Translated events are button events only, so the other joystick types need no look at which.
bool from_sdl_joystick(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: return event.jbutton.which != kTranslatedJoystick;
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION: return true;
        default: return false;
    }
}

int axis_direction(Sint16 value) {
    if (value < -kAxisThreshold) return -1;
    if (value > kAxisThreshold) return 1;
    return 0;
}

}  // namespace

SDL_Event translated_button_event(Uint8 button, bool pressed) {
    const Uint8 type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    SDL_Event event{};
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = kTranslatedJoystick;
    event.jbutton.button = button;
    event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

void detect_joystick_kind() {
    platform.reads_generic_joystick = platform.driver.generic_joystick(platform.joystick);
    platform.stick_x = 0;
    platform.stick_y = 0;
}

bool translate_joystick_event(SDL_Event& event) {
    if (platform.buttons.source != Console::None) return !from_sdl_joystick(event);
    if (!platform.reads_generic_joystick) return true;
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // A second mapping would spoil a repeated copy: button 0 becomes 13, and 13 would then
            // become kButtonUnmapped.
            if (event.jbutton.which != kTranslatedJoystick)
                event = translated_button_event(mapped_button(event.jbutton.button), event.type == SDL_JOYBUTTONDOWN);
            return true;
        case SDL_JOYHATMOTION: {
            const Uint8 value = event.jhat.value;
            event = translated_button_event(hat_button(value), value != SDL_HAT_CENTERED);
            return true;
        }
        case SDL_JOYAXISMOTION: {
            if (event.jaxis.axis > 1) return false;
            const bool horizontal = event.jaxis.axis == 0;
            int& held = horizontal ? platform.stick_x : platform.stick_y;
            const int direction = axis_direction(event.jaxis.value);
            if (direction == held) return false;
            const int released = held;
            held = direction;
            // A return to the middle has to name the direction being let go: with held at -1 on
            // axis 0 and a value of 0, this gives a release of kButtonLeft.
            const int shown = direction != 0 ? direction : released;
            const Uint8 button = horizontal ? (shown < 0 ? kButtonLeft : kButtonRight)
                                            : (shown < 0 ? kButtonUp : kButtonDown);
            event = translated_button_event(button, direction != 0);
            return true;
        }
        default:
            return true;
    }
}
