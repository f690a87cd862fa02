#include "hw/ticks.h"

#include "model.h"

Uint32 now() {
    if (model.platform.clock_held) return model.platform.held_tick;
    return SDL_GetTicks();
}
