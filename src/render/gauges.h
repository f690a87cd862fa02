#pragma once
// The texts and bars the front-end composes for the skin to show: where one is in a menu, the
// time and the battery (their records: config/skin_records.h).
#include "config/skin_records.h"
#include "listing/listing.h"
#include "render/rendered_text.h"

#include <SDL/SDL.h>

#include <string>

// "12/345": the selected item's number, from 1, and the menu's count; empty for an empty list.
std::string position_text(const Listing& listing);

// Where the thumb lies along a bar of length pixels: the part of the list the window shows, at
// the menu's scroll offset, and never shorter than the skin's thumbsize (nor longer than the bar).
struct ThumbSpan {
    int start = 0;
    int length = 0;
};
ThumbSpan thumb_span(const Menu& menu, const Listing& listing, int length);

// The sides of a menu's window beyond which more of its list lies (bits of MoreSide; 0 for a list
// that fits, or an empty one), from its grid, its cells and where it is scrolled.
enum MoreSide : unsigned { kMoreLeft = 1, kMoreRight = 2, kMoreUp = 4, kMoreDown = 8 };
unsigned more_beyond(const Menu& menu, const Listing& listing);
// Marks each side of the window (x, y, w, h) named in more with a small arrow pointing out of it,
// just inside the window, in the colour of the Font: the sign of more for a menu without a bar.
void draw_more_marks(SDL_Surface* screen, const SDL_Rect& window, unsigned more, const Font& font);

// Draws the menu's position, its text and its bar, for its window's top-left corner at (x, y); the
// text's rendering is kept in text. The bar is left out where the whole list fits the window along
// it (its thumb would fill it).
void draw_menu_position(SDL_Surface* screen, const Menu& menu, const Listing& listing, long long x, long long y,
                        RenderedText& text);

// Draws the text at the gauge's offset from (x, y), in its label Font and alignment, from its
// rendering kept in kept.
void draw_gauge_text(SDL_Surface* screen, const GaugeText& gauge, const std::string& text, long long x, long long y,
                     RenderedText& kept);
