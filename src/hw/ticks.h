#pragma once
// The millisecond clock that the loop's timers, the key repeat and the pass rate read.
#include <SDL/SDL.h>

// The device's clock: SDL_GetTicks, or the recording's held tick (hw/recording_platform.h).
Uint32 now();
// Waits ms milliseconds; on the recording's clock, the held tick moves on by ms instead.
void wait_ms(Uint32 ms);
