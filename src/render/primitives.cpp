// STUB: replaced by the real implementation.
#include "render/primitives.h"
int draw_surface(SDL_Surface*, SDL_Surface*, int, int, int, const SDL_Rect*) { return 0; }
int draw_text(SDL_Surface*, TTF_Font*, SDL_Color, SDL_Color, int, int, const std::string&, const SDL_Rect*, int, int) { return 0; }
void put_pixel(SDL_Surface*, Sint16, Sint16, Uint32) {}
Uint32 get_pixel(SDL_Surface*, int, int) { return 0; }
void blend_surface(SDL_Surface*, SDL_Surface*, int, int) {}
SDL_Surface* scale_icon(SDL_Surface* s, int) { return s; }
SDL_Surface* scale_surface(SDL_Surface*, int, int) { return nullptr; }
