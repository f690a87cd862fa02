#pragma once
// The folder a file manager pane lists, written in the header band above its window.
#include "config/skin_records.h"
#include "listing/listing.h"

#include <SDL/SDL.h>

#include <string>

// Where a pane's header text goes, relative to the pane's window: a band kHeaderHeight high that
// ends kHeaderGap above the window, starting kHeaderIndent in (after the header's mark) and
// ending at the window's right edge less 2 pixels.
inline constexpr int kHeaderHeight = 16;
inline constexpr int kHeaderGap = 4;
inline constexpr int kHeaderIndent = 12;

// The band of the header of a pane whose window is at (x, y) on the screen, w wide.
SDL_Rect pane_header_band(int x, int y, int w);
// The same band for the pane, ending before where the pane's position text ("17/17") may stand in
// it: its widest form for the pane's count, and a gap of kHeaderGap.
SDL_Rect pane_header_band(int x, int y, const Menu& pane, const Listing& listing);
// Draws folder in the band, ending in "/", blended in the Font's foreground colour, vertically centred, and
// shortened at the front with "..." when it is wider than the band.
void draw_pane_header(SDL_Surface* screen, const Font& font, const std::string& folder, const SDL_Rect& band);
