// A key pressed and let go, as the console's buttons and the desktop's keys arrive: taken by the
// next pass. Shared by the benchmarks and the emulated timings, which have no test support.
#pragma once

#include <SDL/SDL.h>

#include <initializer_list>

inline void press(SDLKey key) {
    for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
}
