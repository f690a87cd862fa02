/*
 * Decodes text one character at a time and gives the byte offsets where characters begin.
 * sequence_at makes the strict UTF-8 check at one position, and valid_utf8 runs it over the whole
 * text; CharacterReader picks UTF-8 or Latin-1 once from that result. character_length_at and
 * character_start_before judge only the bytes around the offset, so they step over a whole
 * sequence even in a text the reader takes byte by byte.
 */
#include "config/text_characters.h"

#include <array>

namespace {

// The well-formed UTF-8 sequence at i: its length (0 when there is none) and its code point.
std::size_t sequence_at(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    // least is the smallest code point that needs this length; a decoded value below it is an
    // overlong form, such as E0 80 80, and is refused at the end.
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, least = 0x10000;
    else return 0;
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3, and 3 * 64 + 0x29 gives 0xE9,
        // the letter é.
        code = (code << 6) | (c & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// U+00C0 to U+017F (Latin-1's letters and Latin Extended-A), each its base letter; '_' for the
// two signs among them (multiplication, division).
constexpr std::string_view kLatinBases =
    "aaaaaaaceeeeiiiidnooooo_ouuuuytsaaaaaaaceeeeiiiidnooooo_ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinBases.size() == 0x180 - 0xC0, "one base letter for each of U+00C0 to U+017F");

}  // namespace

bool valid_utf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequence_at(text, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

char32_t CharacterReader::next() {
    if (!utf8_) return static_cast<unsigned char>(text_[at_++]);
    char32_t code = 0;
    // The constructor found the whole text valid and at_ moves by whole sequences, so while done()
    // is false the length is not 0 and the reader advances.
    at_ += sequence_at(text_, at_, code);
    return code;
}

std::size_t character_length_at(std::string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    char32_t code = 0;
    const std::size_t length = sequence_at(text, i, code);
    return length == 0 ? 1 : length;
}

std::size_t character_start_before(std::string_view text, std::size_t i) {
    if (i == 0) return 0;
    if (i > text.size()) i = text.size();
    char32_t code = 0;
    // The sequence must end exactly at i, hence the comparison with back. One byte needs no try,
    // being the fallback: for "aé" and i 3, back 2 finds a two-byte sequence and returns 1.
    for (std::size_t back = 2; back <= 4 && back <= i; ++back)
        if (sequence_at(text, i - back, code) == back) return i - back;
    return i - 1;
}

char base_letter(char32_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c >= 0xC0 && c < 0x180) {
        const char base = kLatinBases[c - 0xC0];
        return base == '_' ? 0 : base;
    }
    return 0;
}

std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    CharacterReader reader(text);
    while (!reader.done()) {
        starts.push_back(reader.at());
        reader.next();
    }
    starts.push_back(text.size());
    return starts;
}

std::string as_utf8(std::string_view text) {
    if (valid_utf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out.push_back(byte);
        } else {
            // Byte E9 becomes C3 A9: its top two bits go into the lead byte, the low six into the
            // continuation.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
