#pragma once
// Names and texts as characters. File names are UTF-8 on every system a user has today, but a
// name may be any bytes: a text that is valid UTF-8 is read as UTF-8, any other byte string as
// Latin-1 (one character a byte), so that every name shows and is still acted on by its bytes.
// Drawing, measuring, sorting and the letter jump read a text the same way.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whether text is well-formed UTF-8: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF. Plain ASCII is.
bool valid_utf8(std::string_view text);

// Reads the characters of a text one after the other, as the header says. It views the text: the
// text must outlive it.
class CharacterReader {
public:
    explicit CharacterReader(std::string_view text) : text_(text), utf8_(valid_utf8(text)) {}
    bool done() const { return at_ >= text_.size(); }
    std::size_t at() const { return at_; }  // the byte offset of the next character
    // The next character's code point, stepping past it; only while not done.
    char32_t next();

private:
    std::string_view text_;
    bool utf8_;
    std::size_t at_ = 0;
};

// Where each character of text begins, read as above, and last the text's length.
std::vector<std::size_t> character_starts(std::string_view text);
// The text as UTF-8 that reads as the same characters: itself when valid, else each byte its
// Latin-1 character. A part cut from it at character starts reads as the same characters too.
std::string as_utf8(std::string_view text);

// The length in bytes of the character at byte offset i: the well-formed UTF-8 sequence that
// starts there, else 1. The keyboard steps over a text by it, so that it never cuts a sequence.
std::size_t character_length_at(std::string_view text, std::size_t i);
// The byte offset of the character that ends at i (the one before it): the well-formed UTF-8
// sequence that ends there, else the byte before. 0 for i 0.
std::size_t character_start_before(std::string_view text, std::size_t i);

// The base letter of a Latin letter, with or without diacritics, lower case ('a' to 'z'):
// 'e' for 'E', 'é' and 'Ė'; 0 for anything else (digits, signs, other scripts).
char base_letter(char32_t c);
