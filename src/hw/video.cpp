// STUB: replaced by the real implementation.
#include "hw/video.h"
void flip_screen(SDL_Surface* screen) { SDL_Flip(screen); }
