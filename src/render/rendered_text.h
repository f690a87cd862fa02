#pragma once
// A text as a Font renders it, kept from frame to frame: the selected item's label, a menu's
// position, the time and the battery are drawn in pass after pass while their texts rarely change,
// and rendering a text costs more than drawing it.
#include "config/skin_records.h"
#include "hw/surface.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <memory>
#include <string>

struct RenderedText {
    Surface image;  // nothing when the text is empty or could not be rendered
    std::string text;
    std::weak_ptr<TTF_Font> face;  // tells a face closed since from one opened at its address
    SDL_Color foreground{}, background{};
    int mode = 0;
    int width = 0;  // as text_size gives it
    bool made = false;
};

// The text as the font renders it in its mode (render_text), rendered again only when the text,
// the face, the colours or the mode differ from the kept rendering's. Nothing without a face.
SDL_Surface* kept_rendering(RenderedText& kept, const Font& font, const std::string& text);
