#pragma once
// The millisecond clock that the loop's timers, the key repeat and the pass rate read.
#include <SDL/SDL.h>

// SDL_GetTicks, or the held tick while a test holds the clock (model.platform.clock_held).
Uint32 now();
// Waits ms milliseconds; while a test holds the clock, the held tick moves on by ms instead.
void wait_ms(Uint32 ms);
