#pragma once
// The on-screen keyboard's picture: its panel and one showing of a layout. Editing the text is
// the shell's (shell/keyboard.h).
#include "config/skin_records.h"
#include "render/menu_render.h"
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <string>

// The keyboard's panel: the darkened screen with the dialog frame around (16, 16, 288, 208).
// Nothing when no surface can be made.
Surface compose_keyboard_panel(SDL_Surface* screen, const Dialog& dialog);

// One showing of the keyboard on the screen, not yet flipped: the panel (when there is one), the
// darkened band, the text line centred in it, the layout's rendered keys and its selected key.
// The selected key's label slides under the marquee.
void draw_keyboard(SDL_Surface* screen, SDL_Surface* panel, const std::string& line, Menu& layout,
                   MenuCache& cache, Marquee& marquee);
