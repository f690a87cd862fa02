#include "config/skin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ColourCase {
    const char* text;
    int r, g, b;
};

// Each pair is read on its own; a pair that is no hexadecimal number reads as its leading
// hexadecimal digits, or as 0; missing pairs are 0.
const ColourCase kColours[] = {
    {"ff8000", 255, 128, 0},
    {"0000FF", 0, 0, 255},
    {"FfA0c3", 255, 160, 195},
    {"zz8000", 0, 128, 0},     // a pair without hexadecimal digits
    {"1g2h3i", 1, 2, 3},       // a pair read up to its first bad character
    {"-18000", 0, 128, 0},     // no sign inside a pair
    {" f8000", 0, 128, 0},     // no blank inside a pair either
    {"0x8000", 0, 128, 0},     // a written prefix is a bad pair
    {"ff80", 255, 128, 0},     // short: the blue pair is missing
    {"ff8", 255, 8, 0},        // short: green is the one digit there
    {"f", 15, 0, 0},
    {"", 0, 0, 0},
    {"ff8000ff", 255, 128, 0}, // characters past the sixth are not read
    {"ff\n800", 255, 0, 0},    // pairs are cut by position: a line break spoils the green one
};

TEST(ReadColour, ReadsEachPairOnItsOwn) {
    for (const ColourCase& c : kColours) {
        const SDL_Color got = read_colour(c.text);
        EXPECT_EQ(got.r, c.r) << "red of \"" << c.text << "\"";
        EXPECT_EQ(got.g, c.g) << "green of \"" << c.text << "\"";
        EXPECT_EQ(got.b, c.b) << "blue of \"" << c.text << "\"";
    }
}

}  // namespace
