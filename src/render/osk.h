#pragma once
// The on-screen keyboard's picture: its panel and one showing of a layout. Editing the text is
// the shell's (shell/keyboard.h).
#include "config/skin_records.h"
#include "render/menu_render.h"
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <string>

// The keyboard's panel: the darkened screen with the dialog frame around (16, 16, 288, 208), the
// title over it in a strip of the dialog label's background (a path in it shortened at its front
// to fit), and the keyboard's buttons in the hint strip under it (render/dialog.h), so that
// nothing of the screen's own top and bottom rows shows. Nothing when no surface can be made.
inline constexpr const char* kKeyboardHints = "B Type  Y Keys  A Delete  L/R Move  X Cancel";
Surface compose_keyboard_panel(SDL_Surface* screen, const Dialog& dialog, const std::string& title = "");
// Gives a panel another title: the title strip is put back from untitled (the same panel composed
// without a title), and the title drawn over it as compose_keyboard_panel draws it.
void retitle_keyboard_panel(SDL_Surface* panel, SDL_Surface* untitled, const Dialog& dialog, const std::string& title);

// The box of the text line across the panel: the panel's content rectangle's width.
inline constexpr int kTextBoxX = 16;
inline constexpr int kTextBoxW = 288;

// The text line, its cursor mark at cursor: centred on the screen when it fits its box, else the
// part around the cursor that fits, drawn from the box's left edge; nothing is drawn outside the box.
void draw_text_line(SDL_Surface* screen, const Font& font, const std::string& line, std::size_t cursor);

// One showing of the keyboard on the screen, not yet flipped: the panel (when there is one), the
// darkened band, the text line in it, the layout's rendered keys and its selected key. The selected
// key's label slides under the marquee.
void draw_keyboard(SDL_Surface* screen, SDL_Surface* panel, const std::string& line, std::size_t cursor,
                   const Menu& layout, Listing& keys, MenuCache& cache, Marquee& marquee);
