/*
 * Matches SDL key and button events against the rows of kBindings, and looks up or lists keys from
 * the same rows. The lookups walk the table from its first row and stop at the first match, so row
 * order counts; no state is kept between calls.
 */
#include "shell/bindings.h"

#include <algorithm>
#include <strings.h>

bool presses(const SDL_Event& event, const Binding& binding) {
    if (event.type == SDL_KEYDOWN) {
        if (event.key.keysym.sym != binding.key) return false;
        // One shared bit is enough: KMOD_CTRL joins the left and right Ctrl bits, so either key
        // will do.
        return binding.held == KMOD_NONE || (event.key.keysym.mod & binding.held) != 0;
    }
    if (event.type == SDL_JOYBUTTONDOWN) return binding.button != kNoButton && event.jbutton.button == binding.button;
    return false;
}

bool presses(const SDL_Event& event, InputAction action) {
    for (const Binding& binding : kBindings)
        if (binding.action == action && presses(event, binding)) return true;
    return false;
}

SDLKey key_of(InputAction action) {
    for (const Binding& binding : kBindings)
        if (binding.action == action) return binding.key;
    return SDLK_UNKNOWN;
}

SDL_Event key_down(SDLKey key) {
    // Zeroing leaves keysym.mod at KMOD_NONE, so key_down(SDLK_c) presses Accept but not Quit.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

std::optional<SDLKey> key_named(const std::string& name) {
    for (const Binding& binding : kBindings)
        if (strcasecmp(binding.key_name, name.c_str()) == 0) return binding.key;
    return std::nullopt;
}

std::string controls_text(const std::string& switched) {
    // Written by hand, not built from kBindings: a changed row needs its line changed here too.
    return "B (c): open, start\n"
           "X (x): back\n"
           "Y (s): options\n"
           "L / R (a / f): a page back / on\n"
           "SELECT (Backspace): " + switched + "\n"
           "START (Return): letter jump\n"
           "Stick (arrow keys): move\n"
           "Escape (desktop): quit\n"
           "F1 (desktop): these controls\n"
           " B=OK";
}

std::string key_names() {
    std::string names;
    // The row must be taken by reference, since its address ends the search through the rows
    // before it.
    for (const Binding& binding : kBindings) {
        // A key that an earlier row binds too is named once, where it first appears.
        const bool earlier = std::any_of(kBindings, &binding, [&](const Binding& before) {
            return strcasecmp(before.key_name, binding.key_name) == 0;
        });
        if (earlier) continue;
        if (!names.empty()) names += ' ';
        names += binding.key_name;
    }
    return names;
}
