#pragma once
// A text drawn in a font and its fallbacks, read as characters (config/text_characters.h: UTF-8
// where it is valid, Latin-1 otherwise). Each character is drawn in the first font that has it;
// one that none has is the first font's box. SDL_ttf draws only the first 65,536 code points, so
// a character past them (an emoji) is one such box too. Measuring reads a text as drawing does.
#include "config/skin_records.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <string>
#include <vector>

struct TextFace {
    TTF_Font* face = nullptr;
    const std::vector<SharedFont>* fallbacks = nullptr;

    TextFace() = default;
    TextFace(std::nullptr_t) {}
    // A face alone draws no fallbacks: said on purpose where a text has none.
    explicit TextFace(TTF_Font* font) : face(font) {}
    TextFace(const Font& font) : face(font.font.get()), fallbacks(&font.fallbacks) {}
    explicit operator bool() const { return face != nullptr; }
};

// The text as SDL_ttf's 16-bit characters, ended by 0: characters past U+FFFF, and the two that
// SDL_ttf takes for byte-order marks, become U+FFFF, which no font has.
std::vector<Uint16> text_units(const std::string& text);
// The width and height the text takes, as TTF_SizeUNICODE gives them for each font's part;
// 0 on success, -1 (w and h 0) without a face or when a part cannot be measured.
int text_size(TextFace face, const std::string& text, int* w, int* h);
// The text rendered in mode 0 solid, 1 shaded, else blended (nothing when it cannot be, or is
// empty). Parts in other fonts stand on the first font's baseline.
SDL_Surface* render_font_text(TextFace face, const std::string& text, SDL_Color foreground, SDL_Color background,
                              int mode);
