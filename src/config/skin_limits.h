#pragma once
// What a skin's two files hold, counted against the limits of config/limits.h as they are read.
#include <cstddef>
#include <string>

struct SkinTally {
    long long layers = 0;
    long long floaters = 0;
    long long menus = 0;
    long long commands = 0;
    long long bytes = 0;  // of the documents as read: kSkinElementBytes an element, one a byte of text
    // The first limit passed: its line in the file and what was passed; empty while none was.
    long line = 0;
    std::string refusal;
};

// Counts an element met at line; false once a limit is passed (the refusal then says which).
bool count_skin_element(SkinTally& tally, const char* name, long line);
// Counts a text of so many bytes; false once the records' budget is passed.
bool count_skin_text(SkinTally& tally, std::size_t bytes, const char* element, long line);
// Whether a skin that has opened so many fonts (each file at each size once, fallbacks included) may
// open one more file at a size: one it opened already, or a new one below kSkinFontsMax.
bool font_within_limit(std::size_t opened, bool already_opened);
// The refusal for a font beyond kSkinFontsMax: the file at the size is one font too many.
std::string font_refusal(const std::string& path, int size);
