#pragma once
// A step of the background's cross-fade drawn in one pass over the screen's pixels.
#include <SDL/SDL.h>

// Draws the source rectangle of a cross-fade step at (x, y): from laid down as it is, and to over
// it at the surface alpha given, each pixel worked out once from the two pictures. The pixels are
// those of the two blits (from as it is, then to with that alpha), clipped as SDL clips them.
// Only for a 5-6-5 screen and two pictures of its format and of one size, without colour key, and
// an alpha from 0 to 254; false, with nothing drawn, for anything else (the blits draw it then).
bool draw_cross_fade(SDL_Surface* screen, SDL_Surface* from, SDL_Surface* to, int alpha, int x, int y,
                     const SDL_Rect& source);
// The alpha a step of alpha draws with: where draw_cross_fade draws it, the five bits it heeds
// (every alpha of one level gives the same pixels), else alpha itself.
int cross_fade_level(const SDL_Surface* screen, const SDL_Surface* from, const SDL_Surface* to, int alpha);
