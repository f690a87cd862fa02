#include "hw/video.h"

#include "hw/ticks.h"
#include "model.h"

#include <cstdint>

namespace {

// The first tick of the 60 Hz grid that lies after the given tick, in milliseconds; counted in
// 64 bits so the grid stays even when SDL's counter wraps after 49 days.
Uint32 next_refresh_after(Uint32 tick) {
    const std::uint64_t refresh = static_cast<std::uint64_t>(tick) * 60 / 1000 + 1;
    return static_cast<Uint32>((refresh * 1000 + 59) / 60);
}

}  // namespace

void flip_screen(SDL_Surface* screen) {
    // The console's flip waits for the display's refresh itself: a wait on top of it would miss
    // every other refresh. The desktop's returns at once, so the wait for the next refresh is made
    // here. A pass that draws nothing never gets here.
    if (model.platform.pace_flips && !model.platform.display_paces_flips) {
        const Uint32 tick = now();
        model.platform.next_flip_tick = next_refresh_after(tick);
        const Uint32 wait = model.platform.next_flip_tick - tick;
        if (wait > 0 && wait <= 17) wait_ms(wait);
    }
    SDL_Flip(screen);
}
