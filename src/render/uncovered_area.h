#pragma once
// What opaque pictures leave uncovered on the screen, as a few rectangles.
#include "render/picture_parts.h"

#include <SDL/SDL.h>

#include <vector>

// Appends rectangles of the w x h screen that together hold every pixel no span covers, and a few
// covered ones with them: a covered stretch of a row narrower than kLeastCover counts as uncovered
// (the opaque pixels of a glyph are not worth a rectangle of their own), and rows whose uncovered
// stretches begin and end within kBandSlack of one another go into one band, each stretch widened
// to all of the band's. The spans are sorted on the way.
inline constexpr int kLeastCover = 16;
inline constexpr int kBandSlack = 8;
void add_uncovered_rects(std::vector<ScreenSpan>& spans, int w, int h, std::vector<SDL_Rect>& out);
