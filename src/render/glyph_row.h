#pragma once
// A line of shaded text laid out from its characters, each rendered once: for a text of few
// distinct characters that changes every pass (the pass rate), whose rendering as a whole would
// be most of what a still pass costs. A font lays out this way only where that gives the pixels
// the whole rendering gives: every glyph within its advance, and each pair of characters met
// rendered as the two side by side (no kerning, no overlap); elsewhere the text is rendered whole.
#include "hw/surface.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <array>
#include <memory>
#include <string>

struct GlyphRow {
    // What the renderings below were made with; another face (or one closed since) or colour
    // starts them again.
    std::weak_ptr<TTF_Font> face;
    SDL_Color foreground{}, background{};
    // Per character (7-bit): its shaded rendering, and whether it lays out (0 not known yet,
    // 1 yes, -1 no); per pair of characters, whether the two lay out side by side.
    std::array<Surface, 128> glyphs;
    std::array<signed char, 128> glyph_fits{};
    std::array<signed char, 128 * 128> pair_fits{};
};

// Draws text at (x, y) as draw_text does in shaded mode, left aligned and whole; returns the
// rectangle it covers on destination before clipping (0 wide for nothing drawn).
SDL_Rect draw_glyph_row(SDL_Surface* destination, GlyphRow& row, const SharedFont& face, SDL_Color foreground,
                        SDL_Color background, int x, int y, const std::string& text);
// The width and height the text takes, as TTF_SizeText gives them (0 and 0 when it fails).
SDL_Rect glyph_row_size(GlyphRow& row, const SharedFont& face, SDL_Color foreground, SDL_Color background,
                        const std::string& text);
