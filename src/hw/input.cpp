#include "hw/input.h"

#include "hw/joystick.h"
#include "hw/platform.h"
#include "hw/quit_request.h"

namespace {

// On the desktop Escape is the way out of the window, as closing it is; the console has no
// Escape. Either arrives as a quit, so no mode acts on it as a press.
void read_as_quit(SDL_Event& event) {
    if (!kConsoleBuild && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        event = SDL_Event{};
        event.type = SDL_QUIT;
    }
    if (event.type == SDL_QUIT) request_quit();
}

}  // namespace

bool take_event(SDL_Event& event) {
    if (!platform.events_fetched) {
        platform.driver.pump_events();
        platform.events_fetched = true;
    }
    while (platform.driver.next_event(&event) > 0) {
        if (!translate_joystick_event(event)) continue;
        read_as_quit(event);
        return true;
    }
    platform.events_fetched = false;
    return false;
}

int next_queued_event(SDL_Event* event) { return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS); }

void push_event(const SDL_Event& event) {
    SDL_Event copy = event;
    platform.driver.push_event(&copy);
}
