#include "hw/input.h"

#include "hw/joystick.h"
#include "hw/platform.h"

bool take_event(SDL_Event& event) {
    while (platform.driver.poll_event(&event)) {
        if (translate_joystick_event(event)) return true;
    }
    return false;
}

void push_event(const SDL_Event& event) {
    SDL_Event copy = event;
    platform.driver.push_event(&copy);
}
