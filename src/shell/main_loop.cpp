// STUB: replaced by the real implementation.
#include "shell/main_loop.h"
void build_startup_menus() {}
void run_main_loop() {}
bool run_pass() { return false; }
void handle_press(const SDL_Event&) {}
void activate_selected_item() {}
void rebuild_context_menu() {}
void show_error(const char*) {}
