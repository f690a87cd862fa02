// STUB: replaced by the real implementation.
#include "render/dialog.h"
void draw_dialog_frame(SDL_Surface*, int, int, int, int, const Dialog&) {}
int show_dialog(SDL_Surface*, const std::string&, const std::string&, const Dialog&) { return 0; }
