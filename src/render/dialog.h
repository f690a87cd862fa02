#pragma once
// The skinned yes-or-no dialog and the frame it is drawn in.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <string>

// Draws the nine frame pieces around the content rectangle (X, Y, W, H).
void draw_dialog_frame(SDL_Surface* destination, int w, int h, int x, int y, const Dialog& dialog);
// Shows title and message over the darkened screen and waits: 1 for yes (B, "c"), 0 for no.
int show_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                const Dialog& dialog);
