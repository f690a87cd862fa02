/*
 * Paints an opaque panel, its frame and then the cells row by row, each step over the last, and
 * keeps nothing between calls.
 */
#include "render/letter_grid.h"

#include "render/primitives.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <string>

void draw_letter_grid(SDL_Surface* screen, const Font& normal, const Font& selected, const char* letters, int count,
                      int columns, int chosen, std::uint32_t present, const SDL_Rect& window) {
    if (!screen || columns <= 0 || count <= 0) return;
    const TTF_Font* face = normal.font.get();
    // Cells are sized by the normal Font alone: a face 17 pixels high gives 19, and a small or
    // absent one gives 14.
    const int cell = std::max(14, face ? TTF_FontHeight(normal.font.get()) + 2 : 14);
    // Rounds up, so 26 letters in 7 columns take (26 + 6) / 7 = 4 rows, the last partly filled.
    const int rows = (count + columns - 1) / columns;
    const int pad = 4;
    const int w = columns * cell + 2 * pad;
    const int h = rows * cell + 2 * pad;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a panel
    // wider than 320 starts at 0.
    const int x = std::clamp(window.x + (window.w - w) / 2, 0, std::max(0, 320 - w));
    const int y = std::clamp(window.y + (window.h - h) / 2, 0, std::max(0, 240 - h));
    boxRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(x + w - 1),
            static_cast<Sint16>(y + h - 1), normal.background.r, normal.background.g, normal.background.b, 255);
    Font dimmed = normal;
    dimmed.foreground.r = static_cast<Uint8>((normal.foreground.r + normal.background.r) / 2);
    dimmed.foreground.g = static_cast<Uint8>((normal.foreground.g + normal.background.g) / 2);
    dimmed.foreground.b = static_cast<Uint8>((normal.foreground.b + normal.background.b) / 2);
    // A frame in the dimmed colour sets the panel off from the list of the same ground.
    rectangleRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(x + w - 1),
                  static_cast<Sint16>(y + h - 1), dimmed.foreground.r, dimmed.foreground.g, dimmed.foreground.b, 255);
    for (int i = 0; i < count; ++i) {
        const int cx = x + pad + (i % columns) * cell;
        const int cy = y + pad + (i / columns) * cell;
        // The chosen letter takes the selected Font whether present or not. The test of i comes
        // before the shift because shifting 32 bits by 32 or more is undefined; later letters are
        // dimmed.
        const Font& font = i == chosen ? selected : (i < 32 && (present >> i & 1u)) ? normal : dimmed;
        if (i == chosen)
            boxRGBA(screen, static_cast<Sint16>(cx), static_cast<Sint16>(cy), static_cast<Sint16>(cx + cell - 1),
                    static_cast<Sint16>(cy + cell - 1), selected.background.r, selected.background.g,
                    selected.background.b, 255);
        // Without a face only the letter is skipped, so the chosen cell still shows its box.
        if (!font.font) continue;
        const int th = TTF_FontHeight(font.font.get());
        draw_text(screen, font, font.foreground, font.background, cx + cell / 2, cy + (cell - th) / 2,
                  std::string(1, letters[i]), nullptr, 2, 1);
    }
}
