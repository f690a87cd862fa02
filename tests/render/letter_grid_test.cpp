// The letter jump's grid: an opaque panel, the initials without entries dimmed.
#include "render/letter_grid.h"
#include "render/primitives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using LetterGridTest = SdlTest;

constexpr char kLetters[] = "#ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST_F(LetterGridTest, ThePanelIsOpaqueAndInitialsWithoutEntriesAreDimmed) {
    SDL_Surface* screen = platform.screen;
    Font normal = make_font(12, 2);
    normal.foreground = SDL_Color{255, 255, 255, 0};
    normal.background = SDL_Color{0, 0, 128, 0};
    Font selected = normal;
    selected.background = SDL_Color{255, 0, 0, 0};
    // List rows under the grid: bright green everywhere.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 255, 0));
    const std::uint32_t present = (1u << 1) | (1u << 2);  // A and B have entries; C does not
    const SDL_Rect window{0, 0, 320, 240};
    draw_letter_grid(screen, normal, selected, kLetters, 27, 9, 0, present, window);

    const int cell = std::max(14, TTF_FontHeight(normal.font.get()) + 2);
    const int w = 9 * cell + 8, h = 3 * cell + 8;
    const int x0 = (320 - w) / 2, y0 = (240 - h) / 2;
    // The brightest pixel of a cell, as red + green + blue, and whether any green shows.
    int green = 0;
    auto brightest = [&](int i) {
        int best = 0;
        const int cx = x0 + 4 + (i % 9) * cell, cy = y0 + 4 + (i / 9) * cell;
        for (int y = cy; y < cy + cell; ++y)
            for (int x = cx; x < cx + cell; ++x) {
                const SDL_Color c = screen_rgb(x, y);
                best = std::max(best, c.r + c.g + c.b);
            }
        return best;
    };
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const SDL_Color c = screen_rgb(x, y);
            green += c.g > c.b + 20;  // the rows green, even half covered
        }
    EXPECT_EQ(green, 0) << "the rows under the grid show through";
    EXPECT_GT(brightest(1), 600) << "A, with entries, in the normal colour";
    EXPECT_GT(brightest(2), 600) << "B";
    EXPECT_LT(brightest(3), 520) << "C, without entries, dimmed";
    EXPECT_GT(brightest(3), 200) << "C is still shown";
}

}  // namespace
