#pragma once
// The letter jump's grid of initials, drawn over a menu's window.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <cstdint>

// Draws the initials of letters (count of them, columns across) on an opaque, framed panel of the
// normal Font's background colour, centred on the window (x, y, w, h) of the screen and kept on
// it: each in the normal Font's colour, dimmed halfway to the ground where bit i of present is
// clear, the chosen one on a box of the selected Font's background colour in its foreground colour.
void draw_letter_grid(SDL_Surface* screen, const Font& normal, const Font& selected, const char* letters, int count,
                      int columns, int chosen, std::uint32_t present, const SDL_Rect& window);
