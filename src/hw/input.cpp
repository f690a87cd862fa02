#include "hw/input.h"

#include "hw/joystick.h"

bool take_event(SDL_Event& event) {
    while (SDL_PollEvent(&event)) {
        if (translate_joystick_event(event)) return true;
    }
    return false;
}

void push_event(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}
