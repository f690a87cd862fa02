#pragma once
// Owning handles for SDL surfaces and SDL_ttf fonts: each has one owner and is freed once, when
// that owner lets go of it (a cleared menu, a replaced rendering, a reset model).
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <memory>

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct FontClose {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontFace = std::unique_ptr<TTF_Font, FontClose>;
