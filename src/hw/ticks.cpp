#include "hw/ticks.h"

#include "model.h"

Uint32 now() {
    if (model.platform.clock_held) return model.platform.held_tick;
    return SDL_GetTicks();
}

void wait_ms(Uint32 ms) {
    if (model.platform.clock_held) {
        model.platform.held_tick += ms;
        return;
    }
    SDL_Delay(ms);
}
