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

// Draws the menu's position, its text and its bar, for its window's top-left corner at (x, y); the
// text's rendering is kept in text.
void draw_menu_position(SDL_Surface* screen, const Menu& menu, const Listing& listing, long long x, long long y,
                        RenderedText& text);

// Draws the text at the gauge's offset from (x, y), in its label Font and alignment, from its
// rendering kept in kept.
void draw_gauge_text(SDL_Surface* screen, const GaugeText& gauge, const std::string& text, long long x, long long y,
                     RenderedText& kept);
