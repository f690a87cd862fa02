#pragma once
// The platform's screen: its video mode and its flip.
#include <SDL/SDL.h>

// The largest scale of the desktop window: 16 screens across.
inline constexpr int kMaxScale = 16;

// Sets the video mode for the 320x240x16 screen shown at the whole-pixel scale (1 to kMaxScale)
// and makes model.platform.screen the surface to draw into: at scale 1 the video surface itself,
// above it a surface of its own whose pixels each flip shows as squares of scale x scale in a
// window of 320 * scale x 240 * scale. False, with SDL's error set, when the mode cannot be set.
bool open_screen(int scale);

// SDL_Flip. On the desktop it is paced to the next 1/60 s tick, as the console's flip waits for
// the display's refresh (unless model.platform.pace_flips is off); on the console the flip's own
// wait is the pace.
// With a scaled window, the screen is first copied into the window, each pixel scale x scale times.
void flip_screen(SDL_Surface* screen);
