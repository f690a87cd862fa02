#pragma once
// The platform's screen flip.
#include <SDL/SDL.h>

// SDL_Flip, paced to the next 1/60 s tick as the console's flip waits for the vertical blank
// (unless model.platform.pace_flips is off).
void flip_screen(SDL_Surface* screen);
