#include "config/skin.h"

#include <cstdlib>

// Each pair is read on its own as a base-16 number behind "0x", so upper and lower case both read,
// a bad pair reads as its leading hexadecimal digits or as 0, and one pair never runs into the next.
// A text shorter than six characters reads the pairs that are there; the missing ones are 0.
SDL_Color read_colour(const std::string& text) {
    Uint8 channel[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = 2 * i;
        if (at >= text.size()) break;
        const std::string pair = "0x" + text.substr(at, 2);
        channel[i] = static_cast<Uint8>(std::strtol(pair.c_str(), nullptr, 16));
    }
    return SDL_Color{channel[0], channel[1], channel[2], 0};
}
