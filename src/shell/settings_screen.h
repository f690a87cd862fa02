#pragma once
// The settings screen over the whole frame, while it is open: Up and Down choose a row, Left and
// Right change its value (applied and saved at once; on the skin row they show the next skin and
// its preview, and B wears it), Y gives the row the configuration's value again, X (or B on any
// other row) closes the screen.
#include "model.h"

#include <SDL/SDL.h>

// Takes a press while the screen is open: true when it took it (every press does).
bool settings_screen_press(const SDL_Event& event);
// The frame's part of the screen, and its drawing over everything else.
void key_settings(SettingsKey& part);
void draw_settings(SDL_Surface* screen, const SettingsKey& part);
