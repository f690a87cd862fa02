/*
 * Charges a skin's elements and text to a SkinTally and words the refusal once a limit is passed.
 * Both counting functions end in the same byte budget, and the first refusal stays in the tally,
 * so later counts return false without adding anything. The font functions keep no state: the
 * caller supplies how many fonts are open.
 */
#include "config/skin_limits.h"

#include "config/limits.h"
#include "config/picture_cache.h"

#include <cstring>

namespace {

// The elements whose count is bounded, and the words of their limit.
struct CountedElement {
    const char* tag;
    long long SkinTally::*count;
    long long max;
    const char* what;
};
constexpr CountedElement kCounted[] = {
    {"layer", &SkinTally::layers, kSkinLayersMax, "layers"},
    {"floater", &SkinTally::floaters, kSkinFloatersMax, "floaters"},
    {"menu", &SkinTally::menus, kSkinMenusMax, "menus (the layers' and the keyboard's together)"},
    {"command", &SkinTally::commands, kSkinCommandsMax, "commands (the menus', the context menus' and the keys')"},
};

// Returns false so that a caller can record and fail in one statement. It overwrites what the
// tally holds; the early return in the counting functions is what keeps the first refusal.
bool refuse(SkinTally& tally, long line, std::string refusal) {
    tally.line = line;
    tally.refusal = std::move(refusal);
    return false;
}

bool within_bytes(SkinTally& tally, long long more, const char* element, long line) {
    tally.bytes += more;
    if (tally.bytes <= kSkinRecordBytesMax) return true;
    return refuse(tally, line,
                  std::string("<") + element + "> passes the " + mebibytes(kSkinRecordBytesMax) +
                      " a skin's records may take (" + std::to_string(kSkinElementBytes) +
                      " bytes an element, one a byte of text)");
}

}  // namespace

bool count_skin_element(SkinTally& tally, const char* name, long line) {
    if (!tally.refusal.empty()) return false;
    for (const CountedElement& counted : kCounted) {
        if (std::strcmp(name, counted.tag) != 0) continue;
        // Raised before it is compared, so the limit itself is allowed: with a max of 3 the third
        // passes and the fourth is refused.
        if (++(tally.*counted.count) > counted.max)
            return refuse(tally, line, std::string("<") + name + "> is one more than the " +
                                           std::to_string(counted.max) + " " + counted.what + " a skin may hold");
    }
    // Reached by tags in the table and by all others alike, since an element costs its bytes
    // whether or not its number is bounded.
    return within_bytes(tally, kSkinElementBytes, name, line);
}

bool count_skin_text(SkinTally& tally, std::size_t bytes, const char* element, long line) {
    if (!tally.refusal.empty()) return false;
    return within_bytes(tally, static_cast<long long>(bytes), element, line);
}

bool font_within_limit(std::size_t opened, bool already_opened) {
    // A font already open adds nothing to the count, so it passes even at the limit.
    return already_opened || opened < static_cast<std::size_t>(kSkinFontsMax);
}

std::string font_refusal(const std::string& path, int size) {
    return "the font \"" + path + "\" at size " + std::to_string(size) + " is one more than the " +
           std::to_string(kSkinFontsMax) + " fonts (a file at a size) a skin may open";
}
