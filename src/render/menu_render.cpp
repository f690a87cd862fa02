// STUB: replaced by the real implementation.
#include "render/menu_render.h"
Grid menu_grid(const Menu&) { return {}; }
void render_menu_contents(Menu&) {}
void draw_contents(SDL_Surface*, const RenderedContents&, int, int) {}
void draw_selected_item(Menu&, int, int, int) {}
