#pragma once
// The platform's screen flip.
#include <SDL/SDL.h>

// SDL_Flip. On the desktop it is paced to the next 1/60 s tick, as the console's flip waits for
// the display's refresh (unless model.platform.pace_flips is off); on the console the flip's own
// wait is the pace.
void flip_screen(SDL_Surface* screen);
