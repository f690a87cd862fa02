#pragma once
// Texts fitted to a width in a font: shortened with "..." at their end or front, or cut to the
// part around a place in them.
#include "render/font_text.h"

#include <SDL/SDL_ttf.h>

#include <cstddef>
#include <string>

inline constexpr const char* kEllipsis = "...";

// The width of text in face, in pixels (0 without a face or for an empty text).
int text_width(TextFace face, const std::string& text);
// The text as it is when it fits width, otherwise its longest beginning of whole characters
// followed by "..." that fits (as UTF-8); only "..." (or nothing) when not even that fits.
std::string fit_end(TextFace face, const std::string& text, int width);
// The same, shortened at the front: "..." followed by the text's longest ending that fits.
std::string fit_front(TextFace face, const std::string& text, int width);

// The part of text that fits width around the character at byte place (kept in it): as many
// characters on either side of it as fit, alternately; the whole text when it fits. The part's
// ends are where characters start (render/font_text.h).
struct TextPart {
    std::size_t start = 0;
    std::size_t length = 0;
};
TextPart part_around(TextFace face, const std::string& text, std::size_t place, int width);
