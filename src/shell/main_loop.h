#pragma once
// The main loop: input, navigation, activation and the context menu.
#include <SDL/SDL.h>

// Start-up stage 12.
void build_startup_menus();
// Start-up stage 14: runs passes until the quit flag is set.
void run_main_loop();
// The first part of stage 14: clears the quit flag and the pass rate and logs the entry.
void enter_main_loop();
// One pass; returns false when the quit flag ended the loop.
bool run_pass();
// Runs the main loop's part of each action the bindings (shell/bindings.h) give the key-down or
// button-down event, in the bindings' order, and holds the press for the key repeat.
void handle_press(const SDL_Event& event);
// Hands the selected item of the current menu to the handler of its kind.
void activate_selected_item();
void rebuild_context_menu();
// Shows the error dialog with the title "ERROR".
void show_item_error(const char* message);
