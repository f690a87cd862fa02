#pragma once
// Small fixtures of the rendering tests: images with an alpha channel that IMG_Load reads, menus
// laid out by one Behavior, and the colour of a pixel of a surface or of a menu's rendered contents.
#include "config/skin_records.h"
#include "render/png_writer.h"
#include "render/menu_render.h"
#include "render/primitives.h"
#include "support/test_support.h"

#include <SDL/SDL.h>

#include <string>

inline Rgba rgba_at(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const Uint32 pixel = get_pixel(surface, x, y);
    SDL_UnlockSurface(surface);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// The pixel (x, y) of the whole picture the tiles make up, its tile drawn when it is not held
// yet; a tile no item reaches reads as transparent.
inline Rgba contents_rgba(auto& menu, MenuCache& cache, int x, int y) {
    const RenderedContents& contents = cache.rendered;
    SDL_Surface* tile = contents_tile(menu, listing_of(menu), cache, x / contents.tile_width, y / contents.tile_height);
    if (!tile) return {0, 0, 0, 0};
    return rgba_at(tile, x % contents.tile_width, y % contents.tile_height);
}

inline Rgba screen_rgba(int x, int y) {
    const SDL_Color c = screen_rgb(x, y);
    return {c.r, c.g, c.b, 255};
}

// A Menu with one Behavior: icons drawn (icontype 1), left-aligned labels, no icon scaling.
inline ListedMenu grid_menu(Vector limits, Vector spacing, Vector offset = {}) {
    ListedMenu menu;
    Behavior b;
    b.icontype = 1;
    b.limits = limits;
    b.spacing = spacing;
    b.offset = offset;
    menu.behavior.push_back(std::move(b));
    return menu;
}

// An entry with a w x h image of one opaque colour.
inline ContentItem image_item(const std::string& name, int w, int h, Rgba colour, int kind = FT_File) {
    ContentItem item;
    item.kind = kind;
    item.set_filename(name);
    item.set_fullpath("none");
    item.thumbnail.reset(make_surface(w, h, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                                      static_cast<Uint8>(colour.b), static_cast<Uint8>(colour.a)));
    return item;
}

inline ContentItem text_item(const std::string& name, int kind = FT_File) {
    ContentItem item;
    item.kind = kind;
    item.set_filename(name);
    item.set_fullpath("none");
    return item;
}
