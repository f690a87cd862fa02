#pragma once
// A Menu's contents rendered into their cache, and its selected item drawn over them each frame.
#include "config/skin_records.h"

#include <SDL/SDL.h>

// Columns and rows of a Menu's grid for its default Behavior and content count (at least 1 column).
struct Grid {
    int columns = 1;
    int rows = 0;
};
Grid menu_grid(const Menu& menu);

// Renders the content list anew into menu.rendered; may replace thumbnails with scaled copies.
void render_menu_contents(Menu& menu);
// Draws the rendered contents onto destination with their top-left corner at (x, y), opaque,
// within destination's clip rectangle.
void draw_contents(SDL_Surface* destination, const RenderedContents& contents, int x, int y);
// Draws the selected item on the screen over the rendered contents; origin is the layer's position.
// Only for a Menu with at least one item. Reads and turns the shared marquee in model.shell.
void draw_selected_item(Menu& menu, int selected, int origin_x, int origin_y);
